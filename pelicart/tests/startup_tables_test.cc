/*
 * Tests the start-up table code: whether a directory file's first line carries the server's date,
 * how type tables are sorted into groups by code, and how the registered start-up steps run. The
 * step test registers callbacks by name and checks the fixed run order, which step name is
 * reported on failure, and that cancelling before the first step runs nothing. All registrations
 * are cleared at the end.
 */
#include "shell/core/startup_tables.h"

#include <gtest/gtest.h>

#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "shell/core/download_job.h"

namespace pelicart {
namespace {
TEST(StartupTables, DirectoryFileIsCurrentOnlyWithTheServersDate) {
  platform_testing::TempHome home;
  const std::string path = home / "stk000.dat";
  struct Case {
    const char* content;  // null: no file
    bool current;
  };
  // The date must be the first line, after optional leading spaces, as exactly those eight digits;
  // trailing words and CRLF are accepted. A ninth digit, a blank first line or an empty file all
  // count as not current.
  const Case cases[] = {
      {nullptr, false},
      {"20261211\n7001,上证指数\n", true},
      {"  20261211 stk000\r\n", true},
      {"20261210\n", false},
      {"202612110\n", false},
      {"\n20261211\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(none)");
    // The previous case's file is removed, so the null case really runs without a file.
    std::remove(path.c_str());
    if (c.content) platform::WriteFileAtomic(path, c.content);
    EXPECT_EQ(DirectoryFileCurrent(path, 20261211), c.current);
  }
}

TEST(StartupTables, TypeTablesByRange) {
  // Only the counts of four groups are checked: 7001 as index, 7101 as location, 7201 and 7202 as
  // industry, 7301 as fund. 7400, 6999, the line without a comma, the empty code and the
  // non-numeric code add to none of them.
  TypeTables t = ParseTypeTables(
      "20261211\n7001,上证指数\n7101,上海\r\n7201,银行\n7202,保险\n7301,基金\n7400,其他\n6999,前\nbad line\n,空\n7x01,坏\n");
  ASSERT_EQ(t.index.size(), 1u);
  EXPECT_EQ(t.index[0].name, "上证指数");
  ASSERT_EQ(t.location.size(), 1u);
  EXPECT_EQ(t.location[0].name, "上海");  // without the CR
  ASSERT_EQ(t.industry.size(), 2u);
  EXPECT_EQ(t.industry[1].code, 7202);
  EXPECT_EQ(t.fund.size(), 1u);
  // The first line is the date, never a record.
  EXPECT_TRUE(ParseTypeTables("7001,x\n").index.empty());
}

TEST(StartupTables, StepsRunInOrderAndAFailureIsNamed) {
  std::vector<std::string> ran;
  // Registering a name again replaces its callback, which the second and third rounds rely on to
  // change single steps.
  auto step = [&](const std::string& name, bool ok) {
    RegisterStartupTable(name, [&ran, name, ok] {
      ran.push_back(name);
      return ok;
    });
  };
  step("CreateLargeVolumeCount", true);
  step("CreateAbbreviationInfo", true);
  step("CreateSelfGroupInfo", true);
  step("CreateStockCodeTable", false);
  std::string failed;
  EXPECT_FALSE(BuildStartupTables(failed, nullptr));
  // Steps run in a fixed order, not in registration order: abbreviation, self group, large volume,
  // then the stock code table.
  EXPECT_EQ(ran, (std::vector<std::string>{"CreateAbbreviationInfo", "CreateSelfGroupInfo", "CreateLargeVolumeCount",
                                           "CreateStockCodeTable"}));
  EXPECT_EQ(failed, "CreateLargeVolumeCount");  // the code table reports under the step before it

  ran.clear();
  step("CreateSelfGroupInfo", false);
  step("CreateStockCodeTable", true);
  EXPECT_FALSE(BuildStartupTables(failed, nullptr));
  EXPECT_EQ(failed, "CreateSelfGroupInfo");
  EXPECT_EQ(ran.back(), "CreateSelfGroupInfo");  // nothing after a failure

  ran.clear();
  step("CreateSelfGroupInfo", true);
  // A cancel check that returns true makes the build fail before any step runs.
  EXPECT_FALSE(BuildStartupTables(failed, [] { return true; }));  // cancelled before the first step
  EXPECT_TRUE(ran.empty());
  // Registering null under each name clears the lambdas, which hold ran by reference, so nothing
  // left registered refers to this test's locals.
  for (const char* name : {"CreateLargeVolumeCount", "CreateAbbreviationInfo", "CreateSelfGroupInfo", "CreateStockCodeTable"})
    RegisterStartupTable(name, nullptr);
}
}  // namespace
}  // namespace pelicart
