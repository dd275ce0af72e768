#pragma once
#include <cstdint>
#include <vector>

#include "platform/usb/DescriptorTree.h"
#include "platform/usb/UsbDevice.h"

namespace platform::usb::linux_usb {

// A video-control interface owned by uvcvideo, reached through its video node: extension-unit
// requests by the UVCIOC_CTRL_QUERY ioctl, camera-terminal and processing-unit requests as
// V4L2 controls. Takes ownership of the open node.
class UvcDriverInterface : public UsbInterface {
 public:
  UvcDriverInterface(int fd, std::uint8_t interfaceNumber, std::vector<VideoControlEntity> entities);
  ~UvcDriverInterface() override;
  std::uint8_t interfaceNumber() const override { return number_; }
  bool sendControlRequest(ControlRequest& request) override;

 private:
  int fd_;
  std::uint8_t number_;
  std::vector<VideoControlEntity> entities_;
};

}  // namespace platform::usb::linux_usb
