// A session on the simulator: the day's directory files, and a day history that the history
// library opens with the right bars and dividend adjustment.
#include <chrono>
#include <fstream>
#include <memory>

#include "history/history.h"
#include "feedlink/directory_files.h"
#include "support/child.h"
#include "support/e2e_fixture.h"

namespace e2e {
namespace {

// Weekdays from..to inclusive: the simulator's trading days.
int Weekdays(std::chrono::year_month_day from, std::chrono::year_month_day to) {
  int n = 0;
  for (std::chrono::sys_days d = from; d <= std::chrono::sys_days(to); d += std::chrono::days(1)) {
    const unsigned wd = std::chrono::weekday(d).c_encoding();
    n += wd != 0 && wd != 6;
  }
  return n;
}

class SessionTest : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    // A fixed trade date, so the history's calendar is known.
    sim = std::make_unique<Simulator>(simDir, std::vector<std::string>{"--date", "20240614"});
    ASSERT_TRUE(sim->Start()) << sim->error();
    ASSERT_EQ(EnterTcp(sim->port(), {"600000K"}), 0);
    ASSERT_EQ(KovaOpenSession("127.0.0.1", sim->port(), 30, 50, nullptr, 0, &session), 0);
  }
  std::unique_ptr<Simulator> sim;
};

TEST_F(SessionTest, DirectoryFilesAreDownloadedOnceCurrent) {
  const struct {
    const char* path;
    int (*date)();
  } files[] = {{"sys/stk000.dat", &RdmGetLastStk000Date},
               {"sys/stk001.dat", &RdmGetLastStk001Date},
               {"sys/stk002.dat", &RdmGetLastStk002Date}};
  for (const auto& f : files) EXPECT_FALSE(feedlink::DirectoryFileCurrent(platform::AppPath(f.path), f.date()));

  ASSERT_EQ(feedlink::RefreshDirectoryFiles(session), 0);
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    EXPECT_GT(f.date(), 20000000) << "the server announces the file's date";
    EXPECT_TRUE(feedlink::DirectoryFileCurrent(platform::AppPath(f.path), f.date()));
  }
  // The type ranges, sector codes and ranking entries of stk000.dat.
  const std::string stk000 = ReadText(platform::AppPath("sys/stk000.dat"));
  for (const char* entry : {"\n501,", "\n512,", "\n7001,", "\n9801,"})
    EXPECT_NE(stk000.find(entry), std::string::npos) << entry;

  // Current files are not fetched again: a line added locally survives a second refresh.
  const std::string path = platform::AppPath("sys/stk001.dat");
  { std::ofstream(path, std::ios::app) << "local line\n"; }
  ASSERT_EQ(feedlink::RefreshDirectoryFiles(session), 0);
  EXPECT_NE(ReadText(path).find("local line"), std::string::npos);
}

TEST_F(SessionTest, DayHistoryOpensWithItsBarsAndAdjustment) {
  using namespace std::chrono;
  char dir[512] = {};
  RegEnvVar_GetHistoryPath(dir, sizeof dir);
  ASSERT_EQ(KovaGetHistoryEx(session, "600000K", 256, 0, "20150101", "20240613", dir), 0);

  const HISTABLE table = hisOpenStockDayTable(dir, "600000K", 1);
  ASSERT_NE(table, 0u);
  const int n = hisGetRecordCount(table);
  EXPECT_EQ(n, Weekdays(2015y / January / 1, 2024y / June / 13)) << "one bar per trading day of the range";
  ASSERT_GT(n, 0);
  EXPECT_EQ(hisGetYearAt(table, 0) * 10000 + hisGetMonthAt(table, 0) * 100 + hisGetDayAt(table, 0), 20150101);
  EXPECT_EQ(hisGetYearAt(table, n - 1) * 10000 + hisGetMonthAt(table, n - 1) * 100 + hisGetDayAt(table, n - 1),
            20240613)
      << "the series ends the trading day before the market's date";
  const nlohmann::json dump = sim->Dump();
  for (const auto& s : dump["stocks"])
    if (s["code"] == "600000K") EXPECT_EQ(hisGetStockDayCloseAt(table, n - 1), s["yst"].get<int>()) << "with yesterday's close";

  // Backward adjustment: bars from the newest event on keep their prices; a bar before it is
  // scaled by that event's reference price over the close before it.
  int event = -1;
  for (int i = n - 1; i > 0 && event < 0; --i) {
    const int kind = hisGetStockDayDivRightAt(table, i);
    if (kind == 1 || kind == 2) event = i;
  }
  ASSERT_GT(event, 1) << "ten years hold a dividend or rights event";
  for (int i = event; i < n; ++i) ASSERT_EQ(hisGetStockDayRCloseAt(table, i), hisGetStockDayCloseAt(table, i)) << i;
  const double factor =
      static_cast<double>(hisGetStockDayRefAt(table, event)) / hisGetStockDayCloseAt(table, event - 1);
  EXPECT_LT(factor, 1.0) << "a dividend or a rights issue lowers the older prices";
  for (int i = event - 1; i >= 0 && i >= event - 20; --i) {
    bool earlierEvent = false;
    for (int k = i + 1; k < event; ++k) earlierEvent |= hisGetStockDayDivRightAt(table, k) == 1 || hisGetStockDayDivRightAt(table, k) == 2;
    if (earlierEvent) break;
    EXPECT_EQ(hisGetStockDayRCloseAt(table, i), static_cast<int32_t>(hisGetStockDayCloseAt(table, i) * factor + 0.5)) << i;
  }
  hisCloseTable(table);
}

}  // namespace
}  // namespace e2e
