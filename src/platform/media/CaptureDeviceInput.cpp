/*
 * Turns a connected device into a session input; error is written only on failure, so it keeps its
 * old value on success.
 */
#include "platform/media/CaptureDeviceInput.h"

namespace platform::media {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(
    const CaptureDevicePtr& device, CaptureError* error) {
  if (!device || !device->isConnected()) {
    if (error) *error = CaptureError::make(CaptureErrorCode::DeviceNotConnected);
    return nullptr;
  }
  return std::make_shared<CaptureDeviceInput>(device);
}

}  // namespace platform::media
