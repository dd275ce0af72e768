#pragma once
#include <QWidget>

// Capture queues and sessions
#include <functional>
#include <memory>

#include "platform/foundation/SerialQueue.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DataOutput.h"
#include "platform/media/PhotoOutput.h"
// End of capture queues and sessions

// Capture start, device search and recovery
#include <atomic>

#include "platform/foundation/NotificationCenter.h"
class MyVideoFormat;
// End of capture start, device search and recovery

// The main window's content. One class whose members belong to every subsystem; each
// subsystem defines its members in its own folder.
class MainViewController : public QWidget {
  Q_OBJECT
 public:
  explicit MainViewController(QWidget* parent = nullptr);

  // Start-up of the main view, on the main thread, while the start-up segue waits.
  void viewDidLoad();

  // Copies the settings tree into the GlobalVar mirror.
  void getSettingsPlist_ToGlobalVar();

  // Capture queues and sessions ------------------------------------------------------------
  // Set-up steps, on the main thread. Each replaces what it stored before.
  void initializeDispatchQueue();
  void setCaptureSession_Visualizer();
  void setCaptureSession_DeviceInput_Visualizer(bool hasVideo,
                                                const platform::media::CaptureDevicePtr& withVideo,
                                                bool hasAudio,
                                                const platform::media::CaptureDevicePtr& withAudio);
  void setCaptureSession_DataOutput_Visualizer_hasVideo(bool hasVideo, bool hasAudio);
  void setCaptureSession_CapturePhotoOutput_Visualizer();
  void setCaptureSession_VisualizerPIP();
  void setCaptureSession_DeviceInput_VisualizerPIP(const platform::media::CaptureDevicePtr& withVideo);
  void setCaptureSession_DataOutput_VisualizerPIP();
  void setCaptureSession_CapturePhotoOutput_VisualizerPIP();

  // The sample-buffer delegate of the three data outputs. Samples go to handler, on the
  // output's queue; the frame path installs its callback there once, before the first session
  // starts (tell the outputs apart by the output object). Without a handler samples are dropped.
  struct SampleBufferForwarder final : platform::media::SampleBufferDelegate {
    std::function<void(platform::media::CaptureOutput&,
                       const std::shared_ptr<platform::media::SampleBuffer>&)>
        handler;
    void captureOutput(platform::media::CaptureOutput& output,
                       const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer) override {
      if (handler) handler(output, sampleBuffer);
    }
  };
  SampleBufferForwarder m_SampleBufferDelegate;

  // The eight serial queues, made once by initializeDispatchQueue.
  std::shared_ptr<platform::SerialQueue> m_CaptureSessionQueue_Visualizer;
  std::shared_ptr<platform::SerialQueue> m_VideoDataOutputQueue_Visualizer;
  std::shared_ptr<platform::SerialQueue> m_AudioDataOutputQueue_Visualizer;
  std::shared_ptr<platform::SerialQueue> m_PreviewRaw2NSImageQueue_Visualizer;
  std::shared_ptr<platform::SerialQueue> m_CaptureSessionQueue_VisualizerPIP;
  std::shared_ptr<platform::SerialQueue> m_VideoDataOutputQueue_VisualizerPIP;
  std::shared_ptr<platform::SerialQueue> m_PreviewRaw2NSImageQueue_VisualizerPIP;
  std::shared_ptr<platform::SerialQueue> m_WritingQueue;

  // Sessions, inputs and outputs: replaced only by the set-up steps on the main thread.
  platform::media::CaptureSessionPtr m_CaptureSession_Visualizer;
  platform::media::CaptureDeviceInputPtr m_VideoDeviceInput_Visualizer;
  platform::media::CaptureDeviceInputPtr m_AudioDeviceInput_Visualizer;
  std::shared_ptr<platform::media::VideoDataOutput> m_VideoDataOutput_Visualizer;
  std::shared_ptr<platform::media::AudioDataOutput> m_AudioDataOutput_Visualizer;
  std::shared_ptr<platform::media::PhotoOutput> m_CapturePhotoOutput_Visualizer;
  platform::media::CaptureSessionPtr m_CaptureSession_VisualizerPIP;
  platform::media::CaptureDeviceInputPtr m_VideoDeviceInput_VisualizerPIP;
  std::shared_ptr<platform::media::VideoDataOutput> m_VideoDataOutput_VisualizerPIP;
  std::shared_ptr<platform::media::PhotoOutput> m_CapturePhotoOutput_VisualizerPIP;
  // End of capture queues and sessions -----------------------------------------------------

  // Capture start, device search and recovery -----------------------------------------------
  // Device search. The opener and waiting threads' bodies; the opener's step on the main thread.
  void threadFunc_FindDevices();
  void func_EnterFindDevices();
  void threadFunc_WaitingFinish_FindDevices();
  // Clears the search-finished flag and starts the opener thread, then the waiting thread.
  void startFindDevicesThreads();

  // Capture start and camera set-up, on the main thread.
  void startRunning_AVFoundation_AfterFindDevices_Visualizer();
  void initialize_UVC_Device_Visualizer();
  // Apply a format to a camera, each on its camera's session queue.
  void changeDeviceFormatWith_Visualizer(const platform::media::CaptureDevicePtr& device,
                                         const std::shared_ptr<MyVideoFormat>& withMyCameraFormat);
  void changeDeviceFormatWith_VisualizerPIP(const platform::media::CaptureDevicePtr& device,
                                            const std::shared_ptr<MyVideoFormat>& withMyCameraFormat);
  // Session tasks, each run on its session queue.
  void func_StartRunningWithSelectedFormat_Visualizer();
  void func_StartRunningWithSelectedFormat_VisualizerPIP();
  void func_StopRunning_Visualizer();
  void func_StopRunning_VisualizerPIP();

  // Camera and format changes: the notify_ handlers run on the poster's thread and hand the
  // work (func_) to the main thread.
  void notify_ChangeDevice_Visualizer();
  void func_ChangeDevice_Visualizer();
  void notify_ChangeDeviceFormat_Visualizer();
  void func_ChangeDeviceFormat_Visualizer();
  void notify_Update_PIPSetting_Device();
  void func_ChangeDevice_VisualizerPIP();
  void notify_Update_PIPSetting_Resolution();
  void func_ChangeDeviceFormat_VisualizerPIP();

  // A capture session failed while running; on the thread that posts the notification.
  void funcCaptureSessionRuntimeError(const platform::Notification& notification);

  // YES: the frame path, snapshot and recorder turn the main picture; NO: the camera does.
  // Written by the camera set-up on the main thread.
  bool isSupportSWRotate_Visualizer = false;

  // The recorder's state; the camera change sets it to WriteState_DeviceChanged, frame queues read it.
  enum WriteState : int {
    WriteState_Idle = 0,
    WriteState_DeviceChanged = 1,
    WriteState_Recording = 2,
    WriteState_Stopped = 3,
  };
  std::atomic<int> writeState{WriteState_Idle};

  // Set by the device hand-off (waiting thread) before it hands capture start to the main thread.
  bool hasVideo = false;
  bool hasAudio = false;
  // Main thread: set when a camera, format or view change needs a fresh first render.
  bool is1stRenderPreview = false;
  // Main thread: the PIP session has been started by the PIP button.
  bool isVisualizerPIP_ON = false;

 private:
  // Stops a running session on its session queue and waits: start and format tasks queued
  // earlier have ended, and as only the main thread queues starts, none runs during the rebuild
  // that follows. The PIP session is stopped only when asked (PIP is on); its queue is always
  // waited for.
  void stopSessionAfterQueuedTasks_Visualizer();
  void stopSessionAfterQueuedTasks_VisualizerPIP(bool stop);
  // Inputs, data outputs and photo output of the stored session, from the selected devices.
  void buildSessionContents_Visualizer();
  void buildSessionContents_VisualizerPIP();
 public:
  // End of capture start, device search and recovery ----------------------------------------
};
