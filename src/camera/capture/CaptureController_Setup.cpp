// The capture queues and the set-up of the main and PIP capture sessions.
#include "camera/capture/CaptureController.h"
#include "platform/media/FourCC.h"

using namespace platform::media;

namespace {

// Removes a stored input or output from the session and clears the field.
template <class Input>
void dropInput(const CaptureSessionPtr& session, std::shared_ptr<Input>& field) {
  // The session is asked first, while the field still names the input. With no session or an empty
  // field nothing is removed, and the field ends up empty either way.
  if (field && session) session->removeInput(field);
  field.reset();
}

template <class Output>
void dropOutput(const CaptureSessionPtr& session, std::shared_ptr<Output>& field) {
  // Same order as dropInput: remove from the session, then let go of the pointer.
  if (field && session) session->removeOutput(field);
  field.reset();
}

// An input for the device, stored even when the session cannot take it (as a platform
// input made for a busy device would be); missing when the device is gone.
CaptureDeviceInputPtr attachInput(const CaptureSessionPtr& session, const CaptureDevicePtr& device) {
  auto input = CaptureDeviceInput::deviceInputWithDevice(device);
  // A refused input is still returned, so a filled input field does not prove that the session
  // holds that input.
  if (input && session && session->canAddInput(input)) session->addInput(input);
  return input;
}

template <class Output>
void attachOutput(const CaptureSessionPtr& session, const std::shared_ptr<Output>& output) {
  // A refused output is skipped without a report. The callers have stored it in their field by
  // then, so the field stays filled even though the session delivers nothing to it.
  if (session && session->canAddOutput(output)) session->addOutput(output);
}

std::shared_ptr<VideoDataOutput> bgraVideoOutput(SampleBufferDelegate* delegate,
                                                 std::shared_ptr<platform::SerialQueue> queue) {
  auto output = VideoDataOutput::create();
  // When the delegate falls behind, late frames are dropped instead of piling up, so the picture
  // stays current at the cost of gaps.
  output->setAlwaysDiscardsLateVideoFrames(true);
  output->setPixelFormatType(kPixelFormatBGRA);
  // The delegate's callbacks run on this queue, one at a time and in order.
  output->setSampleBufferDelegate(delegate, std::move(queue));
  return output;
}

}  // namespace

// Has to run before the sessions are set up or recovered: the data outputs are handed these
// queues, and goBackToFindDevicesLocked posts to both session queues without checking them. Each
// queue is serial, so tasks for one session keep their order, while work on different queues can
// overlap.
void CaptureController::initializeDispatchQueue() {
  const auto make = [](const char* name) { return std::make_shared<platform::SerialQueue>(name); };
  m_CaptureSessionQueue_Visualizer = make("CaptureSessionQueue_Visualizer");
  m_VideoDataOutputQueue_Visualizer = make("VideoDataOutputQueue_Visualizer");
  m_AudioDataOutputQueue_Visualizer = make("AudioDataOutputQueue_Visualizer");
  m_PreviewRaw2NSImageQueue_Visualizer = make("PreviewRaw2NSImageQueue_Visualizer");
  m_CaptureSessionQueue_VisualizerPIP = make("CaptureSessionQueue_VisualizerPIP");
  m_VideoDataOutputQueue_VisualizerPIP = make("VideoDataOutputQueue_VisualizerPIP");
  m_PreviewRaw2NSImageQueue_VisualizerPIP = make("PreviewRaw2NSImageQueue_VisualizerPIP");
  m_WritingQueue = make("AssetWriterQueue");
}

void CaptureController::setCaptureSession_Visualizer() {
  // The earlier session is left as it is: capture start, the only caller, runs when no
  // session is running.
  m_CaptureSession_Visualizer = CaptureSession::create();
}

// Both old inputs leave before a new one is offered, so the session judges the new ones without
// them. A false flag leaves its field empty, and lostDeviceOf relies on that: with hasVideo true
// and hasAudio false the audio field is null, so a lost device is never reported as the
// microphone.
void CaptureController::setCaptureSession_DeviceInput_Visualizer(bool hasVideo,
                                                                  const CaptureDevicePtr& withVideo,
                                                                  bool hasAudio,
                                                                  const CaptureDevicePtr& withAudio) {
  const auto& session = m_CaptureSession_Visualizer;
  dropInput(session, m_VideoDeviceInput_Visualizer);
  dropInput(session, m_AudioDeviceInput_Visualizer);
  if (hasVideo) m_VideoDeviceInput_Visualizer = attachInput(session, withVideo);
  if (hasAudio) m_AudioDeviceInput_Visualizer = attachInput(session, withAudio);
}

// Rebuilds the outputs on each call, so an output whose flag is false is gone afterwards. Picture
// and sound go to the same delegate but on two queues, so its video and audio callbacks can run at
// the same moment.
void CaptureController::setCaptureSession_DataOutput_Visualizer_hasVideo(bool hasVideo, bool hasAudio) {
  const auto& session = m_CaptureSession_Visualizer;
  dropOutput(session, m_VideoDataOutput_Visualizer);
  dropOutput(session, m_AudioDataOutput_Visualizer);
  if (hasVideo) {
    m_VideoDataOutput_Visualizer = bgraVideoOutput(&m_SampleBufferDelegate, m_VideoDataOutputQueue_Visualizer);
    attachOutput(session, m_VideoDataOutput_Visualizer);
  }
  if (hasAudio) {
    m_AudioDataOutput_Visualizer = AudioDataOutput::create();
    m_AudioDataOutput_Visualizer->setSampleBufferDelegate(&m_SampleBufferDelegate,
                                                          m_AudioDataOutputQueue_Visualizer);
    attachOutput(session, m_AudioDataOutput_Visualizer);
  }
}

// Unlike the data outputs, the photo output depends on no flag and is made on each call.
void CaptureController::setCaptureSession_CapturePhotoOutput_Visualizer() {
  dropOutput(m_CaptureSession_Visualizer, m_CapturePhotoOutput_Visualizer);
  m_CapturePhotoOutput_Visualizer = PhotoOutput::create();
  attachOutput(m_CaptureSession_Visualizer, m_CapturePhotoOutput_Visualizer);
}

// Only the field is replaced. A stop task queued by goBackToFindDevicesLocked carries its own
// pointer to the earlier session and still stops that one, whereas the tasks of
// switchVisualizerPIP read the field when they run and act on the new session.
void CaptureController::setCaptureSession_VisualizerPIP() {
  m_CaptureSession_VisualizerPIP = CaptureSession::create();
}

// The PIP session takes a picture only, so there is no audio input here. When no input can be made
// for the device, the field stays empty.
void CaptureController::setCaptureSession_DeviceInput_VisualizerPIP(const CaptureDevicePtr& withVideo) {
  dropInput(m_CaptureSession_VisualizerPIP, m_VideoDeviceInput_VisualizerPIP);
  m_VideoDeviceInput_VisualizerPIP = attachInput(m_CaptureSession_VisualizerPIP, withVideo);
}

void CaptureController::setCaptureSession_DataOutput_VisualizerPIP() {
  dropOutput(m_CaptureSession_VisualizerPIP, m_VideoDataOutput_VisualizerPIP);
  // Shares the delegate with the main session but has its own queue, so PIP frames can arrive
  // while a main frame is being handled.
  m_VideoDataOutput_VisualizerPIP =
      bgraVideoOutput(&m_SampleBufferDelegate, m_VideoDataOutputQueue_VisualizerPIP);
  attachOutput(m_CaptureSession_VisualizerPIP, m_VideoDataOutput_VisualizerPIP);
}

void CaptureController::setCaptureSession_CapturePhotoOutput_VisualizerPIP() {
  dropOutput(m_CaptureSession_VisualizerPIP, m_CapturePhotoOutput_VisualizerPIP);
  m_CapturePhotoOutput_VisualizerPIP = PhotoOutput::create();
  attachOutput(m_CaptureSession_VisualizerPIP, m_CapturePhotoOutput_VisualizerPIP);
}
