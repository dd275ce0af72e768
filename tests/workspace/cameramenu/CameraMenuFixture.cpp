/*
 * Puts the process-wide camera state into a known condition around each menu test and lets the
 * test see what the menus did. SetUp switches to the simulated devices and starts counting
 * notifications; a test then picks its main camera with useMainCamera or useDetectedCameras, which
 * fill the GlobalVar singleton. Effects are read back through posted, sentToCamera and firmware.
 */
#include "CameraMenuFixture.h"

#include <QApplication>

#include "camera/devices/MyVideoFormat.h"
#include "platform/media/DeviceBackend.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "platform/usb/simulated/SimulatedDeviceIds.h"
#include "state/GlobalVar.h"

namespace {

const std::string kDocumentCameraUniqueId = "0x011000002e5a0b3d";

// GlobalVar is a singleton that outlives each test, so whatever one test leaves here would be seen
// by the next. A field that a test changes has to be put back here too.
void clearSharedState() {
  GlobalVar& g = GlobalVar::sharedInstance();
  g.myDevices = nullptr;
  g.mySelectedVideo_Visualizer = nullptr;
  g.uvcSelectedVideo_Visualizer = nullptr;
  g.indexOfSelectedVideo_Visualizer = 0;
  g.arrayMySelectedVideoFormats_Visualizer = std::vector<std::shared_ptr<MyVideoFormat>>{};
  g.mySelectedVideoFormat_Visualizer = nullptr;
  g.indexOfSelectedVideoFormat_Visualizer = 0;
  g.nPreviewStatus_Visualizer = 0;
  g.isVideoRecording = false;
  g.isMENUVisualizer_DeviceChanged = false;
  g.isEnable_FreezeLiveVideo_Visualizer = false;
  g.indexOfSelectedRotate_Visualizer = 0;
  g.indexOfSelectedLamp_Visualizer = 0;
  g.strSettings_General_ShowTooltip_Current = "";
}

}  // namespace

// One pass may post work that only a later pass runs, hence more than one. The number is fixed, so
// a wait of unknown length needs runEventLoopUntil instead.
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void CameraMenu::SetUp() {
  platform::media::selectDeviceBackend(platform::media::DeviceBackend::Simulated);
  platform::usb::simulated::resetSimulatedUsbSet();
  platform::media::simulated::resetSimulatedDevices();
  clearSharedState();
  for (const char* name :
       {"event_ChangeDevice_Visualizer", "event_ChangeDeviceFormat_Visualizer", "event_MenuV_1by1", "event_MenuV_Fit",
        "event_MenuV_ZoomIn", "event_MenuV_ZoomOut", "event_MenuV_Freeze", "event_deselectingObj",
        "event_SetButtonMenuVisualizerStatus_Normal"}) {
    // The lambda keeps its own std::string copy of the name as the key. An entry in posts_ appears
    // only with the first post.
    observers_.add(name, [this, key = std::string(name)](const platform::Notification&) { ++posts_[key]; });
  }
}

void CameraMenu::TearDown() {
  // Observers go first, so notifications posted while the windows close are no longer counted.
  observers_.clear();
  // Pop-overs closed by the test are deleted on a later turn.
  settle();
  QApplication::closeAllWindows();
  settle();
  clearSharedState();
  platform::media::simulated::resetSimulatedDevices();
  platform::media::selectDeviceBackend(platform::media::DeviceBackend::System);
}

std::shared_ptr<MyVideo> CameraMenu::useMainCamera(const std::string& euClass, Features features) {
  auto camera = std::make_shared<MyVideo>();
  camera->strLocalizedName_Video = "1 : Tarvel Glintframe 830";
  camera->strUniqueID = kDocumentCameraUniqueId;
  camera->strEU_Class = euClass;
  camera->isSupportEU_OneButtonAF = features.oneButtonFocus;
  camera->isSupportEU_Lamp = features.lamp;
  camera->isSupportEU_Freeze = features.freeze;
  camera->isSupportEU_Rotate = features.rotate;
  camera->isSupportPU_Zoom = features.zoom;
  GlobalVar& g = GlobalVar::sharedInstance();
  g.mySelectedVideo_Visualizer = camera;
  g.uvcSelectedVideo_Visualizer = TQUVCController::initWithDeviceIDString(kDocumentCameraUniqueId);
  // Cleared last, so the log starts empty for the test whatever making the controller has sent.
  clearSentToCamera();
  return camera;
}

void CameraMenu::useDetectedCameras() {
  auto devices = std::make_shared<FindMyDevice>();
  devices->findDevices(0);
  auto cameras = devices->arrayVisualizerMain.get();
  // A failed ASSERT leaves only this function; the calling test runs on, with no main camera set
  // here.
  ASSERT_EQ(cameras.size(), 1u) << "the simulated set has one supported camera";
  // A copy of the record, so the new name leaves the first camera's name alone while both keep the
  // same capture device.
  auto second = std::make_shared<MyVideo>(*cameras.front());
  second->strLocalizedName_Video = "2 : " + std::string(platform::simulated::kDocumentCameraName);
  cameras.push_back(second);
  // The list was extended as a local copy, so it has to be stored back.
  devices->arrayVisualizerMain.set(cameras);

  GlobalVar& g = GlobalVar::sharedInstance();
  g.myDevices = devices;
  g.indexOfSelectedVideo_Visualizer = 0;
  g.mySelectedVideo_Visualizer = cameras.front();
  const auto formats = devices->findDeviceFormats(cameras.front()->device);
  g.arrayMySelectedVideoFormats_Visualizer = formats;
  g.indexOfSelectedVideoFormat_Visualizer = 0;
  g.mySelectedVideoFormat_Visualizer = formats.front();
  g.uvcSelectedVideo_Visualizer = TQUVCController::initWithDeviceIDString(cameras.front()->strUniqueID);
  clearSentToCamera();
}

platform::usb::simulated::SimulatedUvcFirmware& CameraMenu::firmware() {
  return platform::usb::simulated::documentCamera()->firmware();
}

// Returned by value: a later clearSentToCamera does not empty a list already taken.
std::vector<platform::usb::ControlRequest> CameraMenu::sentToCamera() {
  return platform::usb::simulated::documentCamera()->requestLog();
}

void CameraMenu::clearSentToCamera() { platform::usb::simulated::documentCamera()->clearRequestLog(); }

// Uses find because operator[] would insert an entry and is not available in a const method; a
// name never posted, or not observed in SetUp, gives 0.
int CameraMenu::posted(const std::string& name) const {
  auto it = posts_.find(name);
  return it == posts_.end() ? 0 : it->second;
}
