/*
 * Checks the process-wide GlobalVar object: concurrent first calls of sharedInstance get one
 * address, the sampled fields start empty or zero, and a string field can be replaced in one
 * thread while another reads it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "state/GlobalVar.h"

TEST(GlobalVar, ThreadsMeetingOnFirstUseShareOneInstance) {
  std::vector<GlobalVar*> seen(8);
  std::vector<std::thread> threads;
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = &GlobalVar::sharedInstance(); });
  for (auto& t : threads) t.join();
  for (GlobalVar* g : seen) EXPECT_EQ(g, seen.front());
}

// The instance is shared by the whole process, so these values hold only while nothing run earlier
// in it has set these fields.
TEST(GlobalVar, StartsEmptyAndZero) {
  GlobalVar& g = GlobalVar::sharedInstance();
  EXPECT_EQ(g.indexOfSelectedVideo_Visualizer, 0);
  EXPECT_EQ(g.mySelectedVideo_Visualizer.get(), nullptr);
  EXPECT_EQ(g.fZoomValue_Visualizer, 0.0f);
  EXPECT_EQ(g.stringOfPath_Output.get(), "");
  EXPECT_FALSE(g.isFindDevicesFinish);
}

TEST(GlobalVar, AReaderNeverSeesAHalfReplacedString) {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::string a(4096, 'a'), b(8192, 'b');
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) g.strSettings_Snapshot_FileNameSettings_Prefix_Current = (i % 2 ? a : b);
    stop = true;
  });
  std::thread reader([&] {
    while (!stop) {
      const std::string value = g.strSettings_Snapshot_FileNameSettings_Prefix_Current;
      // An empty value is no tear: the reader may run before the writer's first assignment.
      if (!value.empty() && value != a && value != b) ++torn;
    }
  });
  writer.join();
  reader.join();
  EXPECT_EQ(torn, 0);
}
