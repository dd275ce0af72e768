#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureError.h"
#include "platform/media/CaptureOutput.h"

namespace platform::media {

// Posted on the default notification centre when a session fails while running; the object is
// the session (CaptureSession*), the user info holds the CaptureError under kCaptureSessionErrorKey.
inline constexpr const char* kCaptureSessionRuntimeErrorNotification =
    "CaptureSessionRuntimeErrorNotification";
inline constexpr const char* kCaptureSessionErrorKey = "AVCaptureSessionErrorKey";

// The notification as one line: name, object and user info, e.g.
// "name = CaptureSessionRuntimeErrorNotification; object = <CaptureSession: 0x...>; userInfo = {
// AVCaptureSessionErrorKey = Error Domain=CaptureErrorDomain Code=-11808 "..."; }".
std::string describeRuntimeErrorNotification(const platform::Notification& notification);

// Connects device inputs to outputs: every sample of an input goes to each output of the same
// media type. Changes apply at once, also while running. Set-up calls come from one thread
// at a time; samples flow on device threads.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  static std::shared_ptr<CaptureSession> create();
  ~CaptureSession();

  // An input or output can be added when no session holds it; an input also needs a device
  // that is connected and not yet an input of this session.
  bool canAddInput(const CaptureDeviceInputPtr& input) const;
  void addInput(const CaptureDeviceInputPtr& input);
  void removeInput(const CaptureDeviceInputPtr& input);
  std::vector<CaptureDeviceInputPtr> inputs() const;

  bool canAddOutput(const CaptureOutputPtr& output) const;
  void addOutput(const CaptureOutputPtr& output);
  void removeOutput(const CaptureOutputPtr& output);
  std::vector<CaptureOutputPtr> outputs() const;

  // Returns once every input streams (or has failed, which is reported as a runtime error).
  void startRunning();
  // Returns once no sample flows any more.
  void stopRunning();
  bool isRunning() const;

  // Called, on a thread of the session's own, when a running input fails (an unplugged
  // camera reports DeviceWasDisconnected); the session has stopped by then. The runtime-error
  // notification is posted right after.
  void setRuntimeErrorHandler(std::function<void(const CaptureError&)> handler);

  CaptureSession() = default;

 private:
  using OutputList = std::vector<CaptureOutputPtr>;
  void startInput(const CaptureDeviceInputPtr& input);  // mutex_ held
  void route(const std::shared_ptr<SampleBuffer>& sample);
  void inputFailed(const CaptureError& error);
  void publishOutputs();  // mutex_ held

  mutable std::mutex mutex_;
  std::vector<CaptureDeviceInputPtr> inputs_;  // guarded by mutex_
  OutputList outputs_;                         // guarded by mutex_
  bool running_ = false;                       // guarded by mutex_
  std::function<void(const CaptureError&)> runtimeErrorHandler_;  // guarded by mutex_

  // What device threads read per sample; never held while a device stops.
  mutable std::mutex routeMutex_;
  std::shared_ptr<const OutputList> routedOutputs_;  // guarded by routeMutex_
};

using CaptureSessionPtr = std::shared_ptr<CaptureSession>;

}  // namespace platform::media
