#include "camera/naming/CaptureCopyNote.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "platform/foundation/FileManager.h"

namespace {

std::string home() { return std::getenv("HOME"); }

// An empty file a reservation note names, somewhere under the home folder, and whether the next
// start removes it.
struct NamedEmptyFile {
  const char* where;
  const char* path;
  bool removed;
};
void PrintTo(const NamedEmptyFile& file, std::ostream* out) { *out << file.path; }

// Captures are named directly in the output folder: an empty file in a folder below it, or in one
// whose name merely begins with the output folder's, is someone else's.
const NamedEmptyFile kNamedEmptyFiles[] = {
    {"DirectlyInTheOutputFolder", "/Documents/Rec0000.mp4", true},
    {"InAFolderInsideTheOutputFolder", "/Documents/Lesson/Rec0000.mp4", false},
    {"InAFolderWhoseNameBeginsWithTheOutputFolders", "/Documents2/Rec0000.mp4", false},
};

class CaptureCopyNoteReservation : public ::testing::TestWithParam<NamedEmptyFile> {};

}  // namespace

TEST_P(CaptureCopyNoteReservation, ALeftNoteRemovesOnlyAnEmptyFileDirectlyInAFolderWhereCapturesAreNamed) {
  const std::string temp = home() + "/Temp", output = home() + "/Documents", named = home() + GetParam().path;
  ASSERT_TRUE(platform::createDirectories(temp));
  ASSERT_TRUE(platform::createDirectories(platform::folderOf(named)));
  ASSERT_TRUE(platform::createEmptyFile(named));
  const std::string capture = temp + "/movie.mp4";
  ASSERT_TRUE(platform::writeFileAtomically(capture, "movie bytes"));
  ASSERT_TRUE(writeReservationNote(capture, named));

  const LeftReservation left = releaseLeftReservation(capture, {output, temp + "/Kept"});

  EXPECT_EQ(left.error, 0) << left.failedOn;
  EXPECT_EQ(left.reserved, named);
  const bool stays = platform::pathKind(named) == platform::PathKind::File;
  EXPECT_NE(stays, GetParam().removed) << named << (stays ? " stayed" : " was removed");
}

INSTANTIATE_TEST_SUITE_P(Places, CaptureCopyNoteReservation, ::testing::ValuesIn(kNamedEmptyFiles),
                         [](const auto& info) { return std::string(info.param.where); });
