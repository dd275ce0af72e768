// A device's raw descriptors as sysfs gives them: the first byte says how many of the following
// bytes are the device descriptor, the rest is the configuration.
#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/usb/DescriptorTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  const std::size_t split = std::min<std::size_t>(data[0], bytes.size());
  const auto device = bytes.first(split);
  const auto configuration = bytes.subspan(split);
  platform::usb::describeDevice(device, configuration);
  platform::usb::firstVideoControlInterface(configuration);
  platform::usb::videoControlEntities(configuration);
  return 0;
}
