/*
 * Builds capture errors with a fixed text for each code and formats them for logs. A stalled
 * camera shares its code with an unplugged one, so the description is what separates the two.
 */
#include "platform/media/CaptureError.h"

#include "platform/foundation/StringFormat.h"

namespace platform::media {

namespace {

// Used both to create and to recognise a stalled stream, so the two cannot drift apart.
constexpr const char* kStalledStreamDescription = "the camera stopped sending pictures";

}  // namespace

std::string CaptureError::description() const {
  return platform::format("Error Domain=CaptureErrorDomain Code=%d \"%s\"", codeValue(),
                          localizedDescription.c_str());
}

CaptureError CaptureError::make(CaptureErrorCode code) {
  switch (code) {
    case CaptureErrorCode::SessionNotRunning:
      return {code, "The capture session is not running."};
    case CaptureErrorCode::DeviceWasDisconnected:
      return {code, "The device was disconnected."};
    case CaptureErrorCode::DeviceNotConnected:
      return {code, "The device is not connected."};
    case CaptureErrorCode::DeviceInUseByAnotherApplication:
      return {code, "The device is in use."};
    case CaptureErrorCode::Unknown:
      break;
  }
  // Unknown and values outside the enumeration end here; the latter lose their original number.
  return {CaptureErrorCode::Unknown, "The operation could not be completed."};
}

CaptureError CaptureError::stalledStream() {
  return {CaptureErrorCode::DeviceWasDisconnected, kStalledStreamDescription};
}

// The code alone is not enough, as make(DeviceWasDisconnected) carries it too. Rewording
// localizedDescription on a stalled error would make this false.
bool CaptureError::isStalledStream() const {
  return code == CaptureErrorCode::DeviceWasDisconnected && localizedDescription == kStalledStreamDescription;
}

}  // namespace platform::media
