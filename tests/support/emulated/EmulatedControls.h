#pragma once
#include <linux/videodev2.h>

#include <cerrno>

#include <cstdint>
#include <deque>

#include "platform/usb/simulated/SimulatedUsbDevice.h"

// The camera's controls as uvcvideo offers them: the camera terminal's and processing unit's
// controls as V4L2 controls, the extension unit through UVCIOC_CTRL_QUERY. Every value goes to
// and comes from the USB device's firmware as the control requests uvcvideo would send. As the
// driver does, it refuses a manual value while the control's automatic mode is on; on demand
// it fails requests as a camera that stalls or is not ready makes the driver fail them.
namespace emulated {

// The camera's control entities; 0 where it has none.
struct ControlEntities {
  std::uint8_t inputTerminal = 0;
  std::uint8_t processingUnit = 0;
  std::uint8_t extensionUnit = 0;
};

class EmulatedControls {
 public:
  struct Mapping;

  EmulatedControls(platform::usb::simulated::SimulatedUsbDevice& device, ControlEntities entities);

  // Each returns 0 or an error number, as the driver's ioctl does.
  int query(v4l2_queryctrl& control);
  int queryMenu(v4l2_querymenu& menu);
  int get(v4l2_control& control);
  int set(const v4l2_control& control);
  int extensionUnitQuery(std::uint8_t unit, std::uint8_t selector, std::uint8_t query, std::uint16_t size,
                         std::uint8_t* data);

  // The next `count` control reads and writes fail with `error`.
  void failControls(int error, int count) { controlFailures_.insert(controlFailures_.end(), count, error); }
  void failExtensionUnit(int error, int count) { unitFailures_.insert(unitFailures_.end(), count, error); }
  // What a manual value gets while its automatic mode is on.
  void setAutoModeRefusal(int error) { autoModeRefusal_ = error; }

 private:
  std::uint8_t entityOf(const Mapping& mapping) const;
  static int nextFailure(std::deque<int>& failures);
  const Mapping* find(std::uint32_t id) const;
  bool present(const Mapping& mapping);
  bool request(std::uint8_t query, std::uint8_t entity, std::uint8_t selector, std::uint16_t size,
               std::uint8_t* data);
  bool read(const Mapping& mapping, std::uint8_t query, std::int32_t& value);
  bool inactive(const Mapping& mapping);

  platform::usb::simulated::SimulatedUsbDevice& device_;
  const ControlEntities entities_;
  std::uint16_t extensionUnitLength_ = 0;  // what GET_LEN said when the driver bound
  std::deque<int> controlFailures_, unitFailures_;
  // uvcvideo checks the automatic mode itself (EACCES); older drivers sent the value and the
  // camera refused it (EINVAL).
  int autoModeRefusal_ = EACCES;
};

}  // namespace emulated
