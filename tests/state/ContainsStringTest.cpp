#include <gtest/gtest.h>

#include "state/TQUVCKitStringAdditions.h"

using TQUVCKitStringAdditions::containsString;

TEST(ContainsString, MatchesAsTheProgramsSubstringTest) {
  const struct {
    const char* receiver;
    const char* needle;
    bool expected;
  } cases[] = {
      {"20261216.txt", ".txt", true},
      {"20261216.txt", ".TXT", false},
      {"20261216.txt", "", false},
      {"", "", false},
      {"", "a", false},
      {"Tarvel Glintframe 830", "Glintframe 830", true},
      {"Tarvel Glintframe 830", "glintframe", false},
      {"abc", "abcd", false},
      // Canonically equivalent: precomposed e-acute against e + combining acute, same length.
      {"caf\xC3\xA9", "\xC3\xA9", true},
      // Equivalent but of another length: the matched stretch is shorter than the needle.
      {"caf\xC3\xA9", "e\xCC\x81", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(containsString(c.receiver, c.needle), c.expected) << c.receiver << " / " << c.needle;
}
