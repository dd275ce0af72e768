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

  // A camera still plugged in that stopped sending pictures. Its stream is over as an unplugged
  // camera's is, and the code says so, which makes the program look for the camera and start it
  // again; the description tells the user's words apart.
  static CaptureError stalledStream();
  bool isStalledStream() const;
};

}  // namespace platform::media
