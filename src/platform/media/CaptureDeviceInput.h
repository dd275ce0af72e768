#pragma once
#include <memory>

#include "platform/media/CaptureDevice.h"

namespace platform::media {

// A device as the input of a capture session; an input belongs to one session at a time.
class CaptureDeviceInput {
 public:
  // Null, with the reason in error when given, for a device that is gone.
  static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(const CaptureDevicePtr& device,
                                                                   CaptureError* error = nullptr);

  const CaptureDevicePtr& device() const { return device_; }

  explicit CaptureDeviceInput(CaptureDevicePtr device) : device_(std::move(device)) {}

 private:
  CaptureDevicePtr device_;
};

using CaptureDeviceInputPtr = std::shared_ptr<CaptureDeviceInput>;

}  // namespace platform::media
