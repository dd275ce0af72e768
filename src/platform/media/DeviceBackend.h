#pragma once

namespace platform::media {

// Which devices the program sees: the machine's own (V4L2, ALSA, USB) or the simulated set.
enum class DeviceBackend { System, Simulated };

void selectDeviceBackend(DeviceBackend backend);
DeviceBackend deviceBackend();

}  // namespace platform::media
