/*
 * Tests the daily log: the fixed line layout and secret masking, appending to the file named after
 * today's date, and the cleanup that deletes only dated .log files older than 30 days.
 */
#include "shell/core/daily_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "shell/core/config.h"

namespace pelicart {
namespace {
TEST(DailyLog, LineFormatAndMasking) {
  // Here 9, 5, 7 and 42 become "0905070042" (2, 2, 2 and 4 digits), and 10, 30, 1 become "103001".
  EXPECT_EQ(FormatLogLine(9, 5, 7, 42, 10, 30, 1, "LOGIN", "hello"), "0905070042|103001|LOGIN|hello\n");
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"http://h/kavweb/x?IDNo=F-a&Pwd=secret&AppType=5", "http://h/kavweb/x?IDNo=F-a&Pwd=******&AppType=5"},
      {"Code=1&BSvrID=sid&BSvrPwd=spw&Name=n", "Code=1&BSvrID=xxxxxx&BSvrPwd=******&Name=n"},
      {"password=abc, next", "password=******, next"},
      {"NoPwd here: OldPwd=keep", "NoPwd here: OldPwd=keep"},  // only whole keys are masked
  };
  // Password values become six asterisks and BSvrID values six x's, whatever their length.
  for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out);
  // One line per entry, whatever the text holds.
  EXPECT_EQ(FormatLogLine(0, 0, 0, 0, 0, 0, 0, "T", "a\nb"), "0000000000|000000|T|a b\n");
}

TEST(DailyLog, AppendsToTodaysFile) {
  // A fresh home, so the log directory holds only what this test writes.
  platform_testing::TempHome home;
  LogLine("LOGIN", "first Pwd=abc");
  LogLine("BSLOGIN", "second");
  std::string text;
  ASSERT_TRUE(platform::ReadFile(config::LogDir() + std::to_string(TodayYyyymmdd()) + ".log", text));
  EXPECT_NE(text.find("|LOGIN|first Pwd=******\n"), std::string::npos);
  EXPECT_NE(text.find("|BSLOGIN|second\n"), std::string::npos);
  // The unmasked password never reaches the file.
  EXPECT_EQ(text.find("abc"), std::string::npos);
}

// The names include ones without a date, with the wrong extension, with a seven-digit date, and
// with month 13.
TEST(DailyLog, CleanupRemovesOnlyOldDatedLogs) {
  platform_testing::TempHome home;
  const std::string dir = home / "log/";
  platform::MakeDirs(dir);
  for (const char* name : {"20260101.log", "20260301.log", "20260302.log", "20260331.log", "notes.log",
                           "20250101.txt", "2026010.log", "20261399.log"})
    platform::WriteFileAtomic(dir + name, "x\n");
  // 31 March: more than 30 days before is 28 February and earlier.
  EXPECT_EQ(RemoveOldLogs(dir, 20260331), 1);
  namespace fs = std::filesystem;
  // Among the dated .log names, only 20260101 lies before 28 February.
  EXPECT_FALSE(fs::exists(dir + "20260101.log"));
  for (const char* kept : {"20260301.log", "20260302.log", "20260331.log", "notes.log", "20250101.txt",
                           "2026010.log", "20261399.log"})
    EXPECT_TRUE(fs::exists(dir + kept)) << kept;
  // Across a year end.
  platform::WriteFileAtomic(dir + "20251130.log", "x\n");
  platform::WriteFileAtomic(dir + "20251215.log", "x\n");
  // Thirty days before 10 January is 11 December. So 20251130 is removed and 20251215 kept, and
  // the count is 1 because 20260101 was already deleted.
  EXPECT_EQ(RemoveOldLogs(dir, 20260110), 1);
  EXPECT_TRUE(fs::exists(dir + "20251215.log"));
}
}  // namespace
}  // namespace pelicart
