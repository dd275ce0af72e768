/*
 * Connects device streams to outputs: each input's device delivers samples to route, which passes
 * them to the outputs of the same media type. mutex_ guards the inputs, outputs, running state and
 * error handler, and is held while devices start and stop. Samples arrive on device threads and
 * use only routeMutex_ and a published copy of the output list, since stopStreaming waits for
 * those threads while mutex_ is held. A failure of one input stops the whole session and is then
 * reported on a separate thread.
 */
#include "platform/media/CaptureSession.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Thread.h"

namespace platform::media {

// Sessions must be owned by a shared_ptr: startInput relies on weak_from_this, and
// shared_from_this in inputFailed throws without such an owner.
std::shared_ptr<CaptureSession> CaptureSession::create() {
  return std::make_shared<CaptureSession>();
}

CaptureSession::~CaptureSession() {
  // Inputs and outputs become free for another session.
  if (running_)
    for (const auto& input : inputs_) input->device()->stopStreaming();
  for (const auto& output : outputs_) output->attached_ = false;
}

bool CaptureSession::canAddInput(const CaptureDeviceInputPtr& input) const {
  if (!input || !input->device()->isConnected()) return false;
  std::lock_guard lock(mutex_);
  // A second input object wrapping a device already held is refused too, as a device carries one
  // stream at a time.
  return std::none_of(inputs_.begin(), inputs_.end(), [&](const CaptureDeviceInputPtr& held) {
    return held == input || held->device() == input->device();
  });
}

void CaptureSession::addInput(const CaptureDeviceInputPtr& input) {
  // Called before locking because canAddInput takes mutex_ itself, and the mutex is not recursive.
  if (!canAddInput(input)) return;
  std::lock_guard lock(mutex_);
  inputs_.push_back(input);
  if (running_) startInput(input);
}

void CaptureSession::removeInput(const CaptureDeviceInputPtr& input) {
  std::lock_guard lock(mutex_);
  const auto found = std::find(inputs_.begin(), inputs_.end(), input);
  if (found == inputs_.end()) return;
  inputs_.erase(found);
  if (running_) input->device()->stopStreaming();
}

std::vector<CaptureDeviceInputPtr> CaptureSession::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

bool CaptureSession::canAddOutput(const CaptureOutputPtr& output) const {
  return output && !output->attached_;
}

void CaptureSession::addOutput(const CaptureOutputPtr& output) {
  if (!output) return;
  bool expected = false;
  // The exchange claims the output in one step, so when two sessions add it at once only one
  // succeeds; canAddOutput gives just a momentary answer.
  if (!output->attached_.compare_exchange_strong(expected, true)) return;
  std::lock_guard lock(mutex_);
  outputs_.push_back(output);
  publishOutputs();
  if (running_) output->sessionStarted();
}

void CaptureSession::removeOutput(const CaptureOutputPtr& output) {
  std::lock_guard lock(mutex_);
  const auto found = std::find(outputs_.begin(), outputs_.end(), output);
  if (found == outputs_.end()) return;
  outputs_.erase(found);
  publishOutputs();
  if (running_) output->sessionStopped();
  // Cleared last, so that no other session can claim the output before this one has finished with
  // it.
  output->attached_ = false;
}

std::vector<CaptureOutputPtr> CaptureSession::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

// Replaces the shared list instead of editing it, so a route call already walking the old list is
// undisturbed. It must follow every change of outputs_, or samples keep going to the old set.
void CaptureSession::publishOutputs() {
  auto list = std::make_shared<const OutputList>(outputs_);
  std::lock_guard lock(routeMutex_);
  routedOutputs_ = std::move(list);
}

void CaptureSession::startRunning() {
  std::lock_guard lock(mutex_);
  if (running_) return;
  running_ = true;
  // Outputs are told first, so they are ready when the devices begin to deliver.
  for (const auto& output : outputs_) output->sessionStarted();
  for (const auto& input : inputs_) startInput(input);
}

void CaptureSession::startInput(const CaptureDeviceInputPtr& input) {
  // A strong reference would form a cycle from session to input, device, sink and back, keeping
  // the session alive. Once the session is gone, lock() gives null and the callbacks do nothing.
  std::weak_ptr<CaptureSession> weakSelf = weak_from_this();
  CaptureDevice::StreamSink sink{
      [weakSelf](std::shared_ptr<SampleBuffer> sample) {
        if (auto self = weakSelf.lock()) self->route(sample);
      },
      [weakSelf](const CaptureError& error) {
        if (auto self = weakSelf.lock()) self->inputFailed(error);
      }};
  if (auto error = input->device()->startStreaming(std::move(sink))) {
    // The device was connected when it became an input: gone now, it was unplugged since, which
    // is what the session's owner must hear to look for it again.
    if (error->code == CaptureErrorCode::DeviceNotConnected)
      error = CaptureError::make(CaptureErrorCode::DeviceWasDisconnected);
    inputFailed(*error);
  }
}

void CaptureSession::stopRunning() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  running_ = false;
  // Devices stop before the outputs are told: stopStreaming returns after the last delivery, so
  // sessionStopped does not overtake samples still on their way.
  for (const auto& input : inputs_) input->device()->stopStreaming();
  for (const auto& output : outputs_) output->sessionStopped();
}

bool CaptureSession::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void CaptureSession::setRuntimeErrorHandler(std::function<void(const CaptureError&)> handler) {
  std::lock_guard lock(mutex_);
  runtimeErrorHandler_ = std::move(handler);
}

void CaptureSession::route(const std::shared_ptr<SampleBuffer>& sample) {
  std::shared_ptr<const OutputList> outputs;
  {
    std::lock_guard lock(routeMutex_);
    outputs = routedOutputs_;
  }
  if (!outputs) return;
  for (const auto& output : *outputs)
    if (output->mediaType() == sample->mediaType()) output->consume(sample);
}

void CaptureSession::inputFailed(const CaptureError& error) {
  // Reported from a thread of its own: the failing device thread (or a caller holding the
  // session's lock) must not run the handler, which may stop sessions and wait.
  auto self = shared_from_this();
  platform::Thread::start("CaptureSessionRuntimeError", [self, error] {
    // When startRunning or addInput reported the failure, this waits until that call has released
    // mutex_. The session is therefore already stopped when the handler and then the
    // notification's observers hear of the error.
    self->stopRunning();
    std::function<void(const CaptureError&)> handler;
    {
      std::lock_guard lock(self->mutex_);
      // Copied so that it runs without mutex_ held; the handler can then call the session, for
      // example to start it again.
      handler = self->runtimeErrorHandler_;
    }
    if (handler) handler(error);
    platform::NotificationCenter::defaultCenter().post(
        kCaptureSessionRuntimeErrorNotification, self.get(),
        {{kCaptureSessionErrorKey, std::any(error)}});
  });
}

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so a foreign
// object or a missing error prints as "(null)". The object must hold exactly a CaptureSession*, as
// inputFailed posts it.
std::string describeRuntimeErrorNotification(const platform::Notification& notification) {
  std::string object = "(null)";
  if (const auto* session = std::any_cast<CaptureSession*>(&notification.object))
    object = platform::format("<CaptureSession: %p>", static_cast<const void*>(*session));
  std::string error = "(null)";
  if (const auto found = notification.userInfo.find(kCaptureSessionErrorKey);
      found != notification.userInfo.end())
    if (const auto* value = std::any_cast<CaptureError>(&found->second)) error = value->description();
  return platform::format("name = %s; object = %s; userInfo = { %s = %s; }", notification.name.c_str(),
                          object.c_str(), kCaptureSessionErrorKey, error.c_str());
}

}  // namespace platform::media
