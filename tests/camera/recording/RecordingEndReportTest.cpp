// What the user is told when a recording ends by itself: the words name what happened to the
// camera, and where the movie is.
#include "camera/recording/RecordingEndReport.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  RecordingEnd reason;
  bool savedInOutputFolder;
  std::string message;
  std::string informative;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RecordingEndReport : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(RecordingEndReport, TheWordsNameWhatEndedTheRecordingAndWhereTheMovieIs) {
  RecordingEndFacts facts;
  facts.reason = GetParam().reason;
  facts.hadPicture = true;
  facts.savedInOutputFolder = GetParam().savedInOutputFolder;
  facts.savedPath = GetParam().savedInOutputFolder ? "/home/u/Documents/Rec_0001.mp4" : "/home/u/Public/Temp/Rec_0001.mp4";
  facts.copyCause = "there is no space left on the disk of /home/u/Documents";
  const std::optional<UserMessage> told = recordingEndMessage(facts);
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
