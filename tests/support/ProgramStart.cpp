#include "support/ProgramStart.h"

#include <QApplication>

#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Thread.h"
#include "platform/media/DeviceBackend.h"
#include "platform/ui/Storyboard.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"

namespace {

// The started program's view lives until the process ends. Its capture queues are stopped and
// its threads joined while the application object goes, before the libraries' own per-thread
// data and the process's statics are torn down, so that no frame is being rendered and no
// thread runs by then.
void stopCaptureAtExit() {
  platform::beginQuit();
  if (MainViewController* view = GlobalVar::sharedInstance().myViewController_Main) view->capture().stopQueues();
  platform::Thread::joinAll();
}

}  // namespace

MainViewController* startProgram() {
  static const bool stopsAtExit = [] {
    qAddPostRoutine(stopCaptureAtExit);
    return true;
  }();
  (void)stopsAtExit;
  // The device search that the main view starts sees the simulated set, never this machine's.
  platform::media::selectDeviceBackend(platform::media::DeviceBackend::Simulated);
  static AppDelegate* delegate = new AppDelegate(*qApp);
  delegate->applicationDidFinishLaunching();
  registerMainStoryboard();
  platform::Storyboard::named("Main").instantiateInitial();
  GlobalVar& g = GlobalVar::sharedInstance();
  if (!runEventLoopUntil([&] { return g.isSegueFrom_Main.load(); })) return nullptr;
  return g.myViewController_Main;
}
