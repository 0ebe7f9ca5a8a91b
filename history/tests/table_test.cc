// Loading, adjusting, grouping and combining history tables.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "history_core/tables.h"
#include "history_files.h"

using namespace history_test;
using history_core::CDayTable;
using history_core::CForeignTable;
using history_core::CMarginTable;
using history_core::CMinTable;

namespace {

std::vector<Bar> FiveDays() {
  std::vector<Bar> bars;
  for (int i = 0; i < 5; ++i) {
    // These are 4 to 8 March 2024, Monday to Friday, with open 100+i, high 110+i, low 90+i, close
    // 105+i and volume 10+i. Each bar has 1 record and an amount of 1000.
    Bar b = MakeBar(2024, 3, 4 + i, 100 + i, 110 + i, 90 + i, 105 + i, 10 + i);
    b.rec = 1;
    b.amt = 1000;
    bars.push_back(b);
  }
  return bars;
}

TEST(DayTableLoad, StepsByTheHeaderRecordSizeAndReadsOnlyWholeRecords) {
  std::vector<Bar> bars = FiveDays();
  // extra[2] is set on bar 1 only. It is read back only from the 88-byte records below.
  bars[1].extra[2] = 77;
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    size_t count;
  } cases[] = {
      {"72-byte", DayImage("600000K", bars, 72), 5},
      {"88-byte", DayImage("600000K", bars, 88, 256), 5},
      {"count beyond records",
       FileImage("600000K", 64, 9, 72,
                 BarRecord("600000K", bars[0], 72, false) + BarRecord("600000K", bars[1], 72, false) + "xx"),
       2},
      {"64-byte records", DayImage("600000K", bars, 64, 16), 0},
      {"record size 0", FileImage("600000K", 64, 5, 0, std::string(400, 'x')), 0},
      {"shorter than a header", std::vector<uint8_t>(27, 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDayTable t;
    ASSERT_TRUE(t.LoadImage(c.image, "600000K", 1));
    ASSERT_EQ(c.count, t.Count());
    for (size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(bars[i].day, t.DayAt(i));
      EXPECT_EQ(bars[i].open, t.At(i).open);
      EXPECT_EQ(bars[i].close, t.At(i).close);
      EXPECT_EQ(bars[i].vol, t.At(i).vol);
    }
  }
  CDayTable v3;
  // The table is loaded with code "x", but Code() reports the header's code.
  v3.LoadImage(DayImage("600000K", bars, 88, 256), "x", 1);
  EXPECT_EQ(77, v3.At(1).extra[2]);
  EXPECT_EQ(256u, v3.Tag());
  EXPECT_EQ("600000K", v3.Code());  // the header's code
}

TEST(DayTableLoad, PeriodOutOfRangeFailsAndMissingFileIsEmpty) {
  CDayTable t;
  // Periods outside 1..3 (day, week, month in these tests) fail and load nothing.
  for (int period : {0, 4, -1}) EXPECT_FALSE(t.LoadImage(DayImage("A", FiveDays()), "A", period));
  EXPECT_EQ(0u, t.Count());
  // A file that does not exist loads as an empty table with success, and the requested code is
  // kept.
  EXPECT_TRUE(t.Load("/nonexistent-dir", "600000K", 1));
  EXPECT_EQ(0u, t.Count());
  EXPECT_EQ("600000K", t.Code());
}

// Backward adjustment: every bar before a DivRight bar is scaled by Ref / previous close.
TEST(DayTableAdjust, ScalesOlderBarsByEachEvent) {
  struct Case {
    const char* name;
    std::vector<int> divBar;  // bars with DivRight set
    std::vector<int32_t> refs;
    std::vector<int32_t> expectRClose;
  } cases[] = {
      // closes 1234, 1000, 900, 1200, 1000
      {"no event", {}, {}, {1234, 1000, 900, 1200, 1000}},
      {"only the first bar", {0}, {500}, {1234, 1000, 900, 1200, 1000}},
      // Ref 900 after a close of 1000: 0.9 for bars 0 and 1 (1234 -> 1110.6 -> 1111).
      {"ref 900 after 1000", {2}, {900}, {1111, 900, 900, 1200, 1000}},
      // Two events: bar 4 (Ref 600 after 1200: 0.5) and bar 2 (0.9): bars 0-1 get 0.45.
      {"two events", {2, 4}, {900, 600}, {555, 450, 450, 600, 1000}},
      {"zero ref is ignored", {2}, {0}, {1234, 1000, 900, 1200, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bar> bars;
    int32_t closes[] = {1234, 1000, 900, 1200, 1000};
    for (int i = 0; i < 5; ++i)
      bars.push_back(MakeBar(2024, 3, 4 + i, closes[i], closes[i] + 10, closes[i] - 10, closes[i]));
    for (size_t k = 0; k < c.divBar.size(); ++k) {
      // divRight alternates between 1 and 2, and both count as events.
      bars[c.divBar[k]].divRight = static_cast<uint8_t>(k % 2 + 1);
      bars[c.divBar[k]].ref = c.refs[k];
    }
    CDayTable t;
    ASSERT_TRUE(t.LoadImage(DayImage("A", bars), "A", 1));
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(c.expectRClose[i], t.At(i).rclose) << i;
      // MakeBar is given open equal to close, so the adjusted open must equal the adjusted close.
      EXPECT_EQ(c.expectRClose[i], t.At(i).ropen) << i;
      EXPECT_EQ(t.At(i).close, closes[i]) << "raw prices stay";
    }
  }
}

TEST(DayTableAdjust, StoredModeKeepsTheFileAdjustedPrices) {
  std::vector<Bar> bars = FiveDays();
  bars[3].divRight = 1;
  bars[3].ref = 50;
  // With AsStored, the file's adjusted close of 7 is kept even though bar 3 carries an event.
  for (Bar& b : bars) b.rclose = 7;
  CDayTable t;
  t.LoadImage(DayImage("A", bars), "A", 1, CDayTable::Adjust::AsStored);
  for (size_t i = 0; i < t.Count(); ++i) EXPECT_EQ(7, t.At(i).rclose);
}

// The 4th to the 8th make one bar: open from the first day, close from the last, high and low
// across all five, and volume, records and amount summed.
TEST(DayTableGroup, MondayToFridayIsOneWeekBar) {
  CDayTable t;
  ASSERT_TRUE(t.LoadImage(DayImage("A", FiveDays()), "A", 2));
  ASSERT_EQ(1u, t.Count());
  const Bar& w = t.At(0);
  EXPECT_EQ(2024, w.year);
  EXPECT_EQ(3, w.month);
  EXPECT_EQ(8, w.day);      // dated Friday
  EXPECT_EQ(100, w.open);   // Monday's open
  EXPECT_EQ(109, w.close);  // Friday's close
  EXPECT_EQ(114, w.high);
  EXPECT_EQ(90, w.low);
  EXPECT_EQ(10 + 11 + 12 + 13 + 14, w.vol);
  EXPECT_EQ(5, w.rec);
  EXPECT_EQ(5000, w.amt);
  EXPECT_EQ(114, w.rhigh);
  EXPECT_EQ(109, w.rclose);
}

TEST(DayTableGroup, WeekAndMonthBoundaries) {
  struct Case {
    const char* name;
    int period;
    std::vector<std::array<int, 3>> dates;
    std::vector<std::array<int, 3>> groups;  // date of each group
  } cases[] = {
      {"Friday then Monday", 2, {{2024, 3, 8}, {2024, 3, 11}}, {{2024, 3, 8}, {2024, 3, 11}}},
      {"Sunday opens the week", 2, {{2024, 3, 10}, {2024, 3, 11}, {2024, 3, 16}}, {{2024, 3, 16}}},
      {"Saturday then Sunday", 2, {{2024, 3, 9}, {2024, 3, 10}}, {{2024, 3, 9}, {2024, 3, 10}}},
      {"gap of a week", 2, {{2024, 3, 12}, {2024, 3, 20}}, {{2024, 3, 12}, {2024, 3, 20}}},
      {"week across the new year", 2, {{2024, 12, 30}, {2024, 12, 31}, {2025, 1, 3}}, {{2025, 1, 3}}},
      {"earlier date opens a group", 2, {{2024, 3, 13}, {2024, 3, 12}}, {{2024, 3, 13}, {2024, 3, 12}}},
      {"months",
       3,
       {{2024, 1, 30}, {2024, 1, 31}, {2024, 2, 1}, {2024, 2, 29}, {2025, 2, 3}},
       {{2024, 1, 31}, {2024, 2, 29}, {2025, 2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bar> bars;
    for (auto d : c.dates) bars.push_back(MakeBar(d[0], d[1], d[2], 1, 1, 1, 1));
    CDayTable t;
    ASSERT_TRUE(t.LoadImage(DayImage("A", bars), "A", c.period));
    ASSERT_EQ(c.groups.size(), t.Count());
    for (size_t i = 0; i < c.groups.size(); ++i) {
      EXPECT_EQ(c.groups[i][0], t.YearAt(i));
      EXPECT_EQ(c.groups[i][1], t.MonthAt(i));
      EXPECT_EQ(c.groups[i][2], t.DayAt(i));
    }
  }
}

// Five-minute bars of a market open 9:30-15:00: each slot is stamped with its end.
TEST(MinTable, FiveMinuteSlotsAreStampedWithTheirEnd) {
  FakeRealtime rt;
  // The trading hours are given in minutes since midnight: 570 to 900.
  rt.stocks["600000K"].open = 9 * 60 + 30;
  rt.stocks["600000K"].close = 15 * 60;
  std::vector<Bar> bars;
  int minutes[][2] = {{9, 30}, {9, 31}, {9, 32}, {9, 33}, {9, 34}, {9, 35}, {14, 56}, {14, 59}, {15, 0}};
  int vol = 1;
  for (auto& m : minutes) {
    // The bar numbered v has open v, high 100+v, low 100-v, close v and volume v.
    bars.push_back(MakeMinute(2024, 3, 4, m[0], m[1], vol, 100 + vol, 100 - vol, vol, vol));
    ++vol;
  }
  // A new day starts a new group even though 9:31 falls in the same slot as the first group.
  bars.push_back(MakeMinute(2024, 3, 5, 9, 31, 50, 150, 50, 50, 50));  // next day, same slot of the day
  std::string recs;
  for (const Bar& b : bars) recs += BarRecord("600000K", b, 72, false);
  std::vector<uint8_t> image = FileImage("600000K", 128, static_cast<uint32_t>(bars.size()), 72, recs);

  CMinTable t;
  ASSERT_TRUE(t.LoadImage(image, "600000K", 5, &rt));
  struct Expect {
    int day, hour, minute;
    int32_t open, high, low, close, vol;
  } expect[] = {
      {4, 9, 35, 1, 105, 95, 5, 1 + 2 + 3 + 4 + 5},
      {4, 9, 40, 6, 106, 94, 6, 6},
      {4, 15, 0, 7, 109, 91, 9, 7 + 8 + 9},
      {5, 9, 35, 50, 150, 50, 50, 50},
  };
  ASSERT_EQ(std::size(expect), t.Count());
  for (size_t i = 0; i < t.Count(); ++i) {
    SCOPED_TRACE(i);
    const Bar& b = t.At(i);
    EXPECT_EQ(expect[i].day, b.day);
    EXPECT_EQ(expect[i].hour, b.hour);
    EXPECT_EQ(expect[i].minute, b.minute);
    EXPECT_EQ(expect[i].open, b.open);
    EXPECT_EQ(expect[i].high, b.high);
    EXPECT_EQ(expect[i].low, b.low);
    EXPECT_EQ(expect[i].close, b.close);
    EXPECT_EQ(expect[i].vol, b.vol);
  }

  // Unknown to the store, or one-minute period: the bars stay as they are.
  CMinTable plain;
  // Without trading hours (nullptr) or with period 1, the bars are not grouped. Periods 136 and 0
  // are refused.
  ASSERT_TRUE(plain.LoadImage(image, "600000K", 5, nullptr));
  EXPECT_EQ(bars.size(), plain.Count());
  ASSERT_TRUE(plain.LoadImage(image, "600000K", 1, &rt));
  EXPECT_EQ(bars.size(), plain.Count());
  EXPECT_FALSE(plain.LoadImage(image, "600000K", 136, &rt));
  EXPECT_FALSE(plain.LoadImage(image, "600000K", 0, &rt));
}

class CombineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = rt.stocks["A"];
    s.today.year = 2024;
    s.today.month = 3;
    s.today.day = 7;  // Thursday, after Monday to Wednesday in the file
    s.today.open = 200;
    s.today.high = 220;
    s.today.low = 80;
    s.today.last = 210;
    s.today.vol = 1000;
    s.today.amt = 50000;
    // The tests expect rec to be 0x2345, the low 16 bits of this value.
    s.today.ticks = 0x12345;
  }
  // Monday to Wednesday of one week in the file.
  std::vector<uint8_t> Image() {
    std::vector<Bar> bars = FiveDays();
    bars.resize(3);
    return DayImage("A", bars);
  }
  FakeRealtime rt;
};

TEST_F(CombineTest, DayPeriodAppendsTodayOnceHoweverOftenItRuns) {
  CDayTable t;
  ASSERT_TRUE(t.LoadImage(Image(), "A", 1));
  ASSERT_TRUE(t.CombineRealtime(rt));
  rt.stocks["A"].today.last = 215;
  // The second run updates the bar it appended before. The count stays 4 and the close follows the
  // new last price, 215.
  ASSERT_TRUE(t.CombineRealtime(rt));
  ASSERT_EQ(4u, t.Count());
  const Bar& b = t.At(3);
  EXPECT_EQ(7, b.day);
  EXPECT_EQ(200, b.open);
  EXPECT_EQ(215, b.close);
  EXPECT_EQ(215, b.rclose);
  EXPECT_EQ(80, b.rlow);
  EXPECT_EQ(0x2345, b.rec);
  EXPECT_EQ(1000, b.vol);
  EXPECT_EQ(50000, b.amt);
}

TEST_F(CombineTest, WeekMergesTodayIntoTheLastWeekOnlyOnce) {
  CDayTable t;
  ASSERT_TRUE(t.LoadImage(Image(), "A", 2));
  ASSERT_EQ(1u, t.Count());
  ASSERT_TRUE(t.CombineRealtime(rt));
  Bar once = t.At(0);
  ASSERT_TRUE(t.CombineRealtime(rt));
  ASSERT_EQ(1u, t.Count());
  const Bar& twice = t.At(0);
  // The whole Bar is compared byte for byte, so a second merge must change nothing, including
  // fields the test does not name.
  EXPECT_EQ(0, std::memcmp(&once, &twice, sizeof(Bar)));
  EXPECT_EQ(7, twice.day);
  EXPECT_EQ(100, twice.open);
  EXPECT_EQ(220, twice.high);
  EXPECT_EQ(80, twice.low);
  EXPECT_EQ(210, twice.close);
  // The three file days (10, 11, 12) plus today's 1000 make the volume, and the records are 3 +
  // 0x2345.
  EXPECT_EQ(10 + 11 + 12 + 1000, twice.vol);
  EXPECT_EQ(3 + 0x2345, twice.rec);
}

TEST_F(CombineTest, NextWeekOrMonthAppendsAndUnknownStockOrNoTradeDoesNothing) {
  struct Case {
    int period, month, day;
    int32_t last;
    bool known;
    bool combined;
    size_t count;
  } cases[] = {
      {2, 3, 11, 210, true, true, 2},   // next Monday: a new week bar
      {3, 3, 29, 210, true, true, 1},   // same month: merged
      {3, 4, 1, 210, true, true, 2},    // next month
      {1, 3, 7, 0, true, false, 3},     // no trade yet
      {1, 3, 7, 210, false, false, 3},  // stock not in the store
  };
  for (const Case& c : cases) {
    // The trace label is period * 100 + day, so 211 marks the week case on the 11th.
    SCOPED_TRACE(c.period * 100 + c.day);
    // Each case works on a copy, so changes to the month, day, last price or stock list do not
    // carry into the next case.
    FakeRealtime local = rt;
    local.stocks["A"].today.month = static_cast<uint8_t>(c.month);
    local.stocks["A"].today.day = static_cast<uint8_t>(c.day);
    local.stocks["A"].today.last = c.last;
    if (!c.known) local.stocks.clear();
    CDayTable t;
    ASSERT_TRUE(t.LoadImage(Image(), "A", c.period));
    EXPECT_EQ(c.combined, t.CombineRealtime(local));
    EXPECT_EQ(c.count, t.Count());
  }
}

TEST_F(CombineTest, RevertRecombinesToday) {
  CDayTable t;
  ASSERT_TRUE(t.LoadImage(Image(), "A", 1));
  ASSERT_TRUE(t.CombineRealtime(rt));
  rt.stocks["A"].today.last = 199;
  // Revert reloads the file bars and combines today again with the new last price of 199. The
  // count stays 4.
  t.Revert(&rt);
  ASSERT_EQ(4u, t.Count());
  EXPECT_EQ(199, t.At(3).close);
  EXPECT_EQ(199, t.At(3).rclose);
}

TEST(FactTables, MarginGroupsSumFlowsAndKeepLastBalances) {
  std::string recs;
  std::vector<int32_t> a(12), b(12);
  for (int i = 0; i < 12; ++i) a[i] = 10 + i, b[i] = 100 + i;
  recs += FactRecord("A", 2024, 3, 4, a, 68, false) + FactRecord("A", 2024, 3, 5, b, 68, false);
  // There are two 68-byte records of 12 values each, on 4 and 5 March.
  std::vector<uint8_t> image = FileImage("A", 4, 2, 68, recs);
  CMarginTable t;
  ASSERT_TRUE(t.LoadImage(image, "A", 2));
  ASSERT_EQ(1u, t.Count());
  EXPECT_EQ(5, t.DayAt(0));
  using namespace history_core;
  // In the week group, the flow fields are summed over both days.
  for (MarginField f : {kAcmBuy, kAcmSell, kCashPay, kBonSell, kBonBuy, kBonPay, kAcmBank, kBonBank, kOffset})
    EXPECT_EQ(a[f] + b[f], t.ValueAt(0, f)) << f;
  // The balance fields take the last day's value.
  for (MarginField f : {kAcmBal, kCredit, kBonBal}) EXPECT_EQ(b[f], t.ValueAt(0, f)) << f;
  ASSERT_TRUE(t.LoadImage(image, "A", 1));
  EXPECT_EQ(2u, t.Count());
  EXPECT_EQ(a[kBonBuy], t.ValueAt(0, kBonBuy));
  // A record size below the margin record's is refused.
  EXPECT_TRUE(t.LoadImage(FileImage("A", 4, 2, 40, recs), "A", 1));
  EXPECT_EQ(0u, t.Count());
}

TEST(FactTables, ForeignHoldingGroupsTakeTheLastDay) {
  std::string recs = FactRecord("A", 2024, 1, 30, {1, 2, 3, 4, 5}, 40, false) +
                     FactRecord("A", 2024, 1, 31, {6, 7, 8, 9, 10}, 40, false) +
                     FactRecord("A", 2024, 2, 1, {11, 12, 13, 14, 15}, 40, false);
  CForeignTable t;
  // Month grouping puts 30 and 31 January in one row dated 31, with the 31st's values. 1 February
  // forms its own row.
  ASSERT_TRUE(t.LoadImage(FileImage("A", 8, 3, 40, recs), "A", 3));
  ASSERT_EQ(2u, t.Count());
  EXPECT_EQ(31, t.DayAt(0));
  EXPECT_EQ(6, t.ValueAt(0, history_core::kRemTotRate));
  EXPECT_EQ(10, t.ValueAt(0, history_core::kForeHold));
  EXPECT_EQ(15, t.ValueAt(1, history_core::kForeHold));
  // A 39-byte record size is one short of the 40 these records use, so nothing is loaded.
  EXPECT_TRUE(t.LoadImage(FileImage("A", 8, 3, 39, recs), "A", 1));
  EXPECT_EQ(0u, t.Count());
}

}  // namespace
