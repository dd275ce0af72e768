// The PIP session switched by the user. Each switch is a task of the PIP session queue, so
// successive clicks take effect in click order and the last one wins.
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideo.h"
#include "platform/foundation/SerialQueue.h"
#include "state/GlobalVar.h"

void CaptureController::switchVisualizerPIP(bool on) {
  if (!m_CaptureSessionQueue_VisualizerPIP) return;
  if (on) {
    m_CaptureSessionQueue_VisualizerPIP->async([this] {
      const auto& session = m_CaptureSession_VisualizerPIP;
      if (!session || session->isRunning()) return;
      session->startRunning();
      GlobalVar& g = GlobalVar::sharedInstance();
      if (const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_VisualizerPIP.get())
        changeDeviceFormatWith_VisualizerPIP(camera->device, g.mySelectedVideoFormat_VisualizerPIP.get());
      isVisualizerPIP_ON = true;
    });
  } else {
    m_CaptureSessionQueue_VisualizerPIP->async([this] {
      const auto& session = m_CaptureSession_VisualizerPIP;
      // A session that is not running is left alone, and so is the flag.
      if (!session || !session->isRunning()) return;
      session->stopRunning();
      isVisualizerPIP_ON = false;
    });
  }
}
