// Capture's side of the device search: the thread that opens the search window, and the
// thread that waits for the search to end, chooses the cameras and the microphone and has the
// main thread start capture.
#include <chrono>
#include <thread>

#include "camera/capture/CaptureController.h"
#include "camera/devices/DeviceSearchLoops.h"
#include "camera/devices/FindMyDevice.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/SystemLog.h"
#include "platform/ui/OpenDialogs.h"
#include "platform/ui/Storyboard.h"
#include "state/GlobalVar.h"

namespace {

// Sleeps for the given time unless the application starts quitting meanwhile; returns whether
// the caller should go on.
bool sleepUnlessQuitting(std::chrono::milliseconds duration) {
  constexpr auto kSlice = std::chrono::milliseconds(50);
  const auto end = std::chrono::steady_clock::now() + duration;
  while (!platform::isQuitting()) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds::zero()) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, kSlice));
  }
  return false;
}

template <class Device>
std::vector<std::string> uniqueIDs(const std::vector<std::shared_ptr<Device>>& devices) {
  std::vector<std::string> ids;
  for (const auto& device : devices)
    if (device) ids.push_back(device->strUniqueID);
  return ids;
}

constexpr auto kWindowDelay = std::chrono::milliseconds(500);
constexpr auto kFlagPollInterval = std::chrono::milliseconds(500);

}  // namespace

void CaptureController::startFindDevicesThreads() {
  GlobalVar::sharedInstance().isFindDevicesFinish = false;
  cameraPresence = CameraPresence::Searching;
  m_SearchThreads.start("threadName_FindDevices", [this] { threadFunc_FindDevices(); });
  m_SearchThreads.start("threadName_WaitingFinish_FindDevices", [this] { threadFunc_WaitingFinish_FindDevices(); });
}

void CaptureController::threadFunc_FindDevices() {
  if (!sleepUnlessQuitting(kWindowDelay)) return;
  platform::runOnMainSync([this] { func_EnterFindDevices(); });
}

void CaptureController::func_EnterFindDevices() {
  // Over an alert the search window would hide it and shut it out: the user answers first.
  if (platform::isDialogOpen()) platform::systemLog("<* The device search opens once the open alert is answered *>");
  platform::afterOpenDialogs(&m_MainView, [this] {
    QWidget* searchWindow = platform::Storyboard::named("Main").performSegue("FindDevices_Segue", &m_MainView);
    // In the middle of the main window, as a sheet of it would be.
    if (searchWindow && m_MainView.window() && m_MainView.window()->isVisible())
      searchWindow->move(m_MainView.window()->frameGeometry().center() - searchWindow->rect().center());
  });
}

void CaptureController::tellListedCameras() {
  const std::shared_ptr<FindMyDevice> devices = GlobalVar::sharedInstance().myDevices;
  // A detection publishes its lists whole once it has ended: this is one whole pass's list.
  if (m_RecordingLoss && devices) m_RecordingLoss->camerasListed(uniqueIDs(devices->arrayDetectVideoDevices.get()));
}

void CaptureController::threadFunc_WaitingFinish_FindDevices() {
  GlobalVar& g = GlobalVar::sharedInstance();
  while (!g.isFindDevicesFinish) {
    if (!sleepUnlessQuitting(kFlagPollInterval)) return;
    tellListedCameras();
  }
  // Close can set the flag while a pass still rebuilds the lists: read them only after it.
  if (!DeviceSearchLoops::waitUntilNoLoopRuns()) return;
  // Whatever ends the hand-off before capture starts leaves the program without a camera until
  // it starts again.
  if (g.nMainMode != 0) {
    cameraPresence = CameraPresence::SearchEnded;
    if (m_RecordingLoss) m_RecordingLoss->searchEnded({}, {});
    return;
  }

  const std::shared_ptr<FindMyDevice> devices = g.myDevices;
  const auto mainCameras = devices ? devices->arrayVisualizerMain.get() : std::vector<std::shared_ptr<MyVideo>>{};
  const auto pipCameras = devices ? devices->arrayVisualizerPIP.get() : std::vector<std::shared_ptr<MyVideo>>{};
  const auto microphones = devices ? devices->arrayDetectAudioDevices.get() : std::vector<std::shared_ptr<MyAudio>>{};
  hasVideo = !mainCameras.empty();
  hasAudio = !microphones.empty();
  if (m_RecordingLoss) m_RecordingLoss->searchEnded(uniqueIDs(mainCameras), uniqueIDs(microphones));
  if (!hasVideo) {
    cameraPresence = CameraPresence::SearchEnded;
    platform::runOnMainSync([this] { m_Host.display_LSide_DeviceDisconnect(); });
    return;
  }
  platform::runOnMainSync([this] { m_Host.display_LSide_DeviceConnect(); });
  if (g.nConnectionType != 0) {
    cameraPresence = CameraPresence::SearchEnded;
    return;
  }

  g.indexOfSelectedVideo_Visualizer = 0;
  g.mySelectedVideo_Visualizer = mainCameras.front();

  if (!pipCameras.empty()) {
    g.indexOfSelectedVideo_VisualizerPIP = 0;
    g.mySelectedVideo_VisualizerPIP = pipCameras.front();
    platform::runOnMainSync([this] { m_Host.enable_Button_LSide_PIP(); });
  } else {
    g.indexOfSelectedVideo_VisualizerPIP = -1;
    platform::runOnMainSync([this] { m_Host.disable_Button_LSide_PIP(); });
  }

  if (!microphones.empty()) {
    const MyVideo& camera = *mainCameras.front();
    long index = camera.isInclude_Audio ? static_cast<long>(camera.indexOfDetectAudioDevices) : 0;
    // Detection pairs within the same list; a stale index must still name a microphone.
    if (index < 0 || index >= static_cast<long>(microphones.size())) index = 0;
    g.indexOfSelectedAudio = index;
    g.mySelectedAudio = microphones[static_cast<std::size_t>(index)];
  } else {
    g.indexOfSelectedAudio = -1;
  }

  platform::runOnMainSync([this] { startRunning_AVFoundation_AfterFindDevices_Visualizer(); });
}
