// Capture start, the camera set-up, the main and PIP camera and format changes, and applying a
// format on a camera's session queue.
#include "camera/capture/CaptureController.h"

#include <algorithm>

#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyVideoFormat.h"
#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "state/GlobalVar.h"

using platform::media::CaptureDevicePtr;

namespace {

using FormatList = std::vector<std::shared_ptr<MyVideoFormat>>;

// The detected-device object that lists the formats (the search stores it before capture start).
std::shared_ptr<FindMyDevice> deviceFinder() {
  GlobalVar& g = GlobalVar::sharedInstance();
  // Read once into a local, so the object tested is the one returned even if another thread stores
  // a new one meanwhile. Before any is stored, the shared finder answers.
  if (std::shared_ptr<FindMyDevice> devices = g.myDevices) return devices;
  return FindMyDevice::sharedInstance();
}

// No camera, or a camera without a device, gives an empty list; the callers then select a null
// format, which applyFormat ignores.
FormatList formatsOf(const std::shared_ptr<MyVideo>& camera) {
  if (!camera || !camera->device) return {};
  return deviceFinder()->findDeviceFormats(camera->device);
}

// A format is applied only while the device is locked; a device that cannot be locked (it has
// gone) keeps its format. Durations follow the format, which resets them.
void applyFormat(const CaptureDevicePtr& device, const std::shared_ptr<MyVideoFormat>& format) {
  // A null device or format changes nothing, so a start task can pass on whatever is selected
  // without checking it.
  if (!device || !format || !format->format) return;
  if (!device->lockForConfiguration()) return;
  device->setActiveFormat(format->format);
  device->setActiveVideoMaxFrameDuration(format->maxFrameDuration);
  device->setActiveVideoMinFrameDuration(format->minFrameDuration);
  device->unlockForConfiguration();
}

}  // namespace

CaptureController::CaptureController(QWidget& mainView, CaptureHost& host) : m_MainView(mainView), m_Host(host) {}

// The loss handler is built on a reference to the recorder, so both are replaced together; passing
// null drops the handler as well.
void CaptureController::setRecorder(MovieRecorder* recorder) {
  m_Recorder = recorder;
  m_RecordingLoss = recorder ? std::make_unique<RecordingDeviceLoss>(*recorder) : nullptr;
}

// Queued tasks and search threads capture this object, so both have to end here, before its
// members are destroyed.
CaptureController::~CaptureController() {
  stopQueues();
  m_SearchThreads.joinAll();
}

void CaptureController::stopQueues() {
  for (auto* queue : {&m_CaptureSessionQueue_Visualizer, &m_VideoDataOutputQueue_Visualizer,
                      &m_AudioDataOutputQueue_Visualizer, &m_PreviewRaw2NSImageQueue_Visualizer,
                      &m_CaptureSessionQueue_VisualizerPIP, &m_VideoDataOutputQueue_VisualizerPIP,
                      &m_PreviewRaw2NSImageQueue_VisualizerPIP, &m_WritingQueue})
    if (*queue) (*queue)->stop();
}

// Has to come before stopQueues: the stops are themselves tasks on the session queues, and a
// stopped queue runs none. The PIP session is stopped whatever isVisualizerPIP_ON says.
void CaptureController::stopSessions() {
  if (m_CaptureSessionQueue_Visualizer) stopSessionAfterQueuedTasks_Visualizer();
  if (m_CaptureSessionQueue_VisualizerPIP) stopSessionAfterQueuedTasks_VisualizerPIP(true);
}

// Needs the queues from initializeDispatchQueue, which are used below without a null check. A
// negative camera index means no camera is selected, and everything, cameraPresence included,
// stays as it was.
void CaptureController::startRunning_AVFoundation_AfterFindDevices_Visualizer() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (g.indexOfSelectedVideo_Visualizer < 0) return;

  initialize_UVC_Device_Visualizer();

  // The first format of the default size, in device order; without one the last format stays
  // selected and the index follows it, so the resolution list shows what is applied.
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  const FormatList formats = formatsOf(camera);
  g.arrayMySelectedVideoFormats_Visualizer = formats;
  g.mySelectedVideoFormat_Visualizer = nullptr;
  g.indexOfSelectedVideoFormat_Visualizer = -1;
  // Each format is stored before it is tested, which is what leaves the last one selected when
  // none matches. With 640x480, 1280x720 and 1920x1080 and a default of 1280x720, the loop stops
  // at index 1; with a default of 800x600 it ends at index 2. An empty list keeps the null format
  // and index -1 set above.
  for (std::size_t i = 0; i < formats.size(); ++i) {
    g.mySelectedVideoFormat_Visualizer = formats[i];
    g.indexOfSelectedVideoFormat_Visualizer = static_cast<long>(i);
    if (camera && formats[i]->width == camera->nDefaultResolutionWidth &&
        formats[i]->height == camera->nDefaultResolutionHeight)
      break;
  }

  // Tasks of the previous capture (the recovery's stops) end before their sessions are replaced.
  m_CaptureSessionQueue_Visualizer->sync([] {});
  m_CaptureSessionQueue_VisualizerPIP->sync([] {});

  // The new session is stored first, because buildSessionContents_Visualizer fills whichever
  // session is stored.
  setCaptureSession_Visualizer();
  buildSessionContents_Visualizer();

  g.isAVCaptureSessionErrorKey = false;
  cameraPresence = CameraPresence::Running;
  // Asked before the start task is queued, so the request is in place when the first frame of this
  // capture arrives.
  m_Host.requestFirstRender();
  m_Host.display_ProgressIndicator_Waiting();

  const auto inputs = m_CaptureSession_Visualizer->inputs();
  // The session's own list is checked, not just the stored input: an input that was never made or
  // that the session did not take is missing from it, and either counts as a lost camera. The
  // return leaves out the main start and the PIP set-up.
  if (hasVideo && std::find(inputs.begin(), inputs.end(), m_VideoDeviceInput_Visualizer) == inputs.end()) {
    func_CameraGoneBeforeStart();
    return;
  }

  // Queued rather than called, so the main thread does not wait while the camera starts.
  m_CaptureSessionQueue_Visualizer->async([this] { func_StartRunningWithSelectedFormat_Visualizer(); });

  // The PIP session is only prepared here and not started; switchVisualizerPIP queues its start.
  // Without a selected PIP camera, the PIP side keeps what it had.
  if (g.indexOfSelectedVideo_VisualizerPIP < 0) return;
  const FormatList pipFormats = formatsOf(g.mySelectedVideo_VisualizerPIP);
  g.arrayMySelectedVideoFormats_VisualizerPIP = pipFormats;
  // The index is 0 even for an empty list; the null format stored beside it is what tells that
  // there is nothing to apply.
  g.indexOfSelectedVideoFormat_VisualizerPIP = 0;
  g.mySelectedVideoFormat_VisualizerPIP = pipFormats.empty() ? nullptr : pipFormats.front();
  setCaptureSession_VisualizerPIP();
  buildSessionContents_VisualizerPIP();
}

void CaptureController::initialize_UVC_Device_Visualizer() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  if (!camera) return;
  const std::shared_ptr<TQUVCController> uvc = TQUVCController::initWithDeviceIDString(camera->strUniqueID);
  // Stored even when null, so the controller of the previous camera is not kept for the new one.
  g.uvcSelectedVideo_Visualizer = uvc;

  const std::string& euClass = camera->strEU_Class;
  if (euClass == "R7N") {
    // A lamp left lit, or one whose state cannot be read, is switched off.
    if (camera->isSupportEU_Lamp && uvc && uvc->get_R7N_LampControl() != 0) uvc->set_R7N_LampControl(0);
    if (camera->isSupportEU_Rotate) {
      // The camera's own turn is brought back to 0 to agree with the index, and software rotation
      // is switched off so that the picture is not turned twice. The other branch leaves the index
      // alone, and the frame path applies that turn.
      if (uvc && uvc->get_R7N_Rotate() != 0) uvc->set_R7N_Rotate(0);
      g.indexOfSelectedRotate_Visualizer = 0;
      isSupportSWRotate_Visualizer = false;
    } else {
      isSupportSWRotate_Visualizer = true;
    }
  } else if (euClass == "R7M" || euClass == "R3M") {
    g.indexOfSelectedRotate_Visualizer = 0;
    if (!camera->isSupportEU_Rotate) isSupportSWRotate_Visualizer = true;
  }
}

void CaptureController::changeDeviceFormatWith_Visualizer(const CaptureDevicePtr& device,
                                                           const std::shared_ptr<MyVideoFormat>& withMyCameraFormat) {
  applyFormat(device, withMyCameraFormat);
}

void CaptureController::changeDeviceFormatWith_VisualizerPIP(const CaptureDevicePtr& device,
                                                              const std::shared_ptr<MyVideoFormat>& withMyCameraFormat) {
  applyFormat(device, withMyCameraFormat);
}

// The camera and format are read when the task runs, so that a format stored by the main
// thread before then is the one applied.
void CaptureController::func_StartRunningWithSelectedFormat_Visualizer() {
  // An already running session returns here without its format being applied, so a camera or
  // format change has to stop the session before it queues this task.
  const auto& session = m_CaptureSession_Visualizer;
  if (!session || session->isRunning()) return;
  // The format is applied after the start, so the selected one has the last word over any format
  // the start leaves on the device.
  session->startRunning();
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  if (camera) changeDeviceFormatWith_Visualizer(camera->device, g.mySelectedVideoFormat_Visualizer);
}

void CaptureController::func_StartRunningWithSelectedFormat_VisualizerPIP() {
  const auto& session = m_CaptureSession_VisualizerPIP;
  if (!session || session->isRunning()) return;
  session->startRunning();
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_VisualizerPIP;
  if (camera) changeDeviceFormatWith_VisualizerPIP(camera->device, g.mySelectedVideoFormat_VisualizerPIP);
}

// Refills the stored session without making a new one; the callers see to it that it is not
// running. The microphone is passed along with the camera, so without hasVideo no input is
// replaced, while the outputs still are.
void CaptureController::buildSessionContents_Visualizer() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  const std::shared_ptr<MyAudio> microphone = g.mySelectedAudio;
  if (hasVideo)
    setCaptureSession_DeviceInput_Visualizer(hasVideo, camera ? camera->device : nullptr, hasAudio,
                                             hasAudio && microphone ? microphone->device : nullptr);
  setCaptureSession_DataOutput_Visualizer_hasVideo(hasVideo, hasAudio);
  setCaptureSession_CapturePhotoOutput_Visualizer();
}

void CaptureController::buildSessionContents_VisualizerPIP() {
  const std::shared_ptr<MyVideo> camera = GlobalVar::sharedInstance().mySelectedVideo_VisualizerPIP;
  setCaptureSession_DeviceInput_VisualizerPIP(camera ? camera->device : nullptr);
  setCaptureSession_DataOutput_VisualizerPIP();
  setCaptureSession_CapturePhotoOutput_VisualizerPIP();
}

void CaptureController::stopSessionAfterQueuedTasks_Visualizer() {
  // Waits for a serial queue, so calling this from a task on that queue would deadlock, and so
  // would a queued task that waits for the main thread. The lambda holds its own reference, which
  // keeps the session alive until it has stopped.
  m_CaptureSessionQueue_Visualizer->sync(
      [this, session = m_CaptureSession_Visualizer] { func_StopRunning_Visualizer(session); });
}

// With stop false the task does nothing, but waiting for it still lets the tasks queued earlier
// finish.
void CaptureController::stopSessionAfterQueuedTasks_VisualizerPIP(bool stop) {
  m_CaptureSessionQueue_VisualizerPIP->sync([stop, session = m_CaptureSession_VisualizerPIP] {
    if (stop && session && session->isRunning()) session->stopRunning();
  });
}

void CaptureController::notify_ChangeDevice_Visualizer() {
  m_Host.requestFirstRender();
  // Returns once the change is made and the start is queued, not once the camera runs.
  platform::runOnMainSync([this] { func_ChangeDevice_Visualizer(); });
}

// The poster stores the new camera and its format in GlobalVar beforehand; this only reads them.
// The old session is stopped before its inputs and outputs are replaced, and the start is queued
// last so that it finds the finished session.
void CaptureController::func_ChangeDevice_Visualizer() {
  stopSessionAfterQueuedTasks_Visualizer();
  initialize_UVC_Device_Visualizer();
  buildSessionContents_Visualizer();
  // Overwrites WriteState_Recording too, and does so before the new camera starts, so its frames
  // do not meet the old recording state.
  writeState = WriteState_DeviceChanged;
  m_CaptureSessionQueue_Visualizer->async([this] { func_StartRunningWithSelectedFormat_Visualizer(); });
}

void CaptureController::notify_ChangeDeviceFormat_Visualizer() {
  m_Host.requestFirstRender();
  platform::runOnMainSync([this] { func_ChangeDeviceFormat_Visualizer(); });
}

// Camera controls and writeState stay untouched, as the camera is the same. The new format is not
// used here: the start task reads it from GlobalVar and applies it.
void CaptureController::func_ChangeDeviceFormat_Visualizer() {
  stopSessionAfterQueuedTasks_Visualizer();
  buildSessionContents_Visualizer();
  m_CaptureSessionQueue_Visualizer->async([this] { func_StartRunningWithSelectedFormat_Visualizer(); });
}

void CaptureController::notify_Update_PIPSetting_Device() {
  platform::runOnMainSync([this] { func_ChangeDevice_VisualizerPIP(); });
}

// Unlike the main camera's change, this takes only the index from GlobalVar and derives the
// camera, its format list and the selected format from it.
void CaptureController::func_ChangeDevice_VisualizerPIP() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto pipCameras = deviceFinder()->arrayVisualizerPIP.get();
  const long index = g.indexOfSelectedVideo_VisualizerPIP;
  // An index that names no listed camera leaves the PIP side as it is.
  if (index < 0 || index >= static_cast<long>(pipCameras.size())) return;

  stopSessionAfterQueuedTasks_VisualizerPIP(isVisualizerPIP_ON);
  const std::shared_ptr<MyVideo> camera = pipCameras[static_cast<std::size_t>(index)];
  g.mySelectedVideo_VisualizerPIP = camera;
  const FormatList formats = formatsOf(camera);
  g.arrayMySelectedVideoFormats_VisualizerPIP = formats;
  g.indexOfSelectedVideoFormat_VisualizerPIP = 0;
  g.mySelectedVideoFormat_VisualizerPIP = formats.empty() ? nullptr : formats.front();
  buildSessionContents_VisualizerPIP();
  // With PIP off, the rebuilt session waits for switchVisualizerPIP to start it.
  if (isVisualizerPIP_ON)
    m_CaptureSessionQueue_VisualizerPIP->async([this] { func_StartRunningWithSelectedFormat_VisualizerPIP(); });
  // Posted last, so that an observer reading GlobalVar finds the new camera's formats and the
  // selection reset to the first.
  platform::NotificationCenter::defaultCenter().post("event_Update_PIPResolutionContent");
}

void CaptureController::notify_Update_PIPSetting_Resolution() {
  platform::runOnMainSync([this] { func_ChangeDeviceFormat_VisualizerPIP(); });
}

// Picks from the list stored with the last PIP camera, without asking the device again. With three
// formats, index 2 selects the last one, while 3 or -1 returns before the session is stopped.
void CaptureController::func_ChangeDeviceFormat_VisualizerPIP() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const FormatList formats = g.arrayMySelectedVideoFormats_VisualizerPIP;
  const long index = g.indexOfSelectedVideoFormat_VisualizerPIP;
  // An index that names no listed format leaves the PIP side as it is.
  if (index < 0 || index >= static_cast<long>(formats.size())) return;

  stopSessionAfterQueuedTasks_VisualizerPIP(isVisualizerPIP_ON);
  // Stored before the start is queued, because the start task takes the format from here.
  g.mySelectedVideoFormat_VisualizerPIP = formats[static_cast<std::size_t>(index)];
  buildSessionContents_VisualizerPIP();
  if (isVisualizerPIP_ON)
    m_CaptureSessionQueue_VisualizerPIP->async([this] { func_StartRunningWithSelectedFormat_VisualizerPIP(); });
}
