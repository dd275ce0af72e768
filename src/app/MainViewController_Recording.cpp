// The main view's recorder, made at load with what it needs of capture and preview; the bottom
// bar starts and stops it, the frame path feeds it, a lost camera ends its movie. Captures an
// earlier run left in the temporary folder are moved into the output folder meanwhile, off the
// main thread, the window saying so while the user waits for them.
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/preview/PreviewController.h"
#include "camera/recording/LeftCaptureRecoveryAtStart.h"
#include "camera/recording/LeftCaptureReport.h"
#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Alert.h"
#include "state/GlobalVar.h"
#include "workspace/bottombar/BottomBarController.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/layout/WindowBusyNotice.h"

namespace {

// Quitting waits this long at most for a running recording to be finished and copied; what is
// not done by then stays in the temporary folder for the next start.
constexpr auto kQuitWait = std::chrono::seconds(20);
constexpr auto kQuitPoll = std::chrono::milliseconds(50);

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
  m_Recovery = std::make_unique<LeftCaptureRecoveryAtStart>(
      g.stringOfPath_SharedPublicTemp.get(), std::move(movies), std::move(pictures),
      LeftCaptureRecoveryAtStart::Told{
          .busy =
              [this] {
                recoveryNotice_ = std::make_unique<WindowBusyNotice>(
                    window(), QString::fromStdString(platform::localizedString("Recovery_Busy")),
                    QString::fromStdString(platform::localizedString("Recovery_Busy_Details")));
              },
          .done = [this](const std::vector<LeftCapture>& left) { leftCapturesRecovered(left); }});
}

void MainViewController::leftCapturesRecovered(const std::vector<LeftCapture>& left) {
  recoveryNotice_.reset();
  // The output list was read before the recovered files came in.
  if (std::any_of(left.begin(), left.end(),
                  [](const LeftCapture& capture) { return capture.outcome == LeftCapture::Outcome::Recovered; }))
    update_TableView_Output();
  if (const std::optional<UserMessage> message = leftCapturesMessage(left))
    tellUser(message->message, message->informative);
}

void MainViewController::tellUser(const std::string& message, const std::string& informative) {
  platform::AlertRequest request;
  request.messageText = message;
  request.informativeText = informative;
  platform::runAlert(request, window());
}

bool MainViewController::isSavingBeforeQuit() const { return savingBeforeQuit_; }

void MainViewController::finishRecordingBeforeQuit() {
  // A second request while the first one waits (another signal, the window closed again) adds
  // nothing: the first one ends the program.
  if (savingBeforeQuit_ || savingGivenUp_ || !m_Recorder || !m_Recorder->hasMovieToSave()) return;
  savingBeforeQuit_ = true;
  m_Recorder->endRecordingForQuit();
  const auto until = std::chrono::steady_clock::now() + kQuitWait;
  if (platform::isQuitting()) {
    // Nobody is served on the main thread any more, and no window is left to speak in: the
    // movie's end needs neither.
    while (m_Recorder->hasMovieToSave() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(kQuitPoll);
  } else {
    std::unique_ptr<WindowBusyNotice> notice;
    if (QWidget* frame = window(); frame && frame->isVisible())
      notice = std::make_unique<WindowBusyNotice>(
          frame, QString::fromStdString(platform::localizedString("Quit_SavingRecording")),
          QString::fromStdString(platform::localizedString("Quit_SavingRecording_Details")));
    // The window is drawn and the movie's end served on this thread while it waits.
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
      if (!m_Recorder->hasMovieToSave() || std::chrono::steady_clock::now() >= until) wait.quit();
    });
    poll.start(kQuitPoll);
    wait.exec();
  }
  if (m_Recorder->hasMovieToSave()) {
    m_Recorder->giveUpSaving();
    // The program ends now: a later request (the application's own end) waits no more.
    savingGivenUp_ = true;
  }
  savingBeforeQuit_ = false;
}

void MainViewController::closeCameraAndMicrophone() { m_Capture->stopSessions(); }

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
      .outputVideoFile = [this](int) { return std::move(recordingOutputFile); },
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
