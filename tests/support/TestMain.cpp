#include <gmock/gmock.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "support/TemporaryHome.h"

namespace {

// Gives every test its own empty home folder.
class FreshHomePerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { home_ = std::make_unique<TemporaryHome>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { home_.reset(); }
  std::unique_ptr<TemporaryHome> home_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The application object exists before any test so that the main thread is this one.
  TemporaryHome startupHome;
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
  return RUN_ALL_TESTS();
}
