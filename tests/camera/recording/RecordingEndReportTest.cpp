// What the user is told when a recording ends by itself: the words name what happened to the
// camera, and where the movie is.
#include "camera/recording/RecordingEndReport.h"

#include <gtest/gtest.h>

namespace {

// Fills in RecordingEndFacts by hand, passes them to recordingEndMessage and compares both parts
// of the returned UserMessage with the expected words. No recorder runs here. The first table
// covers movies that were kept, in the output folder or in the temporary one, and the second
// covers recordings of which nothing was kept. The expected sentences are written out in full, so
// a change of wording in the message makes its row fail.
struct Case {
  const char* name;
  RecordingEnd reason;
  bool savedInOutputFolder;
  std::string message;
  std::string informative;
};

// Makes a failure report show the row's name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RecordingEndReport : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(RecordingEndReport, TheWordsNameWhatEndedTheRecordingAndWhereTheMovieIs) {
  RecordingEndFacts facts;
  facts.reason = GetParam().reason;
  facts.hadPicture = true;
  facts.savedInOutputFolder = GetParam().savedInOutputFolder;
  // The path follows the flag: a saved movie is named under Documents, a movie that could not be
  // copied under Public/Temp, and the expected text must quote the matching one.
  facts.savedPath = GetParam().savedInOutputFolder ? "/home/u/Documents/Rec_0001.mp4" : "/home/u/Public/Temp/Rec_0001.mp4";
  // Set for saved movies too. Their expected text doesn't mention it, so those rows also show that
  // the cause is left out when the movie reached the output folder.
  facts.copyCause = "there is no space left on the disk of /home/u/Documents";
  const std::optional<UserMessage> told = recordingEndMessage(facts);
  // Stops the test here when there is no message, because the next lines dereference it.
  ASSERT_TRUE(told);
  EXPECT_EQ(told->message, GetParam().message);
  EXPECT_EQ(told->informative, GetParam().informative);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RecordingEndReport,
    ::testing::Values(
        Case{"AnUnplug", RecordingEnd::CameraLost, true,
             "The recording ended because the document camera was disconnected.",
             "The movie is saved as /home/u/Documents/Rec_0001.mp4."},
        Case{"AStall", RecordingEnd::CameraStalled, true,
             "The recording ended because the document camera stopped sending pictures.",
             "The movie is saved as /home/u/Documents/Rec_0001.mp4."},
        Case{"AStallWithTheMovieKeptElsewhere", RecordingEnd::CameraStalled, false,
             "The recording ended because the document camera stopped sending pictures.",
             "It could not be saved in the output folder because there is no space left on the disk of "
             "/home/u/Documents. It is kept at /home/u/Public/Temp/Rec_0001.mp4 and moved into the output folder the "
             "next time Visualizer starts."}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What the user is told when nothing of the recording could be kept: that nothing could be
// saved, and why, once; never that a movie is kept somewhere.
namespace {

// One row per mix of end reason and causes. Both causes can be given at once, and the expected
// message shows which of them is used and in which of its two parts.
struct NothingSavedCase {
  const char* name;
  RecordingEnd reason;
  bool hadPicture;          // a picture reached the movie
  std::string writerCause;  // why the writer failed, when it did
  std::string copyCause;    // why the movie could not be given a name or a place
  // Empty means that the user must not be told anything.
  std::optional<UserMessage> told;
};

void PrintTo(const NothingSavedCase& c, std::ostream* out) { *out << c.name; }

// A fixture of its own, because a TestWithParam class takes a single parameter type and these rows
// carry other fields than Case.
class RecordingEndReportNothingSaved : public ::testing::TestWithParam<NothingSavedCase> {};

// Causes start in lower case and have no full stop, because they are placed inside a sentence:
// "Nothing could be saved because " comes before and "." after.
const std::string kDiskFailed = "the disk of /home/u/Public/Temp could not be read or written";
const std::string kTempGone = "a part of /home/u/Public/Temp is not a folder";

}  // namespace

TEST_P(RecordingEndReportNothingSaved, SaysNothingCouldBeSavedAndWhyOnce) {
  // savedInOutputFolder and savedPath are left as RecordingEndFacts initialises them, so no place
  // of a movie is given to the message.
  RecordingEndFacts facts;
  facts.reason = GetParam().reason;
  facts.hadPicture = GetParam().hadPicture;
  facts.writerCause = GetParam().writerCause;
  facts.copyCause = GetParam().copyCause;
  const std::optional<UserMessage> told = recordingEndMessage(facts);
  // Both must be present or both absent. After this, looking at one of them is enough to know that
  // the other can be dereferenced.
  ASSERT_EQ(told.has_value(), GetParam().told.has_value());
  if (!told) return;
  EXPECT_EQ(told->message, GetParam().told->message);
  EXPECT_EQ(told->informative, GetParam().told->informative);
}

// Each cause appears at most once. With WriterFailed the writer's cause is already in the message,
// so the second part says only "Nothing could be saved." or gives the copy cause. With CameraLost
// the message names the camera, so the writer's cause moves to the second part. A Quit stays
// silent even though the writer failed.
INSTANTIATE_TEST_SUITE_P(
    Ends, RecordingEndReportNothingSaved,
    ::testing::Values(
        NothingSavedCase{"AStopBeforeAnyPictureCame", RecordingEnd::Stop, false, "", "",
                         UserMessage{"Nothing was recorded", "No picture came from the camera between Record and Stop."}},
        NothingSavedCase{"AWriterThatFailedBeforeAnyPictureReachedTheMovie", RecordingEnd::WriterFailed, false,
                         kDiskFailed, "",
                         UserMessage{"The recording ended because the movie could not be written: " + kDiskFailed + ".",
                                     "Nothing could be saved."}},
        NothingSavedCase{"AnUnplugAfterTheWriterLostEveryPicture", RecordingEnd::CameraLost, false, kDiskFailed, "",
                         UserMessage{"The recording ended because the document camera was disconnected.",
                                     "Nothing could be saved because " + kDiskFailed + "."}},
        NothingSavedCase{"AStopWhoseMovieCouldNotBeNamedAgain", RecordingEnd::Stop, true, "", kTempGone,
                         UserMessage{"The movie could not be saved in the output folder.",
                                     "Nothing could be saved because " + kTempGone + "."}},
        NothingSavedCase{"AWriterFailureWhoseMovieCouldNotBeNamedAgain", RecordingEnd::WriterFailed, true, kDiskFailed,
                         kTempGone,
                         UserMessage{"The recording ended because the movie could not be written: " + kDiskFailed + ".",
                                     "Nothing could be saved because " + kTempGone + "."}},
        NothingSavedCase{"AQuit", RecordingEnd::Quit, false, kDiskFailed, "", std::nullopt}),
    [](const ::testing::TestParamInfo<NothingSavedCase>& info) { return std::string(info.param.name); });
