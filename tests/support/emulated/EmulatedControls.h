#pragma once
#include <linux/videodev2.h>

#include <cstdint>

#include "platform/usb/simulated/SimulatedUsbDevice.h"

// The camera's controls as uvcvideo offers them: the camera terminal's and processing unit's
// controls as V4L2 controls, the extension unit through UVCIOC_CTRL_QUERY. Every value goes to
// and comes from the USB device's firmware as the control requests uvcvideo would send.
namespace emulated {

class EmulatedControls {
 public:
  struct Mapping;

  explicit EmulatedControls(platform::usb::simulated::SimulatedUsbDevice& device);

  // Each returns 0 or an error number, as the driver's ioctl does.
  int query(v4l2_queryctrl& control);
  int queryMenu(v4l2_querymenu& menu);
  int get(v4l2_control& control);
  int set(const v4l2_control& control);
  int extensionUnitQuery(std::uint8_t unit, std::uint8_t selector, std::uint8_t query, std::uint16_t size,
                         std::uint8_t* data);

 private:
  const Mapping* find(std::uint32_t id) const;
  bool present(const Mapping& mapping);
  bool request(std::uint8_t query, std::uint8_t entity, std::uint8_t selector, std::uint16_t size,
               std::uint8_t* data);
  bool read(const Mapping& mapping, std::uint8_t query, std::int32_t& value);
  bool inactive(const Mapping& mapping);

  platform::usb::simulated::SimulatedUsbDevice& device_;
  std::uint16_t extensionUnitLength_ = 0;  // what GET_LEN said when the driver bound
};

}  // namespace emulated
