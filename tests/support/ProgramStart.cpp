#include "support/ProgramStart.h"

#include <QApplication>

#include "annotation/layers/ImageLayers.h"
#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewCanvasView.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Thread.h"
#include "platform/media/DeviceBackend.h"
#include "platform/ui/Storyboard.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "workspace/layout/LayoutController.h"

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

MainViewController* startProgram(platform::media::DeviceBackend backend) {
  static const bool stopsAtExit = [] {
    qAddPostRoutine(stopCaptureAtExit);
    return true;
  }();
  (void)stopsAtExit;
  // The device search that the main view starts sees the simulated set or the emulated devices,
  // never this machine's.
  platform::media::selectDeviceBackend(backend);
  static AppDelegate* delegate = new AppDelegate(*qApp);
  delegate->applicationDidFinishLaunching();
  registerMainStoryboard();
  platform::Storyboard::named("Main").instantiateInitial();
  GlobalVar& g = GlobalVar::sharedInstance();
  if (!runEventLoopUntil([&] { return g.isSegueFrom_Main.load(); })) return nullptr;
  return g.myViewController_Main;
}

bool letFramesPass(MainViewController* main, int frames) {
  // Every frame hands the view a new picture, so its cache key changes once per frame shown.
  const PreviewCanvasView* view = main->layout().ImageView_RenderPreview_Visualizer;
  qint64 shown = view->picture().image.cacheKey();
  int passed = 0;
  return runEventLoopUntil([&] {
    const qint64 now = view->picture().image.cacheKey();
    if (now != shown) {
      shown = now;
      ++passed;
    }
    return passed >= frames;
  });
}

MainViewController* startProgramReadyForGestures() {
  MainViewController* main = startProgram();
  if (!main) return nullptr;
  const bool shown = runEventLoopUntil([&] {
    return !main->layout().ImageView_RenderPreview_Visualizer->picture().image.isNull() &&
           !main->preview().is1stRenderPreview && !matAllPaintObjsLayer.get().empty();
  });
  if (!shown || !letFramesPass(main)) return nullptr;
  main->window()->activateWindow();
  if (!runEventLoopUntil([&] { return main->window()->isActiveWindow(); }, std::chrono::seconds(5))) return nullptr;
  return main;
}
