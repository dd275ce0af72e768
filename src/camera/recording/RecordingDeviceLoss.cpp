/*
 * Turns the loss of a capture device into an end of the running recording, or lets it go on
 * without sound. A camera loss ends it at once, while a microphone loss waits in m_Pending until a
 * listing lacks its camera or the search ends. m_Mutex stays held during the calls that end or
 * silence the recording, so those must not call back into this object on the same thread.
 */
#include "camera/recording/RecordingDeviceLoss.h"

#include <algorithm>

#include "camera/recording/MovieRecorder.h"

namespace {

bool listed(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// An empty pointer counts as not running, so the result of a failed weak_ptr lock can be passed as
// it is.
bool isRunning(const std::shared_ptr<MovieRecording>& recording) { return recording && !recording->finishRequested; }

}  // namespace

RecordingDeviceLoss::RecordingDeviceLoss(MovieRecorder& recorder) : m_Recorder(recorder) {}

void RecordingDeviceLoss::deviceLost(LostDevice device, const std::string& cameraID, const std::string& microphoneID) {
  const std::shared_ptr<MovieRecording> recording = m_Recorder.currentRecording();
  if (!isRunning(recording)) return;
  switch (device) {
    case LostDevice::DocumentCamera:
    case LostDevice::StalledDocumentCamera: {
      std::lock_guard lock(m_Mutex);
      // The camera's loss settles the matter, so a microphone loss still waiting must not be
      // judged by a later search.
      m_Pending.reset();
      m_Recorder.finishRecording(device == LostDevice::DocumentCamera ? RecordingEnd::CameraLost
                                                                        : RecordingEnd::CameraStalled);
      return;
    }
    case LostDevice::Microphone: {
      std::lock_guard lock(m_Mutex);
      m_Pending = std::make_unique<PendingMicrophone>(PendingMicrophone{recording, cameraID, microphoneID});
      return;
    }
    case LostDevice::PipCamera:
      return;
  }
}

std::shared_ptr<MovieRecording> RecordingDeviceLoss::runningRecordingLocked() const {
  if (!m_Pending) return nullptr;
  std::shared_ptr<MovieRecording> recording = m_Pending->recording.lock();
  // Another recording may have started since the loss; without the comparison the old loss could
  // end the new one.
  if (!isRunning(recording) || recording != m_Recorder.currentRecording()) return nullptr;
  return recording;
}

void RecordingDeviceLoss::camerasListed(const std::vector<std::string>& cameraIDs) {
  std::lock_guard lock(m_Mutex);
  // A camera still listed leaves the loss waiting, because only searchEnded also gets the
  // microphones.
  if (!m_Pending || listed(cameraIDs, m_Pending->cameraID)) return;
  if (runningRecordingLocked()) m_Recorder.finishRecording(RecordingEnd::CameraLost);
  m_Pending.reset();
}

void RecordingDeviceLoss::searchEnded(const std::vector<std::string>& cameraIDs,
                                      const std::vector<std::string>& microphoneIDs) {
  std::lock_guard lock(m_Mutex);
  if (!m_Pending) return;
  if (runningRecordingLocked()) {
    // With camera A and microphone M pending, a search that found neither ends the recording, one
    // that found only A reports the microphone lost, and one that found both changes nothing.
    if (!listed(cameraIDs, m_Pending->cameraID))
      m_Recorder.finishRecording(RecordingEnd::CameraLost);
    else if (!listed(microphoneIDs, m_Pending->microphoneID))
      m_Recorder.microphoneLost();
  }
  m_Pending.reset();
}
