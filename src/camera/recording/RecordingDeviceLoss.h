#pragma once
// Owns: what a device lost during a recording does to it, and a microphone loss waiting for the
// device search to say whether its camera went too.
// Threads: reports come from the capture recovery's thread and the search's waiting thread; the pending loss is guarded.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MovieRecorder;
struct MovieRecording;

// Which input of the capture sessions was lost.
enum class LostDevice {
  DocumentCamera,         // the main session's camera went away
  StalledDocumentCamera,  // the main session's camera, still plugged in, stopped sending pictures
  Microphone,             // the main session's microphone, the camera still seeming there
  PipCamera,              // the PIP session's camera
};

// The document camera lost or stalled ends the recording with what it holds, and the user is
// told which of the two it was. The PIP camera lost leaves it alone: picture and sound come back
// when capture starts again. The microphone lost leaves it running silent. A camera unplugged
// takes its own microphone with it, and either may be reported first; once the microphone's
// report has stopped capture, nothing says whether the camera is still plugged in, so a
// microphone loss is judged by the device search: a pass without the camera makes it a camera
// loss, the camera found again a microphone loss (unless the microphone is back as well, which
// leaves the sound as it is).
class RecordingDeviceLoss {
 public:
  explicit RecordingDeviceLoss(MovieRecorder& recorder);

  // The recovery, on the thread of the failed session's report. The IDs are the unique IDs of
  // the main session's camera and microphone.
  void deviceLost(LostDevice device, const std::string& cameraID, const std::string& microphoneID);
  // The cameras a detection pass listed, while the search goes on.
  void camerasListed(const std::vector<std::string>& cameraIDs);
  // The search has ended, with these supported cameras and microphones (both empty when it
  // ended without a camera); before capture starts again.
  void searchEnded(const std::vector<std::string>& cameraIDs, const std::vector<std::string>& microphoneIDs);

 private:
  struct PendingMicrophone {
    std::weak_ptr<MovieRecording> recording;
    std::string cameraID;
    std::string microphoneID;
  };
  // The pending loss's recording when it is still the recorder's and still running; empty
  // otherwise (a Stop or another end came first). m_Mutex held.
  std::shared_ptr<MovieRecording> runningRecordingLocked() const;

  MovieRecorder& m_Recorder;
  mutable std::mutex m_Mutex;
  std::unique_ptr<PendingMicrophone> m_Pending;  // guarded by m_Mutex
};
