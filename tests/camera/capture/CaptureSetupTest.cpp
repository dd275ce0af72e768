/*
 * Checks the steps that build the capture sessions directly, without the device search. A test
 * makes a session, adds device inputs, data outputs and the photo output, and then compares counts
 * and fields or starts the session. The delegate's handler records each sample in Received under
 * its mutex and signals the waiting test. That wait blocks the main thread, so samples have to
 * reach the handler without the event loop running.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/capture/CaptureFlowFixture.h"
#include "platform/media/DeviceBackend.h"
#include "platform/media/FourCC.h"
#include "platform/media/simulated/SimulatedDevices.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

// Samples the forwarder hands on, with whether each came on the expected queue.
struct Received {
  // Guards all the fields below: the handler can run on three data queues at the same time.
  std::mutex mutex;
  std::condition_variable changed;
  int video = 0, audio = 0, pip = 0;
  // Once set it stays set, so one check at the end covers every sample received so far.
  bool wrongQueue = false;
  int lastWidth = 0;

  // Gives false if the condition still fails after 60 seconds, and returns at once if it already
  // holds. The condition is evaluated with the mutex held, so it reads the fields directly and
  // must not lock the mutex again.
  bool waitUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), done);
  }
};

class CaptureSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    selectDeviceBackend(DeviceBackend::Simulated);
    simulated::resetSimulatedDevices();
    // TearDown stops the sessions but leaves the fields set, so the previous test's sessions are
    // dropped here.
    view.capture().m_CaptureSession_Visualizer = nullptr;
    view.capture().m_CaptureSession_VisualizerPIP = nullptr;
    view.capture().m_SampleBufferDelegate.handler = [this](CaptureOutput& output,
                                                 const std::shared_ptr<SampleBuffer>& sample) {
      std::lock_guard lock(received.mutex);
      // Samples are told apart by their output object, which leaves the queue free to be checked
      // on its own. A sample from an output that has since been replaced matches no branch and is
      // not counted.
      if (&output == view.capture().m_VideoDataOutput_Visualizer.get()) {
        ++received.video;
        received.lastWidth = sample->imageBuffer()->width();
        if (!view.capture().m_VideoDataOutputQueue_Visualizer->isCurrent()) received.wrongQueue = true;
      } else if (&output == view.capture().m_AudioDataOutput_Visualizer.get()) {
        ++received.audio;
        if (!view.capture().m_AudioDataOutputQueue_Visualizer->isCurrent()) received.wrongQueue = true;
      } else if (&output == view.capture().m_VideoDataOutput_VisualizerPIP.get()) {
        ++received.pip;
        if (!view.capture().m_VideoDataOutputQueue_VisualizerPIP->isCurrent()) received.wrongQueue = true;
      }
      received.changed.notify_all();
    };
  }
  void TearDown() override {
    if (view.capture().m_CaptureSession_Visualizer) view.capture().m_CaptureSession_Visualizer->stopRunning();
    if (view.capture().m_CaptureSession_VisualizerPIP) view.capture().m_CaptureSession_VisualizerPIP->stopRunning();
    // Stopped sessions hand over nothing more, but samples handed over before may still wait on
    // the data queues: they run (and reach the handler) before the handler goes.
    for (const auto& queue : {view.capture().m_VideoDataOutputQueue_Visualizer,
                              view.capture().m_AudioDataOutputQueue_Visualizer,
                              view.capture().m_VideoDataOutputQueue_VisualizerPIP})
      queue->sync([] {});
    view.capture().m_SampleBufferDelegate.handler = nullptr;
  }

  // Needs a session made beforehand. Both devices are passed whatever the flags say, so the flags
  // alone decide what is added; the photo output is asked for in every case.
  void buildMain(bool hasVideo, bool hasAudio) {
    view.capture().setCaptureSession_DeviceInput_Visualizer(hasVideo, simulated::simulatedDevice(SimulatedDevice::DocumentCamera),
                                                  hasAudio, simulated::simulatedDevice(SimulatedDevice::Microphone));
    view.capture().setCaptureSession_DataOutput_Visualizer_hasVideo(hasVideo, hasAudio);
    view.capture().setCaptureSession_CapturePhotoOutput_Visualizer();
  }

  MainViewController& view = sharedMainView();
  Received received;
};

}  // namespace

TEST_F(CaptureSetup, MakesTheEightNamedSerialQueues) {
  const std::pair<std::shared_ptr<platform::SerialQueue>, const char*> queues[] = {
      {view.capture().m_CaptureSessionQueue_Visualizer, "CaptureSessionQueue_Visualizer"},
      {view.capture().m_VideoDataOutputQueue_Visualizer, "VideoDataOutputQueue_Visualizer"},
      {view.capture().m_AudioDataOutputQueue_Visualizer, "AudioDataOutputQueue_Visualizer"},
      {view.capture().m_PreviewRaw2NSImageQueue_Visualizer, "PreviewRaw2NSImageQueue_Visualizer"},
      {view.capture().m_CaptureSessionQueue_VisualizerPIP, "CaptureSessionQueue_VisualizerPIP"},
      {view.capture().m_VideoDataOutputQueue_VisualizerPIP, "VideoDataOutputQueue_VisualizerPIP"},
      {view.capture().m_PreviewRaw2NSImageQueue_VisualizerPIP, "PreviewRaw2NSImageQueue_VisualizerPIP"},
      {view.capture().m_WritingQueue, "AssetWriterQueue"},
  };
  for (const auto& [queue, name] : queues) {
    // Ends the test on a null queue before its name is read.
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->name(), name);
  }
}

TEST_F(CaptureSetup, TheMainSessionGetsWhatTheFlagsAsk) {
  struct Case {
    bool hasVideo, hasAudio;
    std::size_t inputs, outputs;
  };
  // The photo output counts in each case. With both flags set there are camera and microphone as
  // inputs, and video, audio and photo as outputs: 2 and 3. With video only it is 1 and 2, and
  // with neither only the photo output remains: 0 and 1.
  for (const Case c : {Case{true, true, 2, 3}, Case{true, false, 1, 2}, Case{false, false, 0, 1}}) {
    // Each case gets a new session, but the view's fields carry over. The first case fills the
    // audio fields, so the null checks of the second also show that a rebuild without audio clears
    // them.
    view.capture().setCaptureSession_Visualizer();
    buildMain(c.hasVideo, c.hasAudio);
    EXPECT_EQ(view.capture().m_CaptureSession_Visualizer->inputs().size(), c.inputs);
    EXPECT_EQ(view.capture().m_CaptureSession_Visualizer->outputs().size(), c.outputs);
    EXPECT_EQ(bool(view.capture().m_VideoDataOutput_Visualizer), c.hasVideo);
    EXPECT_EQ(bool(view.capture().m_AudioDeviceInput_Visualizer), c.hasAudio);
    EXPECT_EQ(bool(view.capture().m_AudioDataOutput_Visualizer), c.hasAudio);
    EXPECT_TRUE(view.capture().m_CapturePhotoOutput_Visualizer);
  }
}

TEST_F(CaptureSetup, RepeatedStepsReplaceInsteadOfAdding) {
  view.capture().setCaptureSession_Visualizer();
  buildMain(true, true);
  // Holding the old output keeps it alive, so a new one cannot reuse its address and pass for it
  // in the comparison below.
  const auto firstVideoOutput = view.capture().m_VideoDataOutput_Visualizer;
  buildMain(true, true);
  const auto outputs = view.capture().m_CaptureSession_Visualizer->outputs();
  EXPECT_EQ(view.capture().m_CaptureSession_Visualizer->inputs().size(), 2u);
  EXPECT_EQ(outputs.size(), 3u);
  // The size alone would also fit if the first output had been kept; this shows that a new one
  // took its place.
  EXPECT_EQ(std::count(outputs.begin(), outputs.end(), firstVideoOutput), 0);
}

TEST_F(CaptureSetup, TheRunningMainSessionDeliversFramesAndSoundOnTheirQueues) {
  auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  // The format is set between lock and unlock and before the session is built. The width of 640
  // expected at the end comes from it.
  ASSERT_TRUE(camera->lockForConfiguration());
  ASSERT_TRUE(camera->setActiveFormat(camera->formats().at(0)));  // 640x360
  camera->unlockForConfiguration();
  view.capture().setCaptureSession_Visualizer();
  buildMain(true, true);
  // Runs on the session's own queue, and sync returns only after startRunning has, so the wait
  // below begins with a started session.
  view.capture().m_CaptureSessionQueue_Visualizer->sync([&] { view.capture().m_CaptureSession_Visualizer->startRunning(); });
  EXPECT_TRUE(received.waitUntil([&] { return received.video >= 2 && received.audio >= 2; }));
  // The session is still running, so the handler may be writing these fields now.
  std::lock_guard lock(received.mutex);
  EXPECT_FALSE(received.wrongQueue);
  EXPECT_EQ(received.lastWidth, 640);
}

TEST_F(CaptureSetup, ThePipSessionHasOneCameraAndItsOwnQueue) {
  view.capture().setCaptureSession_VisualizerPIP();
  view.capture().setCaptureSession_DeviceInput_VisualizerPIP(simulated::simulatedDevice(SimulatedDevice::Webcam));
  view.capture().setCaptureSession_DataOutput_VisualizerPIP();
  view.capture().setCaptureSession_CapturePhotoOutput_VisualizerPIP();
  // Sets the same input a second time: the count must stay at 1. The two outputs are the data
  // output and the photo output.
  view.capture().setCaptureSession_DeviceInput_VisualizerPIP(simulated::simulatedDevice(SimulatedDevice::Webcam));
  EXPECT_EQ(view.capture().m_CaptureSession_VisualizerPIP->inputs().size(), 1u);
  EXPECT_EQ(view.capture().m_CaptureSession_VisualizerPIP->outputs().size(), 2u);
  view.capture().m_CaptureSession_VisualizerPIP->startRunning();
  EXPECT_TRUE(received.waitUntil([&] { return received.pip >= 2; }));
  std::lock_guard lock(received.mutex);
  EXPECT_FALSE(received.wrongQueue);
}
