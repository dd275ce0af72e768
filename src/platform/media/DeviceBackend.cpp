/*
 * Holds the program-wide device backend choice in an atomic, System until selectDeviceBackend()
 * changes it.
 */
#include "platform/media/DeviceBackend.h"

#include <atomic>

namespace platform::media {
namespace {
std::atomic<DeviceBackend> g_backend{DeviceBackend::System};
}

void selectDeviceBackend(DeviceBackend backend) { g_backend = backend; }

DeviceBackend deviceBackend() { return g_backend; }

}  // namespace platform::media
