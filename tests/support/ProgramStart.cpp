#include "support/ProgramStart.h"

#include <QApplication>

#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "platform/media/DeviceBackend.h"
#include "platform/ui/Storyboard.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"

MainViewController* startProgram() {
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
