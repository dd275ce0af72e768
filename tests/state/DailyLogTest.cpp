#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"
#include "support/Gate.h"

using namespace platform;

namespace {
struct DailyLogFixture : ::testing::Test {
  GlobalVar& g = GlobalVar::sharedInstance();
  std::string path = homeFolder() + "/20261216.txt";
  void SetUp() override {
    g.stringOfPath_LogFile = path;
    ASSERT_TRUE(createEmptyFile(path));
  }
};
}  // namespace

TEST_F(DailyLogFixture, AppendsTextsUnchangedOneRightAfterTheOther) {
  g.strSettings_ExportLog_Current = "1";
  WriteLogFile("\nCaptureSessionRuntimeError:The device was disconnected.\n");
  WriteLogFile("AVErrorDeviceWasDisconnected, go back to FindDevices\n");
  EXPECT_EQ(readFile(path),
            "\nCaptureSessionRuntimeError:The device was disconnected.\n"
            "AVErrorDeviceWasDisconnected, go back to FindDevices\n");
}

TEST_F(DailyLogFixture, WritesNothingUnlessLogRecordingIsExactlyOne) {
  for (const char* setting : {"0", "", "2", "yes"}) {
    g.strSettings_ExportLog_Current = setting;
    WriteLogFile("dropped\n");
  }
  EXPECT_EQ(readFile(path), "");
}

TEST_F(DailyLogFixture, AMissingFileIsNotCreated) {
  g.strSettings_ExportLog_Current = "1";
  removeFile(path);
  WriteLogFile("dropped\n");
  EXPECT_FALSE(fileExists(path));
}

TEST_F(DailyLogFixture, APipeInTheLogsPlaceTakesNothingAndHoldsNoWriterUp) {
  g.strSettings_ExportLog_Current = "1";
  ASSERT_TRUE(removeFile(path));
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Nobody reads the pipe: an append that opened it would wait for a reader for ever.
  WriteLogFile("text\n");
  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(DailyLogFixture, TextsOfTwoThreadsNeverInterleave) {
  g.strSettings_ExportLog_Current = "1";
  // Long texts from two threads at once: each must reach the log whole. (The log is appended to
  // only while it is a regular file; a pipe or a folder in its place takes nothing.)
  const std::string a(200000, 'a'), b(200000, 'b');
  constexpr int kTextsEach = 20;
  // Both writers start together, so that their appends overlap.
  std::atomic<int> ready{0};
  Gate bothReady;
  const auto writer = [&](const std::string& line) {
    if (++ready == 2) bothReady.open();
    EXPECT_TRUE(bothReady.wait()) << "the other writer never started";
    for (int i = 0; i < kTextsEach; ++i) WriteLogFile(line + "\n");
  };
  std::thread first(writer, std::cref(a));
  std::thread second(writer, std::cref(b));
  first.join();
  second.join();
  const std::string text = readFile(path).value_or("");

  size_t lines = 0, mixed = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    const std::string_view line(text.data() + start, end - start);
    if (line != a && line != b) ++mixed;
    ++lines;
    start = end + 1;
  }
  EXPECT_EQ(mixed, 0u);
  EXPECT_EQ(lines, 2u * kTextsEach);
}
