#pragma once
#include <string>

namespace platform::media {

// Error codes of the capture layer (the values the capture code of the system tests for).
enum class CaptureErrorCode : int {
  Unknown = -11800,
  SessionNotRunning = -11803,
  DeviceWasDisconnected = -11808,
  DeviceNotConnected = -11814,
  DeviceInUseByAnotherApplication = -11815,
};

struct CaptureError {
  CaptureErrorCode code = CaptureErrorCode::Unknown;
  std::string localizedDescription;

  int codeValue() const { return static_cast<int>(code); }
  // "Error Domain=CaptureErrorDomain Code=-11808 "Device was disconnected."" style text.
  std::string description() const;

  static CaptureError make(CaptureErrorCode code);
};

}  // namespace platform::media
