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
};
