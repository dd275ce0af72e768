/*
 * Brings the program up inside the calling process: it sets the home and screen in the
 * environment, which must precede the QApplication, launches the delegate and the first storyboard
 * screen, then pumps events until a global flag is set or 20 seconds pass.
 */
#include "HeadlessProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/MainViewController.h"
#include "platform/media/DeviceBackend.h"
#include "platform/ui/Storyboard.h"
#include "state/GlobalVar.h"

namespace bench {

MainViewController* startHeadlessProgram(const char* programName, const std::function<void()>& beforeStart) {
  // mkdtemp writes the chosen name over the X's, so the array must be writable; a second call
  // finds none left and returns null.
  static char home[] = "/tmp/vz_bench_home_XXXXXX";
  if (!mkdtemp(home)) return nullptr;
  setenv("HOME", home, 1);
  const std::string screenConfig = std::string(home) + "/screen.json";
  // The temporary stream closes at the end of this statement, so the file is complete before Qt
  // reads it.
  std::ofstream(screenConfig) << R"({"screens": [{"name": "Bench", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                                 R"( "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenConfig).c_str());
  // QApplication refers to argc and argv for its whole life, hence the statics.
  static int argc = 1;
  static std::string name = programName;
  static char* argv[] = {name.data(), nullptr};
  // Never destroyed: at exit it would go after Qt's per-thread data, which its windows need.
  static QApplication& app = *new QApplication(argc, argv);
  if (beforeStart) beforeStart();
  platform::media::selectDeviceBackend(platform::media::DeviceBackend::Simulated);
  static AppDelegate delegate(app);
  delegate.applicationDidFinishLaunching();
  registerMainStoryboard();
  platform::Storyboard::named("Main").instantiateInitial();
  GlobalVar& g = GlobalVar::sharedInstance();
  QElapsedTimer clock;
  clock.start();
  while (!g.isSegueFrom_Main.load() && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return g.myViewController_Main;
}

}  // namespace bench
