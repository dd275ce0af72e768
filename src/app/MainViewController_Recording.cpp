// The main view's recorder, made at load with what it needs of capture and preview; the bottom
// bar starts and stops it, the frame path feeds it, a lost camera ends its movie. Captures an
// earlier run left in the temporary folder are moved into the output folder before it exists.
#include <QLabel>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PreviewController.h"
#include "camera/recording/LeftCaptureRecovery.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/Alert.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"
#include "workspace/bottombar/BottomBarController.h"
#include "workspace/layout/LayoutController.h"

namespace {

// Quitting waits this long at most for a running recording to be finished and copied; what is
// not done by then stays in the temporary folder for the next start.
constexpr auto kQuitWait = std::chrono::seconds(20);

// Holds a task that runs once: when called, or else when the last queue holding it lets it go
// unrun (a stopped queue drops its tasks).
struct TaskRunsOnce {
  std::function<void()> task;
  void run() {
    if (auto now = std::exchange(task, {})) now();
  }
  ~TaskRunsOnce() { run(); }
};

CaptureNamedBy namedBy(const std::string& setting, int dateTimeValue) {
  return platform::intValue(setting) == dateTimeValue ? CaptureNamedBy::DateTime : CaptureNamedBy::SerialNumber;
}

}  // namespace

void MainViewController::recoverLeftCapturesAtStart() {
  GlobalVar& g = GlobalVar::sharedInstance();
  CaptureFileRequest movies;
  movies.folder = g.stringOfPath_Output.get();
  movies.prefix = g.strSettings_Recording_FileNameSettings_Prefix_Current.get();
  movies.prefixWithDateTime = true;
  movies.namedBy = namedBy(g.strSettings_Recording_FileNameSettings_NamedBy_Current.get(), 1);
  CaptureFileRequest pictures;
  pictures.folder = movies.folder;
  pictures.prefix = g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get();
  // Any value but 0 names a snapshot by its date and time.
  pictures.namedBy = platform::intValue(g.strSettings_Snapshot_FileNameSettings_NamedBy_Current.get()) == 0
                         ? CaptureNamedBy::SerialNumber
                         : CaptureNamedBy::DateTime;
  const std::vector<LeftCapture> left = recoverLeftCaptures(g.stringOfPath_SharedPublicTemp.get(), movies, pictures);
  if (left.empty()) return;

  std::string saved, notMoved;
  for (const LeftCapture& capture : left) {
    std::string line;
    if (capture.savedAt.empty()) {
      line = platform::format("Left capture %s could not be recovered: %s", capture.leftAt.c_str(), capture.error.c_str());
      notMoved += "\n" + capture.leftAt;
    } else {
      line = platform::format("Left capture %s recovered as %s", capture.leftAt.c_str(), capture.savedAt.c_str());
      saved += "\n" + capture.savedAt;
    }
    platform::systemLog("<* " + line + " *>");
    WriteLogFile(line + "\n");
  }
  // The output list was read before the recovered files came in.
  if (!saved.empty()) update_TableView_Output();
  std::string informative;
  if (!saved.empty()) informative += platform::localizedString("Recovered_SavedAs") + saved;
  if (!notMoved.empty()) informative += (informative.empty() ? "" : "\n\n") + platform::localizedString("Recovered_NotMoved") + notMoved;
  // Told once the window is up.
  platform::runOnMainLater([this, informative] {
    if (!platform::isQuitting()) tellUser(platform::localizedString("Recovered_Title"), informative);
  });
}

void MainViewController::tellUser(const std::string& message, const std::string& informative) {
  platform::AlertRequest request;
  request.messageText = message;
  request.informativeText = informative;
  platform::runAlert(request, window());
}

void MainViewController::finishRecordingBeforeQuit() { m_Recorder->finishRecordingBeforeQuit(kQuitWait); }

void MainViewController::installRecorder() {
  recoverLeftCapturesAtStart();
  m_Recorder = std::make_unique<MovieRecorder>(MovieRecorder::Dependencies{
      .lock = m_Preview->m_Lock,
      .writeState = m_Capture->writeState,
      .writingQueue = m_Capture->m_WritingQueue,
      .strRecordingTempMOVFilePath = strRecordingTempMOVFilePath,
      .strRecordingTempMP4FilePath = strRecordingTempMP4FilePath,
      .currentRequest =
          [this] {
            GlobalVar& g = GlobalVar::sharedInstance();
            RecordingRequest request;
            if (const std::shared_ptr<MyVideoFormat> format = g.mySelectedVideoFormat_Visualizer; format) {
              request.formatWidth = format->width;
              request.formatHeight = format->height;
            }
            request.softwareRotate = m_Capture->isSupportSWRotate_Visualizer;
            request.rotateIndex = g.indexOfSelectedRotate_Visualizer;
            request.outputFormat = platform::intValue(g.strSettings_Recording_OutputFormat_Current.get());
            request.videoQuality = platform::intValue(g.strSettings_Recording_VideoQuality_Current.get());
            request.withVideo = m_Capture->hasVideo;
            request.withAudio = m_Capture->hasAudio &&
                                platform::intValue(g.strSettings_Recording_EnableMicrophone_Current.get()) != 0;
            return request;
          },
      // The bottom bar names the movie when Record is pressed.
      .outputVideoFilePath = [this](int) { return strRecordingOutputFilePath; },
      .showDuration =
          [this](const std::string& text) { m_Layout->Label_RecordingDuration->setText(QString::fromStdString(text)); },
      .update_TableView_Output = [this] { update_TableView_Output(); },
      // Each data output's queue is serial: a task queued behind what it holds runs once that
      // has been handed over.
      .afterQueuedSamples =
          [this](std::function<void()> task) {
            auto once = std::make_shared<TaskRunsOnce>();
            once->task = std::move(task);
            const auto video = m_Capture->m_VideoDataOutputQueue_Visualizer;
            const auto audio = m_Capture->m_AudioDataOutputQueue_Visualizer;
            if (!video || !audio) return once->run();
            video->async([audio, once] { audio->async([once] { once->run(); }); });
          },
      .recordingEndedByItself = [this] { m_BottomBarController->recordingEndedByItself(); },
      .tellUser = [this](const std::string& message, const std::string& informative) { tellUser(message, informative); },
  });
  m_Preview->setRecorder(m_Recorder.get());
  m_Capture->setRecorder(m_Recorder.get());
}
