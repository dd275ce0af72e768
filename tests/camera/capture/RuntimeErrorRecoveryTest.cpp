/*
 * Checks the recovery from capture runtime errors: what stops, when the search opens again, and
 * what is written to the captured log and the daily log file. Errors arise either from unplugging
 * a simulated device during capture or from a notification posted by the test; both reach the view
 * through the observer that the base SetUp registers. isAVCaptureSessionErrorKey ties the tests
 * together. The first disconnect sets it, further ones go only to the daily log while it is set,
 * and a successful restart clears it.
 */
#include <QDir>
#include <QFile>
#include <algorithm>

#include "camera/capture/CaptureController.h"
#include "camera/capture/CaptureFlowFixture.h"
#include "camera/preview/PreviewController.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "state/GlobalVar.h"
#include "support/LogCapture.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

class RuntimeErrorRecovery : public CaptureFlow {
 protected:
  void SetUp() override {
    CaptureFlow::SetUp();
    GlobalVar& g = GlobalVar::sharedInstance();
    logPath = QDir::homePath().toStdString() + "/daily.log";
    QFile file(QString::fromStdString(logPath));
    // Opening for writing only empties the file, so counts in the daily log cover this test alone.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    g.stringOfPath_LogFile = logPath;
    g.strSettings_ExportLog_Current = "1";
  }
  void TearDown() override {
    CaptureFlow::TearDown();
    // Comes after the base TearDown, because threads that end there may still log. The setting
    // lives in the global state and would otherwise carry over into later tests.
    GlobalVar::sharedInstance().strSettings_ExportLog_Current = "";
  }

  // Opens the file anew on each call and so sees what has been written up to now. A file that
  // cannot be opened reads as empty.
  std::string dailyLog() const {
    QFile file(QString::fromStdString(logPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "";
  }
  static int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // Goes on behind each match, so matches do not overlap: "aa" is found twice in "aaaa". The
    // part must not be empty, or the search would never move forward.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
  }
  static int linesStartingWith(const LogCapture& log, const std::string& start) {
    const auto lines = log.lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      // Searching backwards from position 0 tries only the start of the line, which makes this a
      // prefix test.
      return line.rfind(start, 0) == 0;
    }));
  }
  static void postError(CaptureErrorCode code) {
    // Carries the error under the same key the view's handler reads. The tests check the results
    // right after the call without waiting, so they count on the observer having run before post
    // returns.
    platform::NotificationCenter::defaultCenter().post(kCaptureSessionRuntimeErrorNotification, {},
                                                       {{kCaptureSessionErrorKey, std::any(CaptureError::make(code))}});
  }

  std::string logPath;
};

}  // namespace

TEST_F(RuntimeErrorRecovery, AnUnpluggedCameraStopsCaptureAndOpensTheSearchAgain) {
  startCaptureThroughSearch();
  // Start-up has to be finished before the log capture begins, so that the lines counted below
  // come from the unplugging.
  joinThreads();
  LogCapture log;
  // Keeps the session alive, so its state can be asked even after the view has let go of it.
  const auto session = view.capture().m_CaptureSession_Visualizer;

  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  ASSERT_TRUE(waitFor([] { return searchWindow() != nullptr; }));
  EXPECT_FALSE(session->isRunning());
  EXPECT_TRUE(GlobalVar::sharedInstance().isAVCaptureSessionErrorKey);
  EXPECT_EQ(linesStartingWith(log, "*** CaptureSessionRuntimeError ***"), 1);
  EXPECT_EQ(linesStartingWith(log, "    ErrorKey:name = CaptureSessionRuntimeErrorNotification;"), 1);
  EXPECT_EQ(linesStartingWith(log, "* AVErrorDeviceWasDisconnected, go back to FindDevices"), 1);
  const std::string daily = dailyLog();
  EXPECT_EQ(occurrences(daily, "\nCaptureSessionRuntimeError:name = CaptureSessionRuntimeErrorNotification;"), 1);
  EXPECT_EQ(occurrences(daily, "Code=-11808"), 1);
  EXPECT_EQ(occurrences(daily, "AVErrorDeviceWasDisconnected, go back to FindDevices\n"), 1);
}

TEST_F(RuntimeErrorRecovery, ReplugingTheCameraResumesThePicture) {
  startCaptureThroughSearch();
  const auto session = view.capture().m_CaptureSession_Visualizer;
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  ASSERT_TRUE(waitFor([] { return searchWindow() != nullptr; }));

  // Frames from before the unplugging would already satisfy the count of 2.
  clearFrames();
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, true);
  // The old session is still held here, so a new one cannot have its address, and a different
  // pointer really means a different session.
  ASSERT_TRUE(waitFor([&] { return view.capture().m_CaptureSession_Visualizer != session && frames().video >= 2; }));
  joinThreads();
  EXPECT_EQ(searchWindow(), nullptr);
  // One window for the first search and one for the search after the error.
  EXPECT_EQ(searchWindowsShown(), 2);
  EXPECT_FALSE(GlobalVar::sharedInstance().isAVCaptureSessionErrorKey);
  EXPECT_TRUE(view.capture().m_CaptureSession_Visualizer->isRunning());
  EXPECT_TRUE(view.preview().is1stRenderPreview);
}

TEST_F(RuntimeErrorRecovery, AnUnpluggedPipCameraRunsTheSameRecovery) {
  startCaptureThroughSearch();
  // The PIP session was built by the hand-off but not started, so the test starts it itself, on
  // the session's own queue. Frames on the PIP output then prove that it runs before the webcam is
  // pulled.
  view.capture().isVisualizerPIP_ON = true;
  view.capture().m_CaptureSessionQueue_VisualizerPIP->async([this] { view.capture().func_StartRunningWithSelectedFormat_VisualizerPIP(); });
  ASSERT_TRUE(waitFor([&] { return frames().pip >= 2; }));
  const auto mainSession = view.capture().m_CaptureSession_Visualizer;
  const auto pipSession = view.capture().m_CaptureSession_VisualizerPIP;

  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Webcam, false);
  // The main camera is still there: the search ends at once and capture starts anew.
  ASSERT_TRUE(waitFor([&] { return view.capture().m_CaptureSession_Visualizer != mainSession && frames().video >= 2; }));
  joinThreads();
  // Losing the webcam stops the main session too, although its own camera is still plugged in.
  EXPECT_FALSE(mainSession->isRunning());
  EXPECT_FALSE(pipSession->isRunning());
  EXPECT_FALSE(view.capture().isVisualizerPIP_ON);
  // The new search no longer finds the webcam, so no PIP camera is selected.
  EXPECT_EQ(GlobalVar::sharedInstance().indexOfSelectedVideo_VisualizerPIP, -1);
  // The second window may close too quickly for searchWindow() to find it; the counter still notes
  // it.
  EXPECT_EQ(searchWindowsShown(), 2);
}

TEST_F(RuntimeErrorRecovery, OtherErrorsAreLoggedAndALaterDisconnectOnlyGoesToTheDailyLog) {
  LogCapture log;
  // No capture is running in this test: the handler is driven by the posted notifications alone.
  postError(CaptureErrorCode::DeviceInUseByAnotherApplication);
  EXPECT_FALSE(GlobalVar::sharedInstance().isAVCaptureSessionErrorKey);
  EXPECT_EQ(linesStartingWith(log, "*** CaptureSessionRuntimeError ***"), 1);
  EXPECT_EQ(linesStartingWith(log, "* AVErrorDeviceWasDisconnected"), 0);

  // Posted twice on purpose: the first sets the flag and the second arrives with it already set.
  postError(CaptureErrorCode::DeviceWasDisconnected);
  postError(CaptureErrorCode::DeviceWasDisconnected);
  EXPECT_TRUE(GlobalVar::sharedInstance().isAVCaptureSessionErrorKey);
  // Of three errors, the captured log has the first and the first disconnect, which makes 2. The
  // daily log has all 3, but the return to the search is noted once in each.
  EXPECT_EQ(linesStartingWith(log, "*** CaptureSessionRuntimeError ***"), 2);
  EXPECT_EQ(linesStartingWith(log, "* AVErrorDeviceWasDisconnected, go back to FindDevices"), 1);
  const std::string daily = dailyLog();
  EXPECT_EQ(occurrences(daily, "\nCaptureSessionRuntimeError:"), 3);
  EXPECT_EQ(occurrences(daily, "AVErrorDeviceWasDisconnected, go back to FindDevices\n"), 1);
}
