// The start of the device search. Detection and the hand-off of the found devices come with
// capture start; until then the search finds nothing.
#include <chrono>
#include <thread>

#include "app/GlobalVar.h"
#include "app/MainViewController.h"
#include "platform/foundation/MainThread.h"

void MainViewController::threadFunc_FindDevices() {}

void MainViewController::threadFunc_WaitingFinish_FindDevices() {
  // Checks twice a second; quitting releases the wait.
  GlobalVar& g = GlobalVar::sharedInstance();
  while (!g.isFindDevicesFinish && !platform::isQuitting())
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}
