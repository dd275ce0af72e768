/*
 * Runs every test on one process-wide main view. SetUp puts that view, the global state and the
 * simulated devices back to a starting point and installs a sample handler that counts frames by
 * the queue they arrive on. TearDown first ends the search and its threads, then the sessions,
 * then drains the output queues, and only then removes the handler. Counts are written on the
 * output queues and read by the tests, so they go through mutex_. The waits run the event loop
 * instead of blocking, because the threads under test may need the main thread to get on.
 */
#include "camera/capture/CaptureFlowFixture.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewController.h"

#include <QApplication>
#include <atomic>
#include <thread>

#include "app/MainStoryboard.h"
#include "camera/devices/FindDevicesViewController.h"
#include "platform/foundation/Thread.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DeviceBackend.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"

using namespace platform::media;

// Counts the device-search windows being shown; a window may open and close within one turn
// of the event loop, too quickly to be seen by looking.
class CaptureFlow::ShowCounter : public QObject {
 public:
  // A filter on the application object sees the events of all main-thread objects, so search
  // windows made later are counted without registering them.
  ShowCounter() { qApp->installEventFilter(this); }
  ~ShowCounter() override { qApp->removeEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast gives null for other widgets. The false below lets the event go on to its receiver,
    // so counting changes nothing.
    if (event->type() == QEvent::Show && qobject_cast<FindDevicesViewController*>(watched)) ++shown;
    return false;
  }
};

MainViewController& sharedMainView() {
  // The initializer runs once, so the queues are made together with the view and every later test
  // meets the same queue objects.
  static MainViewController* view = [] {
    auto* made = new MainViewController;
    made->capture().initializeDispatchQueue();
    return made;
  }();
  return *view;
}

CaptureFlow::CaptureFlow() : view(sharedMainView()) {}
CaptureFlow::~CaptureFlow() = default;

int CaptureFlow::searchWindowsShown() const { return showCounter_->shown; }

void CaptureFlow::SetUp() {
  selectDeviceBackend(DeviceBackend::Simulated);
  simulated::resetSimulatedDevices();
  registerMainStoryboard();
  showCounter_ = std::make_unique<ShowCounter>();
  // The global state outlives a test, so what one test selected would leak into the next. An index
  // of -1 goes with a null selection.
  GlobalVar& g = GlobalVar::sharedInstance();
  g.nMainMode = 0;
  g.nConnectionType = 0;
  g.isAVCaptureSessionErrorKey = false;
  g.isFindDevicesFinish = false;
  g.indexOfSelectedVideo_Visualizer = -1;
  g.indexOfSelectedVideo_VisualizerPIP = -1;
  g.indexOfSelectedAudio = -1;
  g.mySelectedVideo_Visualizer = nullptr;
  g.mySelectedVideo_VisualizerPIP = nullptr;
  g.mySelectedAudio = nullptr;
  view.capture().hasVideo = false;
  view.capture().hasAudio = false;
  view.preview().is1stRenderPreview = false;
  view.capture().isVisualizerPIP_ON = false;
  view.capture().writeState = CaptureController::WriteState_Idle;
  view.hidden_ProgressIndicator_Waiting();
  // Waits take a non-null session as a sign of progress, so a session left from before would meet
  // that half of the condition at once.
  view.capture().m_CaptureSession_Visualizer = nullptr;
  view.capture().m_CaptureSession_VisualizerPIP = nullptr;
  // The outputs are told apart by their queues, which never change (the output fields do).
  view.capture().m_SampleBufferDelegate.handler = [this](CaptureOutput&, const std::shared_ptr<SampleBuffer>& sample) {
    // Samples arrive on the output queues while the test thread may be reading or clearing the
    // counts.
    std::lock_guard lock(mutex_);
    if (view.capture().m_VideoDataOutputQueue_Visualizer->isCurrent()) {
      ++counts_.video;
      // The size is that of the latest main frame. PIP frames leave it alone, so a wait for a
      // width is about the main camera only.
      counts_.lastWidth = sample->imageBuffer()->width();
      counts_.lastHeight = sample->imageBuffer()->height();
    } else if (view.capture().m_VideoDataOutputQueue_VisualizerPIP->isCurrent()) {
      ++counts_.pip;
    }
  };
  // The callback captures this fixture, so TearDown has to clear the observer before the fixture
  // goes.
  observers.add(kCaptureSessionRuntimeErrorNotification,
                [this](const platform::Notification& n) { view.capture().funcCaptureSessionRuntimeError(n); });
}

void CaptureFlow::TearDown() {
  // A search still under way finds the plugged-in camera at once and hands off.
  simulated::resetSimulatedDevices();
  // Set before the join, which can finish only when the search threads end.
  GlobalVar::sharedInstance().isFindDevicesFinish = true;
  joinThreads();
  observers.clear();
  // A runtime error that came in between the first join and the clearing can have opened a new
  // search. With the observer gone no more can follow, so this join is the last.
  joinThreads();
  // An empty block on a serial queue returns once all earlier blocks have run, so session work
  // queued by the hand-off is finished before the session fields are read below.
  for (const auto& queue : {view.capture().m_CaptureSessionQueue_Visualizer, view.capture().m_CaptureSessionQueue_VisualizerPIP})
    queue->sync([] {});
  if (view.capture().m_CaptureSession_Visualizer) view.capture().m_CaptureSession_Visualizer->stopRunning();
  if (view.capture().m_CaptureSession_VisualizerPIP) view.capture().m_CaptureSession_VisualizerPIP->stopRunning();
  // Samples delivered before the stop may still be on their way through the output queues.
  for (const auto& queue : {view.capture().m_VideoDataOutputQueue_Visualizer, view.capture().m_AudioDataOutputQueue_Visualizer,
                            view.capture().m_VideoDataOutputQueue_VisualizerPIP})
    queue->sync([] {});
  // Comes after the drain: the handler captures this fixture and must not be replaced while a
  // queued sample still uses it.
  view.capture().m_SampleBufferDelegate.handler = nullptr;
  view.capture().m_CaptureSession_Visualizer = nullptr;
  view.capture().m_CaptureSession_VisualizerPIP = nullptr;
  // Let the closed search windows delete themselves.
  QApplication::processEvents();
  // Plain event processing can leave deferred deletions in the queue, so they are sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  simulated::resetSimulatedDevices();
}

// Copies under the lock, so the four values belong to one moment.
FrameCounts CaptureFlow::frames() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

void CaptureFlow::clearFrames() {
  std::lock_guard lock(mutex_);
  // Clears the width as well, so an old frame cannot satisfy a later wait for that width.
  counts_ = {};
}

bool CaptureFlow::waitFor(const std::function<bool()>& done) {
  return runEventLoopUntil(done);
}

bool CaptureFlow::waitForFramesOfWidth(int width, int count) {
  // Frames counted before the call must not count towards the wait.
  clearFrames();
  int seen = 0;
  return waitFor([&] {
    const FrameCounts now = frames();
    if (now.lastWidth == width) seen = now.video;
    return seen >= count;
  });
}

void CaptureFlow::startCaptureThroughSearch() {
  view.capture().startFindDevicesThreads();
  // A failed assertion returns from this helper only; the calling test goes on with its next line.
  ASSERT_TRUE(waitFor([&] { return view.capture().m_CaptureSession_Visualizer && frames().video >= 2; }));
}

FindDevicesViewController* CaptureFlow::searchWindow() {
  // A closed window can stay among the top-level widgets until its deferred deletion, hence the
  // visibility check.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<FindDevicesViewController*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

void CaptureFlow::joinThreads() {
  // joinAll blocks, so it runs on a helper thread while this one serves the event loop. The flag
  // is atomic because both threads use it, and the final join keeps it alive until the helper is
  // done with it. If the loop reaches its time limit first, that join waits on without one.
  std::atomic<bool> joined{false};
  std::thread joiner([&] {
    platform::Thread::joinAll();
    joined = true;
  });
  runEventLoopUntil([&] { return joined.load(); });
  joiner.join();
}
