/*
 * Checks the text helpers: reading integers leniently, printf-style formatting, local dates and
 * the lookup of localized strings. The date test changes the process-wide default locale and sets
 * it to the C locale at its end.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <chrono>
#include <ctime>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/StringFormat.h"

using namespace platform;

TEST(IntValue, ReadsTextAsTheSettingsDo) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"0", 0}, {"2", 2}, {"  17", 17}, {"-3", -3}, {"+4", 4}, {"12abc", 12},
               {"", 0}, {"abc", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  // Leading spaces and a sign are accepted, reading stops at the first other character, so "12abc"
  // gives 12, and values beyond the range of int are clamped to its ends.
  for (const auto& c : cases) EXPECT_EQ(intValue(c.text), c.value) << c.text;
}

TEST(Format, FormatsLikePrintf) {
  EXPECT_EQ(format("%d : %s", 1, "Tarvel Glintframe 830"), "1 : Tarvel Glintframe 830");
  EXPECT_EQ(format("0x%08x%04x%04x", 0x01120000u, 0x2E5Au, 0x0B3Du), "0x011200002e5a0b3d");
}

TEST(DateFormat, UsesLocalTimeAndPlainDigitsWhateverTheLocale) {
  // This locale can write numbers with Arabic-Indic digits, so a formatter that followed the
  // default would not give "20260105".
  QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 0;
  moment.tm_mday = 5;
  moment.tm_hour = 7;
  moment.tm_min = 8;
  moment.tm_sec = 9;
  // A negative value lets mktime() work out whether daylight saving time applies.
  moment.tm_isdst = -1;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&moment));
  EXPECT_EQ(formatLocalDate(when, "yyyyMMdd"), "20260105");
  EXPECT_EQ(formatLocalDate(when, "yyyyMMdd_HHmmss"), "20260105_070809");
  QLocale::setDefault(QLocale::c());
}

TEST(LocalizedStrings, LooksUpTheTableAndFallsBackToTheKey) {
  EXPECT_EQ(localizedString("App_Title"), "Visualizer");
  EXPECT_EQ(localizedString("No_Such_Key"), "No_Such_Key");
  EXPECT_EQ(localizedString("No_Such_Key", "Fallback"), "Fallback");
}
