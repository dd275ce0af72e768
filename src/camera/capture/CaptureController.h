#pragma once
// Owns: capture queues, main and PIP sessions, capture start, camera and format changes, recovery, device-search threads.
// Threads: sessions and their parts are replaced on the main thread and run on their session queue; atomics are read anywhere.
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "camera/capture/CaptureHost.h"
#include "camera/recording/RecordingDeviceLoss.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Thread.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DataOutput.h"
#include "platform/media/PhotoOutput.h"

class MovieRecorder;
class MyVideoFormat;

class CaptureController {
 public:
  // mainView is the view whose window the device-search window is shown over.
  CaptureController(QWidget& mainView, CaptureHost& host);
  // Stops every queue, tasks still queued are dropped, and joins the device-search threads it
  // started (the application is quitting by then, so none of them waits for the main thread).
  ~CaptureController();
  // Stops the eight queues: no task of theirs runs once this returns. Also done by the destructor.
  void stopQueues();
  // Quitting, on the main thread: stops both sessions after the tasks queued on their queues,
  // so that the camera and the microphone are closed and free for another program.
  void stopSessions();
  CaptureController(const CaptureController&) = delete;
  CaptureController& operator=(const CaptureController&) = delete;

  bool hasVideo = false;
  bool hasAudio = false;
  // Whether the main camera runs, and when it does not, whether a device search still looks for
  // one: none is started again once a search has ended without a camera. Written on the main
  // thread and by the search's hand-off and the recovery; read anywhere.
  enum class CameraPresence { Searching, Running, SearchEnded };
  std::atomic<CameraPresence> cameraPresence{CameraPresence::Searching};
  // Written by the PIP session's start and stop tasks on its session queue, read on the main
  // thread and by the frame paths.
  std::atomic<bool> isVisualizerPIP_ON{false};
  // YES: the frame path, snapshot and recorder turn the main picture; NO: the camera does.
  // Written by the camera set-up on the main thread.
  std::atomic<bool> isSupportSWRotate_Visualizer{false};

  // The recorder's state; the camera change sets it to WriteState_DeviceChanged, frame queues read it.
  enum WriteState : int {
    WriteState_Idle = 0,
    WriteState_DeviceChanged = 1,
    WriteState_Recording = 2,
    WriteState_Stopped = 3,
  };
  std::atomic<int> writeState{WriteState_Idle};

  // ---- Queues and sessions: set-up steps on the main thread, each replacing what it stored ----
  void initializeDispatchQueue();
  void setCaptureSession_Visualizer();
  void setCaptureSession_DeviceInput_Visualizer(bool hasVideo, const platform::media::CaptureDevicePtr& withVideo,
                                                bool hasAudio, const platform::media::CaptureDevicePtr& withAudio);
  void setCaptureSession_DataOutput_Visualizer_hasVideo(bool hasVideo, bool hasAudio);
  void setCaptureSession_CapturePhotoOutput_Visualizer();
  void setCaptureSession_VisualizerPIP();
  void setCaptureSession_DeviceInput_VisualizerPIP(const platform::media::CaptureDevicePtr& withVideo);
  void setCaptureSession_DataOutput_VisualizerPIP();
  void setCaptureSession_CapturePhotoOutput_VisualizerPIP();

  // The sample-buffer delegate of the three data outputs. Samples go to handler, on the
  // output's queue; the frame path installs its callback there once, before the first session
  // starts (tell the outputs apart by the queue each delivers on, sampleSourceOf, not by the
  // output fields, which the main thread replaces). Without a handler samples are dropped.
  struct SampleBufferForwarder final : platform::media::SampleBufferDelegate {
    std::function<void(platform::media::CaptureOutput&, const std::shared_ptr<platform::media::SampleBuffer>&)>
        handler;
    void captureOutput(platform::media::CaptureOutput& output,
                       const std::shared_ptr<platform::media::SampleBuffer>& sampleBuffer) override {
      if (handler) handler(output, sampleBuffer);
    }
  };
  SampleBufferForwarder m_SampleBufferDelegate;
  // Installs the frame path's handler of m_SampleBufferDelegate; main thread, before any session starts.
  void setSampleBufferHandler(decltype(SampleBufferForwarder::handler) handler) {
    m_SampleBufferDelegate.handler = std::move(handler);
  }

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

  // ---- What the frame paths ask, on their queues: which output a sample came from, where its
  // render task goes (null before initializeDispatchQueue) ----
  // The main thread replaces the output objects during a camera or format change; the queue an
  // output delivers on is made once, so it tells the outputs apart without reading those fields.
  enum class SampleSource { None, MainVideo, MainAudio, PipVideo };
  SampleSource sampleSourceOf(const platform::SerialQueue* deliveringQueue) const {
    if (!deliveringQueue) return SampleSource::None;
    if (deliveringQueue == m_VideoDataOutputQueue_Visualizer.get()) return SampleSource::MainVideo;
    if (deliveringQueue == m_AudioDataOutputQueue_Visualizer.get()) return SampleSource::MainAudio;
    if (deliveringQueue == m_VideoDataOutputQueue_VisualizerPIP.get()) return SampleSource::PipVideo;
    return SampleSource::None;
  }
  platform::SerialQueue* previewQueue_Visualizer() const { return m_PreviewRaw2NSImageQueue_Visualizer.get(); }
  platform::SerialQueue* previewQueue_VisualizerPIP() const { return m_PreviewRaw2NSImageQueue_VisualizerPIP.get(); }

  // The recorder a lost device ends or silences the movie of; set by the owner once, outliving
  // this controller.
  void setRecorder(MovieRecorder* recorder);

  // ---- Device search: the opener and waiting threads' bodies; the opener's step on the main thread ----
  void threadFunc_FindDevices();
  void func_EnterFindDevices();
  void threadFunc_WaitingFinish_FindDevices();
  // Clears the search-finished flag and starts the opener thread, then the waiting thread.
  void startFindDevicesThreads();

  // ---- Capture start and camera set-up, on the main thread ----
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
  // The session to stop is the one taken when the task was queued: a capture start on the main
  // thread may replace the stored one before the task runs.
  void func_StopRunning_Visualizer(const platform::media::CaptureSessionPtr& session);
  void func_StopRunning_VisualizerPIP(const platform::media::CaptureSessionPtr& session);
  // The PIP button's switch, main thread: queues the start (with the selected PIP format) or the
  // stop of the PIP session on its queue and returns at once; isVisualizerPIP_ON follows there.
  void switchVisualizerPIP(bool on);

  // ---- Camera and format changes: the notify_ handlers run on the poster's thread and hand the
  // work (func_) to the main thread ----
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
  // The main camera went between the search that found it and capture start, so the session
  // holds no input of it and no session will ever report it lost: the same recovery as a
  // disconnect. Main thread, from capture start.
  void func_CameraGoneBeforeStart();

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
  // The recovery of an unplugged device; the caller holds the lock that lets only the first
  // report of a loss start it.
  void goBackToFindDevicesLocked(LostDevice lost);
  // Which input of the failed session was lost, by the session's report and its error.
  LostDevice lostDeviceOf(const platform::Notification& notification, const platform::media::CaptureError& error) const;
  // The cameras the last finished detection pass listed, told to the recording's loss while the
  // search goes on; waiting thread.
  void tellListedCameras();

  QWidget& m_MainView;
  CaptureHost& m_Host;
  MovieRecorder* m_Recorder = nullptr;
  std::unique_ptr<RecordingDeviceLoss> m_RecordingLoss;  // made with the recorder
  platform::ThreadSet m_SearchThreads;
};
