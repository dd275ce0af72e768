// Recovery from a capture session's runtime error: an unplugged camera stops both sessions and
// sends the main view back to the device search, whose hand-off starts capture again.
#include <QPointer>
#include <mutex>

#include "camera/capture/CaptureController.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/media/CaptureSession.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"

using namespace platform::media;

namespace {

// The error carried by the notification, if it carries one.
const CaptureError* errorOf(const platform::Notification& notification) {
  const auto found = notification.userInfo.find(kCaptureSessionErrorKey);
  if (found == notification.userInfo.end()) return nullptr;
  return std::any_cast<CaptureError>(&found->second);
}

// Both sessions report an unplugged camera, each from a thread of its own; taking the reports
// one at a time lets only the first start a recovery.
std::mutex g_reportMutex;

}  // namespace

void CaptureController::funcCaptureSessionRuntimeError(const platform::Notification& notification) {
  const std::string description = describeRuntimeErrorNotification(notification);
  WriteLogFile(platform::format("\nCaptureSessionRuntimeError:%s\n", description.c_str()));

  GlobalVar& g = GlobalVar::sharedInstance();
  std::lock_guard lock(g_reportMutex);
  if (g.isAVCaptureSessionErrorKey) return;
  platform::systemLog("*** CaptureSessionRuntimeError ***");
  platform::systemLog(platform::format("    ErrorKey:%s", description.c_str()));

  const CaptureError* error = errorOf(notification);
  if (!error || error->code != CaptureErrorCode::DeviceWasDisconnected) return;

  goBackToFindDevicesLocked(lostDeviceOf(notification, *error));
}

void CaptureController::func_CameraGoneBeforeStart() {
  std::lock_guard lock(g_reportMutex);
  if (GlobalVar::sharedInstance().isAVCaptureSessionErrorKey) return;
  goBackToFindDevicesLocked(LostDevice::DocumentCamera);
}

LostDevice CaptureController::lostDeviceOf(const platform::Notification& notification, const CaptureError& error) const {
  const auto* session = std::any_cast<CaptureSession*>(&notification.object);
  if (session && *session && *session == m_CaptureSession_VisualizerPIP.get()) return LostDevice::PipCamera;
  // Only a camera stalls; the session's microphone is still there.
  if (error.isStalledStream()) return LostDevice::StalledDocumentCamera;
  // A device that reported its stream's end knows it is gone; the session stops its other inputs.
  const auto connected = [](const CaptureDeviceInputPtr& input) {
    return input && input->device() && input->device()->isConnected();
  };
  if (connected(m_VideoDeviceInput_Visualizer) && m_AudioDeviceInput_Visualizer &&
      !connected(m_AudioDeviceInput_Visualizer))
    return LostDevice::Microphone;
  return LostDevice::DocumentCamera;
}

void CaptureController::goBackToFindDevicesLocked(LostDevice lost) {
  GlobalVar::sharedInstance().isAVCaptureSessionErrorKey = true;
  if (m_RecordingLoss) {
    const auto idOf = [](const CaptureDeviceInputPtr& input) {
      return input && input->device() ? input->device()->uniqueID() : std::string();
    };
    m_RecordingLoss->deviceLost(lost, idOf(m_VideoDeviceInput_Visualizer), idOf(m_AudioDeviceInput_Visualizer));
  }
  // Nothing shows the last pictures as live. Posted, not waited for: the main thread may itself
  // be waiting for this lock (a capture start that found the camera gone).
  platform::runOnMainLater([this, view = QPointer<QWidget>(&m_MainView)] {
    if (view) m_Host.display_NoCamera();
  });
  m_CaptureSessionQueue_Visualizer->async(
      [this, session = m_CaptureSession_Visualizer] { func_StopRunning_Visualizer(session); });
  m_CaptureSessionQueue_VisualizerPIP->async(
      [this, session = m_CaptureSession_VisualizerPIP] { func_StopRunning_VisualizerPIP(session); });
  platform::systemLog("* AVErrorDeviceWasDisconnected, go back to FindDevices");
  WriteLogFile("AVErrorDeviceWasDisconnected, go back to FindDevices\n");
  startFindDevicesThreads();
}

void CaptureController::func_StopRunning_Visualizer(const CaptureSessionPtr& session) {
  if (session && session->isRunning()) session->stopRunning();
}

void CaptureController::func_StopRunning_VisualizerPIP(const CaptureSessionPtr& session) {
  if (session && session->isRunning()) session->stopRunning();
  isVisualizerPIP_ON = false;
}
