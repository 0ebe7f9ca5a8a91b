/*
 * Tests the history fill. A table drives PlanFill with a file tag, bar count, last date and today,
 * and checks whether the stored file is deleted and which range is requested. FillHistory then
 * runs against files written by WriteDayFile, with a requester that records each call, and
 * ChartModel loads the same files. The minute tests turn tape ticks into one-minute bars and
 * append them to a chart loaded from a one-minute file, using Hours for a fixed 570 to 900
 * session. Each test gets its own directory from TempHome.
 */
#include "rivez/coding.h"
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/core/chart_model.h"
#include "analysis/core/fill_plan.h"
#include "analysis/core/today_minutes.h"
#include "history_core/records.h"
#include "platform_testing/temp_home.h"

namespace pelicart::analysis {
namespace {

// One PlanFill scenario: the input fields, then the expected delete and request flags, word and
// start; the end is checked against today in every case.
struct PlanCase {
  const char* what;
  int period;
  uint32_t tag;
  size_t count;
  SimpleDate last, today;
  bool del, request;
  int word;
  const char* start;
};

TEST(FillPlan, Table) {
  const SimpleDate today{2026, 3, 2};
  // Gap cases start the day after the last bar: 2026-02-27 gives 20260228 and 2025-12-31 gives
  // 20260101. Deleted files come back with an empty start and word 65535, except minute files past
  // the cap, which use word 30.
  const PlanCase cases[] = {
      {"empty day file", 100, 0, 0, {}, today, false, true, 65535, ""},
      {"72-byte day file", 101, 64, 500, {2026, 2, 27}, today, true, true, 65535, ""},
      {"64-byte day file", 102, 16, 5, {2026, 2, 27}, today, true, true, 65535, ""},
      {"last bar today", 100, 256, 500, today, today, false, false, 65535, ""},
      {"last bar in the future", 100, 256, 500, {2026, 3, 9}, today, false, false, 65535, ""},
      {"gap over a month end", 100, 256, 500, {2026, 2, 27}, today, false, true, 65535, "20260228"},
      {"gap over a year end", 102, 256, 40, {2025, 12, 31}, today, false, true, 65535, "20260101"},
      // 3 days x 270 + 15,390 = 16,200: still within the cap.
      {"minute file at the cap", 1, 128, 15390, {2026, 2, 27}, today, false, true, 65535, "20260228"},
      {"minute file past the cap", 1, 128, 15391, {2026, 2, 27}, today, true, true, 30, ""},
      // 90-minute bars: 3 a day; 100 days x 3 + 15,901 passes the cap.
      {"long gap at 90 minutes", 90, 128, 15901, {2025, 11, 22}, today, true, true, 30, ""},
      {"minute file of another format", 5, 32, 100, {2026, 2, 27}, today, true, true, 65535, ""},
  };
  for (const auto& k : cases) {
    FillInput in;
    in.period = k.period;
    in.tag = k.tag;
    in.count = k.count;
    in.last = k.last;
    in.today = k.today;
    const FillPlan p = PlanFill(in);
    EXPECT_EQ(p.deleteFile, k.del) << k.what;
    EXPECT_EQ(p.request, k.request) << k.what;
    // Without a request, the kind, word and range are left unchecked.
    if (!k.request) continue;
    // Periods below 100 ask for kind 128 and the rest for 256, the same values the table uses as
    // minute and day file tags.
    EXPECT_EQ(p.kind, k.period < 100 ? 128 : 256) << k.what;
    EXPECT_EQ(p.word, k.word) << k.what;
    EXPECT_EQ(p.start, k.start) << k.what;
    // The end is always today, 2026-03-02, written as YYYYMMDD.
    EXPECT_EQ(p.end, "20260302") << k.what;
  }
}

// A day file of `tag` with one bar per given date.
void WriteDayFile(const std::string& path, uint32_t tag, size_t recordSize, const std::vector<SimpleDate>& dates) {
  // A header followed by dates.size() records of recordSize bytes, so the same writer serves
  // 88-byte and 72-byte layouts.
  std::vector<uint8_t> bytes(history_core::kHeaderSize + recordSize * dates.size());
  history_core::FileHeader h;
  std::strcpy(h.code, "600000K");
  h.tag = tag;
  h.count = static_cast<uint32_t>(dates.size());
  h.recordSize = static_cast<uint32_t>(recordSize);
  history_core::EncodeHeader(h, bytes.data());
  for (size_t i = 0; i < dates.size(); ++i) {
    uint8_t* r = bytes.data() + history_core::kHeaderSize + i * recordSize;
    std::memcpy(r, "600000K", 7);
    // Each record puts the date at bytes 18 to 21 (little-endian year, then month and day) and
    // four 32-bit values at 24, 28, 32 and 36, each set to 1000 + i.
    rivez::Store16LE(r + 18, static_cast<uint16_t>(dates[i].year));
    r[20] = static_cast<uint8_t>(dates[i].month);
    r[21] = static_cast<uint8_t>(dates[i].day);
    for (size_t off = 24; off <= 36; off += 4) rivez::Store32LE(r + off, 1000 + static_cast<uint32_t>(i));
  }
  // The temporary stream closes at the end of this statement, so the file is complete before
  // FillHistory or Load reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// Arguments of one requester call, kept in call order so the test can count requests and inspect
// each one.
struct Call {
  std::string code, start, end;
  int kind = 0, word = 0;
};

TEST(FillHistory, AsksForWhatTheFileLacksAndReplacesOldFormats) {
  platform_testing::TempHome home;
  const std::string dir = home.path() + "history";
  std::filesystem::create_directories(dir);
  std::vector<Call> calls;
  // Records every request and returns 0; the sixth argument is ignored.
  auto requester = [&](const std::string& code, int kind, int word, const std::string& start, const std::string& end,
                       const std::string&) {
    calls.push_back({code, start, end, kind, word});
    return 0;
  };
  const SimpleDate today{2026, 3, 2};
  const std::string path = dir + "/600000K.day";

  // Last bar 2026-02-27 and today 2026-03-02 give one request of kind 256 starting 20260228, and
  // the file is kept.
  WriteDayFile(path, 256, 88, {{2026, 2, 26}, {2026, 2, 27}});
  EXPECT_EQ(FillHistory(dir, "600000K", 101, today, nullptr, requester), 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, 256);
  EXPECT_EQ(calls[0].start, "20260228");
  EXPECT_TRUE(std::filesystem::exists(path));

  // The last bar is today: no request at all.
  WriteDayFile(path, 256, 88, {{2026, 2, 27}, {2026, 3, 2}});
  FillHistory(dir, "600000K", 100, today, nullptr, requester);
  EXPECT_EQ(calls.size(), 1u);

  // A 72-byte day file is deleted and everything is fetched again in the 88-byte format.
  WriteDayFile(path, 64, 72, {{2026, 2, 27}});
  FillHistory(dir, "600000K", 100, today, nullptr, requester);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(calls[1].word, 65535);
  EXPECT_EQ(calls[1].start, "");

  // A chart never shows a file of the old format.
  WriteDayFile(path, 64, 72, {{2026, 2, 27}});
  TechParams params = DefaultParams();
  ChartModel model(&params);
  // A tag-64 file loads no bars; the same path rewritten with tag 256 loads both bars.
  model.Load(dir, "600000K", 100, nullptr);
  EXPECT_EQ(model.Count(), 0u);
  WriteDayFile(path, 256, 88, {{2026, 2, 26}, {2026, 2, 27}});
  model.Load(dir, "600000K", 100, nullptr);
  EXPECT_EQ(model.Count(), 2u);

  // A code that cannot name a file asks for nothing.
  EXPECT_EQ(FillHistory(dir, "../x", 100, today, nullptr, requester), 87);
  EXPECT_EQ(calls.size(), 2u);
}

// A tick is a minute of the day (570 is 9:30), a price, a cumulative volume and a cumulative
// amount. A bar's vol and amt are the rise in these totals: 9:31 gets 200 - 150 = 50 and 2000 -
// 1500 = 500. rec counts the bar's priced ticks.
TEST(TodayMinutes, TapeBecomesOneMinuteBars) {
  const std::vector<TapeTick> ticks = {
      {570, 1000, 100, 1000}, {570, 1010, 150, 1500}, {571, 990, 200, 2000},
      {571, 0, 200, 2000},     // no price: skipped
      {573, 1005, 260, 2600}, {572, 999, 270, 2700},  // late tick joins the latest minute
  };
  const auto bars = MinuteBarsFromTape(ticks, {2026, 3, 2});
  ASSERT_EQ(bars.size(), 3u);
  // The late 572 tick goes into 9:33 after the 573 tick, so that bar closes and bottoms at 999,
  // with volume 270 - 200 = 70.
  struct Want {
    int hour, minute;
    int32_t open, high, low, close, vol, amt, rec;
  } want[] = {{9, 30, 1000, 1010, 1000, 1010, 150, 1500, 2}, {9, 31, 990, 990, 990, 990, 50, 500, 1},
              {9, 33, 1005, 1005, 999, 999, 70, 700, 2}};
  for (size_t i = 0; i < 3; ++i) {
    const auto& b = bars[i];
    const Want& w = want[i];
    EXPECT_EQ(b.year * 10000 + b.month * 100 + b.day, 20260302);
    EXPECT_EQ(std::make_tuple(int{b.hour}, int{b.minute}, b.open, b.high, b.low, b.close, b.vol, b.amt, b.rec),
              std::make_tuple(w.hour, w.minute, w.open, w.high, w.low, w.close, w.vol, w.amt, w.rec))
        << i;
  }
}

// A realtime source with a fixed 570 to 900 session and no realtime day data.
class Hours : public history_core::IRealtimeSource {
 public:
  bool TradingHours(std::string_view, int& open, int& close) const override {
    open = 570;
    close = 900;
    return true;
  }
  bool Today(std::string_view, history_core::RealtimeDay&) const override { return false; }
};

TEST(TodayMinutes, MinuteChartsAppendTheDayAndGroupIt) {
  platform_testing::TempHome home;
  const std::string dir = home.path();
  // Yesterday's one-minute file: 9:30 to 9:34, volume 10 each.
  std::vector<history_core::Bar> file;
  for (int m = 0; m < 5; ++m) {
    history_core::Bar b;
    b.year = 2026, b.month = 3, b.day = 1, b.hour = 9, b.minute = static_cast<uint8_t>(30 + m);
    b.open = b.high = b.low = b.close = 1000 + m;
    b.vol = 10;
    file.push_back(b);
  }
  std::vector<uint8_t> bytes(history_core::kHeaderSize + file.size() * history_core::kBarSize);
  history_core::FileHeader h;
  std::strcpy(h.code, "600000K");
  h.tag = history_core::kTagMin1V2;
  h.count = static_cast<uint32_t>(file.size());
  h.recordSize = history_core::kBarSize;
  history_core::EncodeHeader(h, bytes.data());
  for (size_t i = 0; i < file.size(); ++i)
    EncodeMinuteRecord(file[i], "600000K", bytes.data() + history_core::kHeaderSize + i * history_core::kBarSize);
  std::ofstream(dir + "600000K.min", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));

  Hours hours;
  TechParams params = DefaultParams();
  ChartModel model(&params);
  model.Load(dir, "600000K", 5, &hours);
  ASSERT_EQ(model.Count(), 1u);  // 9:30-9:34 grouped into the bar of 9:35
  EXPECT_EQ(model.Bars()[0].minute, 35);

  // Today's tape gives bars at 9:30, 9:32 and 9:35 with volumes 5, 4 and 3. The first two group
  // into 9:35 with volume 5 + 4 = 9 and close 2010; the third opens 9:40.
  const auto today = MinuteBarsFromTape({{570, 2000, 5, 50}, {572, 2010, 9, 90}, {575, 1990, 12, 120}}, {2026, 3, 2});
  ASSERT_TRUE(model.AppendToday(today, &hours));
  ASSERT_EQ(model.Count(), 3u);  // today's 9:30 and 9:32 form the bar of 9:35, 9:35 opens 9:40
  EXPECT_EQ(model.Bars()[1].day, 2);
  EXPECT_EQ(model.Bars()[1].minute, 35);
  EXPECT_EQ(model.Bars()[1].vol, 9);
  EXPECT_EQ(model.Bars()[1].close, 2010);
  EXPECT_EQ(model.Bars()[2].minute, 40);
  // Running it again with more of the day replaces the day's bars instead of adding them twice.
  ASSERT_TRUE(model.AppendToday(today, &hours));
  EXPECT_EQ(model.Count(), 3u);
  // Minutes the file already holds are not added again; day charts do not take minutes.
  model.Load(dir, "600000K", 1, &hours);
  // On the one-minute chart, the 3/1 tape gives 9:33, which the file already holds, and 9:40,
  // which is new, so the count is 5 + 1 = 6.
  model.AppendToday(MinuteBarsFromTape({{573, 1, 1, 1}, {580, 2, 2, 2}}, {2026, 3, 1}), &hours);
  EXPECT_EQ(model.Count(), 6u);
  model.Load(dir, "600000K", 100, &hours);
  EXPECT_FALSE(model.AppendToday(today, &hours));
}

}  // namespace
}  // namespace pelicart::analysis
