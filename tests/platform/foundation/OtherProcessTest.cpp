// The other process the lock tests run beside them: a child that ends or hangs before it answers
// fails the test that started it, saying so, instead of holding it until the test run's limit.
#include "support/OtherProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

struct Child {
  std::string name;
  std::function<int()> step;
  std::string failure;  // what the test is told; empty when the child answered
  int answer;
  // How long the test waits for the answer: the default for a child that answers or ends, so
  // that a busy machine never fails it; only one that never answers waits out a short one.
  std::chrono::milliseconds limit = std::chrono::seconds(60);
};

void PrintTo(const Child& child, std::ostream* out) { *out << child.name; }

class OtherProcessChild : public ::testing::TestWithParam<Child> {};

}  // namespace

TEST_P(OtherProcessChild, AnswersOrFailsTheTestSayingWhy) {
  const Child& child = GetParam();
  int answer = -2;
  const auto start = [&] {
    const OtherProcess other(child.step, child.limit);
    answer = other.answer();
  };
  if (child.failure.empty())
    start();
  else
    EXPECT_NONFATAL_FAILURE(start(), child.failure);
  EXPECT_EQ(answer, child.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Children, OtherProcessChild,
    ::testing::Values(Child{"Answers", [] { return 7; }, "", 7},
                      Child{"Exits", [] { ::_exit(3); return 0; }, "exited with status 3 without answering", -1},
                      Child{"IsKilled", [] { ::raise(SIGKILL); return 0; },
                            "was ended by signal 9 (Killed) without answering", -1},
                      // Deadlocked, as a child can be on a lock another thread held at the fork.
                      Child{"NeverAnswers", [] { for (;;) ::pause(); return 0; }, "did not answer in 500 ms", -1,
                            std::chrono::milliseconds(500)}),
    [](const auto& info) { return info.param.name; });
