#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"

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

TEST_F(DailyLogFixture, TextsOfTwoThreadsNeverInterleave) {
  g.strSettings_ExportLog_Current = "1";
  const std::string a(5000, 'a'), b(5000, 'b');
  std::thread first([&] { for (int i = 0; i < 100; ++i) WriteLogFile(a + "\n"); });
  std::thread second([&] { for (int i = 0; i < 100; ++i) WriteLogFile(b + "\n"); });
  first.join();
  second.join();
  const std::string text = *readFile(path);
  size_t lines = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(start, end - start);
    EXPECT_TRUE(line == a || line == b);
    ++lines;
    start = end + 1;
  }
  EXPECT_EQ(lines, 200u);
}
