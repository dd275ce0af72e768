#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "support/DiskFaults.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct FileManagerFixture : ::testing::Test {
  std::string folder = homeFolder() + "/files";
  void SetUp() override { ASSERT_TRUE(createDirectories(folder)); }

  // A named pipe nobody reads or writes: opening it plainly would wait forever.
  std::string makePipe() {
    const std::string pipe = folder + "/pipe";
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    return pipe;
  }
};

}  // namespace

TEST_F(FileManagerFixture, PathKindFollowsLinksAndNamesWhatIsThere) {
  ASSERT_TRUE(writeFileAtomically(folder + "/file", "x"));
  fs::create_symlink("file", folder + "/link-to-file");
  fs::create_symlink("missing", folder + "/dangling");
  fs::create_symlink("loop", folder + "/loop");
  const struct {
    std::string path;
    PathKind kind;
  } cases[] = {
      {folder + "/file", PathKind::File},
      {folder, PathKind::Folder},
      {folder + "/nothing", PathKind::Missing},
      {folder + "/file/below-a-file", PathKind::Missing},
      {folder + "/link-to-file", PathKind::File},
      {folder + "/dangling", PathKind::Missing},
      {folder + "/loop", PathKind::Other},
      {makePipe(), PathKind::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(pathKind(c.path), c.kind) << c.path;
}

TEST_F(FileManagerFixture, ReadingOrAppendingSomethingThatIsNotARegularFileFailsAtOnce) {
  const std::string pipe = makePipe();
  EXPECT_FALSE(readFile(pipe));
  EXPECT_FALSE(appendToExistingFile(pipe, "text"));
  EXPECT_FALSE(readFile(folder));
  EXPECT_FALSE(appendToExistingFile(folder, "text"));
  EXPECT_EQ(pathKind(pipe), PathKind::Other);
}

TEST_F(FileManagerFixture, AtomicWriteFollowsAChainOfLinksToItsFile) {
  ASSERT_TRUE(createDirectories(folder + "/deep"));
  ASSERT_TRUE(writeFileAtomically(folder + "/deep/target", "old"));
  fs::create_symlink(folder + "/deep/target", folder + "/absolute");  // absolute target
  fs::create_symlink("absolute", folder + "/relative");               // relative, to a link
  ASSERT_TRUE(writeFileAtomically(folder + "/relative", "new"));
  EXPECT_TRUE(fs::is_symlink(folder + "/relative"));
  EXPECT_TRUE(fs::is_symlink(folder + "/absolute"));
  EXPECT_EQ(readFile(folder + "/deep/target"), "new");
  // No temporary file is left beside either the link or the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/deep"), fs::directory_iterator()), 1);
}

TEST_F(FileManagerFixture, AtomicWriteToALoopOfLinksOrOntoAFolderWritesNothing) {
  fs::create_symlink("b", folder + "/a");
  fs::create_symlink("a", folder + "/b");
  EXPECT_FALSE(writeFileAtomically(folder + "/a", "text"));
  ASSERT_TRUE(createDirectories(folder + "/taken"));
  EXPECT_FALSE(writeFileAtomically(folder + "/taken", "text"));
  EXPECT_TRUE(fs::is_directory(folder + "/taken"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

namespace {

class RenameWithoutReplacing : public FileManagerFixture, public ::testing::WithParamInterface<RenameRefusal> {};

std::vector<RenameRefusal> fileSystems() {
  std::vector<RenameRefusal> all{{"OffersBoth", 0, 0}, {"OffersOnlyLinks", EINVAL, 0}};
  for (const RenameRefusal& neither : fileSystemsOfferingNeither()) all.push_back(neither);
  return all;
}

}  // namespace

TEST_P(RenameWithoutReplacing, GivesTheNameWhenItIsFreeAndNeverReplacesAFile) {
  const RefusedRenames refused(GetParam());
  ASSERT_TRUE(writeFileAtomically(folder + "/a", "a"));
  ASSERT_TRUE(writeFileAtomically(folder + "/b", "b"));
  ASSERT_TRUE(writeFileAtomically(folder + "/taken", "the user's"));
  EXPECT_EQ(renameWithoutReplacing(folder + "/a", folder + "/free"), RenameResult::Renamed);
  EXPECT_EQ(renameWithoutReplacing(folder + "/b", folder + "/taken"), RenameResult::NameTaken);
  // A link that leads nowhere is a name taken too.
  fs::create_symlink("nowhere", folder + "/dangling");
  EXPECT_EQ(renameWithoutReplacing(folder + "/b", folder + "/dangling"), RenameResult::NameTaken);
  // An empty file, as another computer saving into a shared folder reserves a name, and a link to
  // one: no reservation of ours, however much they look like one.
  ASSERT_TRUE(createEmptyFile(folder + "/reserved"));
  fs::create_symlink("reserved", folder + "/link to reserved");
  struct stat before {};
  ASSERT_EQ(::lstat((folder + "/reserved").c_str(), &before), 0);
  EXPECT_EQ(renameWithoutReplacing(folder + "/b", folder + "/reserved"), RenameResult::NameTaken);
  EXPECT_EQ(renameWithoutReplacing(folder + "/b", folder + "/link to reserved"), RenameResult::NameTaken);
  struct stat after {};
  ASSERT_EQ(::lstat((folder + "/reserved").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, 0);
  EXPECT_TRUE(isSymbolicLink(folder + "/link to reserved"));
  EXPECT_EQ(readFile(folder + "/free"), "a");
  EXPECT_EQ(readFile(folder + "/b"), "b");
  EXPECT_EQ(readFile(folder + "/taken"), "the user's");
  EXPECT_FALSE(fileExists(folder + "/a"));
}

// A caller is told a name just before it is reserved, and only where one is: the empty file a
// program killed before its rename leaves can then be found. A note that cannot be made reserves
// nothing.
TEST_P(RenameWithoutReplacing, TheNoteOfAReservationComesBeforeItAndOnlyWhereOneIsMade) {
  const RefusedRenames refused(GetParam());
  const bool reserves = GetParam().rename != 0 && GetParam().link != 0;
  ASSERT_TRUE(writeFileAtomically(folder + "/a", "a"));
  std::vector<std::string> noted;
  EXPECT_EQ(renameWithoutReplacing(folder + "/a", folder + "/free",
                                   [&](const std::string& name) {
                                     noted.push_back(name);
                                     EXPECT_EQ(pathKind(name), PathKind::Missing);
                                     return true;
                                   }),
            RenameResult::Renamed);
  EXPECT_EQ(noted, reserves ? std::vector<std::string>{folder + "/free"} : std::vector<std::string>{});
  if (!reserves) return;
  EXPECT_EQ(renameWithoutReplacing(folder + "/free", folder + "/other",
                                   [](const std::string&) {
                                     errno = ENOSPC;
                                     return false;
                                   }),
            RenameResult::Failed);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(readFile(folder + "/free"), "a");
  EXPECT_EQ(pathKind(folder + "/other"), PathKind::Missing);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RenameWithoutReplacing, ::testing::ValuesIn(fileSystems()),
                         [](const auto& info) { return std::string(info.param.fileSystem); });

TEST_F(FileManagerFixture, ARenameRefusedForAnotherReasonFailsWithItAndMovesNothing) {
  ASSERT_TRUE(writeFileAtomically(folder + "/a", "a"));
  // The rename itself not allowed; a link refused for a reason of its own.
  for (const auto& [refusal, reported] :
       {std::pair{RenameRefusal{"NotAllowed", EACCES, 0}, EACCES}, std::pair{RenameRefusal{"TooManyLinks", EINVAL, EMLINK}, EMLINK}}) {
    const RefusedRenames refused(refusal);
    EXPECT_EQ(renameWithoutReplacing(folder + "/a", folder + "/free"), RenameResult::Failed) << refusal.fileSystem;
    EXPECT_EQ(errno, reported) << refusal.fileSystem;
  }
  EXPECT_EQ(readFile(folder + "/a"), "a");
  EXPECT_FALSE(fileExists(folder + "/free"));
}

namespace {

// What another program does under a name while it is free for a moment, as a second computer
// saving into the same shared folder does.
struct OtherProgram {
  const char* does;
  std::function<void(const std::string& name)> act;
  bool leavesItsFile;
};

void saveByRenaming(const std::string& name) {
  ASSERT_TRUE(writeFileAtomically(platform::folderOf(name) + "/theirs.tmp", "theirs"));
  fs::rename(platform::folderOf(name) + "/theirs.tmp", name);
}

void writeUnderTheName(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(writeAll(fd, "theirs"));
  ::close(fd);
}

const OtherProgram kOtherPrograms[] = {
    {"SavesByRenaming", saveByRenaming, true},
    {"WritesUnderTheName", writeUnderTheName, true},
    {"RemovesWhatIsThereAndWritesItsOwn",
     [](const std::string& name) {
       ::unlink(name.c_str());
       writeUnderTheName(name);
     },
     true},
    {"RemovesWhatIsThere", [](const std::string& name) { ::unlink(name.c_str()); }, false},
};

class RenameWithoutReplacingInTheGap : public FileManagerFixture,
                                       public ::testing::WithParamInterface<RenameRefusal> {};

}  // namespace

// Nothing but this program keeps a name free between the look and the rename: a file another
// program makes there meanwhile is its own, never replaced, and the file moves on to look for
// another name.
TEST_P(RenameWithoutReplacingInTheGap, AFileAnotherProgramMakesUnderTheNameIsNeverReplaced) {
  const RefusedRenames refused(GetParam());
  for (const OtherProgram& other : kOtherPrograms) {
    ASSERT_TRUE(writeFileAtomically(folder + "/a", "ours"));
    int asked = 0;
    {
      const NameGap gap([&](const std::string& name) {
        ++asked;
        other.act(name);
        return 0;
      });
      EXPECT_EQ(renameWithoutReplacing(folder + "/a", folder + "/name"), RenameResult::NameTaken) << other.does;
    }
    EXPECT_EQ(asked, 1) << other.does;
    EXPECT_EQ(readFile(folder + "/a"), "ours") << other.does;
    if (other.leavesItsFile)
      EXPECT_EQ(readFile(folder + "/name"), "theirs") << other.does;
    else
      EXPECT_FALSE(fileExists(folder + "/name")) << other.does;
    ::unlink((folder + "/name").c_str());
  }
}

// A rename that fails leaves the name as free as it found it, and the reason is the rename's.
TEST_P(RenameWithoutReplacingInTheGap, ARenameThatFailsLeavesNothingUnderTheName) {
  const RefusedRenames refused(GetParam());
  ASSERT_TRUE(createDirectories(folder + "/a folder"));
  ASSERT_TRUE(writeFileAtomically(folder + "/a", "ours"));
  const struct {
    const char* what;
    std::string from;
    int fault;
    int reported;
  } cases[] = {
      {"the disk fails it", folder + "/a", EIO, EIO},
      {"nothing to rename", folder + "/missing", 0, ENOENT},
      {"a folder onto a file's name", folder + "/a folder", 0, ENOTDIR},
  };
  for (const auto& c : cases) {
    const NameGap gap([&](const std::string&) { return c.fault; });
    EXPECT_EQ(renameWithoutReplacing(c.from, folder + "/name"), RenameResult::Failed) << c.what;
    EXPECT_EQ(errno, c.reported) << c.what;
    EXPECT_EQ(pathKind(folder + "/name"), PathKind::Missing) << c.what;
  }
  EXPECT_EQ(readFile(folder + "/a"), "ours");
  EXPECT_TRUE(isDirectory(folder + "/a folder"));
}

// A share that does not answer a look at the reserved name says nothing of who has it: the rename
// fails with the share's error, and the empty reservation, which the descriptor still shows ours,
// goes, so that nothing moves on to make another one.
TEST_P(RenameWithoutReplacingInTheGap, ALookAtTheReservationThatFailsFailsTheRenameAndRemovesIt) {
  const RefusedRenames refused(GetParam());
  ASSERT_TRUE(writeFileAtomically(folder + "/a", "ours"));
  for (const int failing : {1, 0}) {
    const FailingReservationLooks looks(EIO, failing);
    EXPECT_EQ(renameWithoutReplacing(folder + "/a", folder + "/name"), RenameResult::Failed) << failing;
    EXPECT_EQ(errno, EIO) << failing;
    EXPECT_EQ(pathKind(folder + "/name"), PathKind::Missing) << failing;
  }
  EXPECT_EQ(readFile(folder + "/a"), "ours");
  // Written into meanwhile, it is another program's file, whatever the look says.
  {
    const FailingReservationLooks looks(EIO);
    const NameGap gap([](const std::string& name) {
      writeUnderTheName(name);
      return 0;
    });
    EXPECT_EQ(renameWithoutReplacing(folder + "/a", folder + "/name"), RenameResult::Failed);
  }
  EXPECT_EQ(readFile(folder + "/name"), "theirs");
  EXPECT_EQ(readFile(folder + "/a"), "ours");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RenameWithoutReplacingInTheGap, ::testing::ValuesIn(fileSystemsOfferingNeither()),
                         [](const auto& info) { return std::string(info.param.fileSystem); });
