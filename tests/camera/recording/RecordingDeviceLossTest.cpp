// What a device lost during a recording does to it, decided by which device went and by what
// the device search finds afterwards.
#include "camera/recording/RecordingDeviceLoss.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "camera/recording/MovieRecorder.h"
#include "platform/foundation/LocalizedStrings.h"
#include "support/EventLoop.h"

namespace {

// Starts a real MovieRecorder recording for each test, hands a RecordingDeviceLoss the loss of one
// device, and then plays the device search by calling camerasListed and searchEnded by hand. The
// table gives the loss, the search results and the expected outcome, and one test body reads that
// outcome from the recording and from the messages the fixture collected. A last test without a
// table row checks that a loss arriving after Stop is ignored.
const std::string kCamera = "0x01100000abcd1234";
const std::string kMicrophone = "Tarvel Glintframe 830 Microphone";

struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and made only of
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  LostDevice lost;
  // What the search tells afterwards.
  std::function<void(RecordingDeviceLoss&)> search;
  // Empty means that the recording must still be running after the search.
  std::optional<RecordingEnd> recordingEnds;  // and how, when it does
  bool microphoneSilent;                      // the recording goes on silent, and the user is told
};

// GoogleTest finds this through the namespace of Case and prints the name in failure reports
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RecordingDeviceLossTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const std::string home = std::getenv("HOME");
    recorder = std::make_unique<MovieRecorder>(MovieRecorder::Dependencies{
        .lock = lock,
        .writeState = writeState,
        .writingQueue = queue,
        .strRecordingTempMOVFilePath = home + "/movie.mov",
        .strRecordingTempMP4FilePath = home + "/movie.mp4",
        .currentRequest = [] { return RecordingRequest{640, 480, false, 0, 1, 0, true, true}; },
        .outputVideoFile = [home](int) { return promiseCaptureFile(home + "/Rec.mp4"); },
        .tellUser = [this](const std::string& message, const std::string&) { told.push_back(message); },
    });
    // When this fails, GoogleTest skips the test body but still runs TearDown, which is why
    // TearDown checks for a null recording.
    ASSERT_TRUE(recorder->Button_Record_click());
  }
  void TearDown() override {
    // An end that was requested is waited for before the recorder goes, so the next test doesn't
    // start while this movie is still being finished.
    if (auto recording = recorder->currentRecording(); recording && recording->finishRequested)
      EXPECT_TRUE(runEventLoopUntil([&] { return recording->isFinished.load(); }));
    recorder.reset();
  }

  // A mutex can't be copied, so the recorder works with this very one. It and the message list are
  // declared before the recorder and therefore outlive it.
  std::recursive_mutex lock;
  std::atomic<int> writeState{MovieRecorder::WriteState_Idle};
  std::shared_ptr<platform::SerialQueue> queue = std::make_shared<platform::SerialQueue>("AssetWriterQueue");
  std::vector<std::string> told;
  std::unique_ptr<MovieRecorder> recorder;
};

}  // namespace

TEST_P(RecordingDeviceLossTest, TheRecordingEndsGoesOnSilentOrIsLeftAlone) {
  RecordingDeviceLoss loss(*recorder);
  // Taken before the loss, so the checks look at the recording that was running when the device
  // went.
  const auto recording = recorder->currentRecording();
  loss.deviceLost(GetParam().lost, kCamera, kMicrophone);
  if (GetParam().search) GetParam().search(loss);
  // Runs what the loss has posted before anything is checked, so that an end or a message
  // delivered as an event counts.
  EXPECT_TRUE(runPostedEvents());

  EXPECT_EQ(recording->finishRequested.load(), GetParam().recordingEnds.has_value());
  if (GetParam().recordingEnds) {
    EXPECT_EQ(recording->endReason, *GetParam().recordingEnds);
  }
  EXPECT_EQ(recording->microphoneLost.load(), GetParam().microphoneSilent);
  const bool toldOfTheMicrophone =
      std::find(told.begin(), told.end(), platform::localizedString("Recording_MicrophoneLost")) != told.end();
  EXPECT_EQ(toldOfTheMicrophone, GetParam().microphoneSilent);
}

// Losing the microphone decides nothing by itself: the row with no search expects no change. What
// the search lists decides, so a list without the camera ends the recording as CameraLost, a list
// with both devices leaves it alone, and a stalled camera ends it even though the search still
// finds it.
INSTANTIATE_TEST_SUITE_P(
    Losses, RecordingDeviceLossTest,
    ::testing::Values(
        Case{"TheDocumentCamera", LostDevice::DocumentCamera, nullptr, RecordingEnd::CameraLost, false},
        Case{"TheDocumentCameraStalled", LostDevice::StalledDocumentCamera,
             [](RecordingDeviceLoss& l) { l.searchEnded({kCamera}, {kMicrophone}); }, RecordingEnd::CameraStalled, false},
        Case{"ThePipCamera", LostDevice::PipCamera,
             [](RecordingDeviceLoss& l) { l.searchEnded({kCamera}, {kMicrophone}); }, std::nullopt, false},
        Case{"TheMicrophoneWhileTheSearchFindsTheCamera", LostDevice::Microphone,
             [](RecordingDeviceLoss& l) {
               // The camera is still listed, so only the microphone is gone. The empty microphone
               // list at the end of the search then turns the recording silent.
               l.camerasListed({kCamera});
               l.searchEnded({kCamera}, {});
             },
             std::nullopt, true},
        Case{"TheMicrophoneThenAPassWithoutTheCamera", LostDevice::Microphone,
             [](RecordingDeviceLoss& l) { l.camerasListed({"0x02200000abcd1234"}); }, RecordingEnd::CameraLost, false},
        Case{"TheMicrophoneThenCloseWithoutACamera", LostDevice::Microphone,
             [](RecordingDeviceLoss& l) { l.searchEnded({}, {}); }, RecordingEnd::CameraLost, false},
        Case{"TheMicrophoneThatIsBackWhenTheSearchEnds", LostDevice::Microphone,
             [](RecordingDeviceLoss& l) { l.searchEnded({kCamera}, {kMicrophone}); }, std::nullopt, false},
        Case{"TheMicrophoneBeforeAnySearchPass", LostDevice::Microphone, nullptr, std::nullopt, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Runs once without a parameter, so neither this body nor the fixture's SetUp and TearDown may
// call GetParam().
TEST_F(RecordingDeviceLossTest, ALossAfterStopChangesNothing) {
  RecordingDeviceLoss loss(*recorder);
  const auto recording = recorder->currentRecording();
  recorder->Button_StopRecord_click();
  loss.deviceLost(LostDevice::Microphone, kCamera, kMicrophone);
  // Without the Stop before it, this empty search would end the recording as CameraLost, as a row
  // of the table shows.
  loss.searchEnded({}, {});
  loss.deviceLost(LostDevice::DocumentCamera, kCamera, kMicrophone);
  EXPECT_EQ(recording->endReason, RecordingEnd::Stop);
  EXPECT_FALSE(recording->microphoneLost);
}
