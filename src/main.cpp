#include <QApplication>
#include <cstring>

#include "app/AppDelegate.h"
#include "app/MainStoryboard.h"
#include "app/ProgramEnd.h"
#include "platform/foundation/Allocator.h"
#include "platform/foundation/MainThread.h"
#include "platform/media/DeviceBackend.h"
#include "platform/ui/Storyboard.h"

int main(int argc, char* argv[]) {
  platform::giveLargeBlocksBackWhenFreed();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Visualizer");
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--simulated-devices") == 0)
      platform::media::selectDeviceBackend(platform::media::DeviceBackend::Simulated);

  AppDelegate delegate(app);
  delegate.applicationDidFinishLaunching();
  registerMainStoryboard();
  // The start-up window is built (its view loads) but never shown.
  QWidget* startupWindow = platform::Storyboard::named("Main").instantiateInitial();

  // A quit asked for while the start-up showed an alert has ended the program's work already.
  const int status = endProgram(platform::isQuitting() ? 0 : app.exec());
  delete startupWindow;
  return status;
}
