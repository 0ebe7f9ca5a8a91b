// The generated history: ten years of day bars ending at yesterday's close, events and backward
// adjustment, minute bars that add up to their days, and generation that can stop early.
#include <gtest/gtest.h>

#include <cmath>

#include "rivezd/history_gen.h"
#include "test_market.h"

using namespace rivezd;
using rivezd_test::TestMarket;

namespace {
// Dates are turned into day counts so that order and equality are checked on plain integers.
int64_t Day(const Date& d) { return DaysFromCivil(d); }
}  // namespace

TEST(History, TenYearsOfTradingDaysEndingYesterday) {
  TestMarket t(31, 20);
  for (const auto& s : t.market->securities()) {
    const auto bars = DayBars(*t.market, s);
    // Ten years of weekdays come to about 2609 days, and these bounds bracket the count of trading
    // days.
    ASSERT_GT(bars.size(), 2550u) << s.security->code;
    ASSERT_LT(bars.size(), 2620u);
    EXPECT_EQ(bars.back().date, (Date{2024, 6, 13}));
    EXPECT_EQ(bars.back().close, s.yst) << s.security->code;
    EXPECT_EQ(Day(bars.front().date), Day(Date{2014, 6, 16}));  // the first weekday of the ten years
    for (size_t i = 0; i < bars.size(); ++i) {
      const HistoryBar& b = bars[i];
      ASSERT_TRUE(IsTradingDay(b.date));
      if (i) { ASSERT_LT(Day(bars[i - 1].date), Day(b.date)); }
      // The bars form a chain: each bar's previous close is the close of the bar before it.
      if (i) { ASSERT_EQ(b.prevClose, bars[i - 1].close); }
      ASSERT_LE(b.low, std::min(b.open, b.close));
      ASSERT_GE(b.high, std::max(b.open, b.close));
      ASSERT_GT(b.low, 0);
      // The level wanders but stays within sight of today's.
      ASSERT_GT(b.close, s.yst / 6) << s.security->code;
      ASSERT_LT(b.close, s.yst * 6) << s.security->code;
      if (!s.isIndex()) {
        // Within the day's limits around the reference price (ex-right price on event days).
        const double base = b.divRight ? b.ref : b.prevClose;
        const double limit = s.limitPct / 100.0;
        ASSERT_LE(b.high, std::llround(base * (1 + limit)) + 1) << s.security->code << " " << Yyyymmdd(b.date);
        ASSERT_GE(b.low, std::llround(base * (1 - limit)) - 1) << s.security->code << " " << Yyyymmdd(b.date);
      }
    }
  }
}

TEST(History, EventsAdjustOlderPricesBackward) {
  TestMarket t(32, 30);
  size_t events = 0;
  for (const auto& s : t.market->securities()) {
    if (s.isIndex()) continue;
    const auto bars = DayBars(*t.market, s);
    double factor = 1;
    // The walk runs from newest to oldest, carrying the product of all the events met so far.
    for (size_t i = bars.size(); i-- > 0;) {
      const HistoryBar& b = bars[i];
      // The adjusted price is the raw price times the factor, rounded half up. After an event with
      // ref 950 and a previous close of 1000, an older close of 1000 must read 950.
      ASSERT_EQ(b.rclose, static_cast<int32_t>(b.close * factor + 0.5)) << s.security->code << " " << Yyyymmdd(b.date);
      ASSERT_EQ(b.ropen, static_cast<int32_t>(b.open * factor + 0.5));
      if (b.divRight) {
        ++events;
        ASSERT_TRUE(b.divRight == 1 || b.divRight == 2);
        ASSERT_LT(b.ref, b.prevClose);  // the ex-right price is below the previous close
        // The factor is applied only after the event bar itself has been checked, so an event
        // changes the bars before it and never its own.
        if (i > 0) factor *= double(b.ref) / bars[i - 1].close;  // the oldest bar adds no factor
      } else {
        ASSERT_EQ(b.ref, 0);
      }
    }
    EXPECT_EQ(bars.back().rclose, bars.back().close);  // the newest bars are never changed
  }
  EXPECT_GT(events, 50u);  // roughly one a year for most stocks
}

TEST(History, MinuteBarsAddUpToTheirDays) {
  TestMarket t(33, 10);
  const SecurityState& s = *t.market->Find("600519K");
  const auto days = DayBars(*t.market, s);
  const auto minutes = MinuteBars(*t.market, s);
  // Minute bars exist only for the last kMinuteDays days, at kTradingMinutes each, and they line
  // up with the last day bars.
  ASSERT_EQ(minutes.size(), size_t{kMinuteDays} * kTradingMinutes);
  for (int d = 0; d < kMinuteDays; ++d) {
    const HistoryBar& day = days[days.size() - kMinuteDays + d];
    int64_t vol = 0, amt = 0, rec = 0;
    int32_t high = 0, low = INT32_MAX;
    for (int k = 0; k < kTradingMinutes; ++k) {
      const HistoryBar& m = minutes[size_t(d) * kTradingMinutes + k];
      ASSERT_EQ(m.date, day.date);
      const int minute = m.hour * 60 + m.minute;
      // Minute 570 is 09:30 and minute 780 is 13:00. The first 120 bars are the morning session
      // and the rest the afternoon.
      ASSERT_EQ(minute, k < 120 ? 570 + k : 780 + (k - 120));  // 09:30-11:29, 13:00-14:59
      vol += m.vol, amt += m.amt, rec += m.rec;
      high = std::max(high, m.high);
      low = std::min(low, m.low);
    }
    EXPECT_EQ(minutes[size_t(d) * kTradingMinutes].open, day.open);
    EXPECT_EQ(minutes[size_t(d) * kTradingMinutes + kTradingMinutes - 1].close, day.close);
    EXPECT_EQ(vol, day.vol);
    EXPECT_EQ(amt, day.amt);
    EXPECT_EQ(rec, day.rec);
    EXPECT_EQ(high, day.high);
    EXPECT_EQ(low, day.low);
  }
}

TEST(History, GeneratingBackToADateGivesTheSameBars) {
  TestMarket t(34, 10);
  for (const char* code : {"600000K", "300750J", "000001K"}) {
    const SecurityState& s = *t.market->Find(code);
    const auto full = DayBars(*t.market, s);
    // Generating only back to 1 March 2023 must give exactly the tail of the full history, aligned
    // by the difference in length. That tail includes the adjusted closes and the event flags.
    const auto part = DayBars(*t.market, s, Date{2023, 3, 1});
    ASSERT_LT(part.size(), full.size());
    const size_t offset = full.size() - part.size();
    EXPECT_EQ(Day(part.front().date), Day(Date{2023, 3, 1}));
    for (size_t i = 0; i < part.size(); ++i) {
      ASSERT_EQ(part[i].date, full[offset + i].date);
      ASSERT_EQ(part[i].close, full[offset + i].close);
      ASSERT_EQ(part[i].rclose, full[offset + i].rclose);
      ASSERT_EQ(part[i].divRight, full[offset + i].divRight);
    }
  }
}

TEST(History, MarginAndForeignFiguresForStocksOnly) {
  TestMarket t(35, 10);
  const SecurityState& s = *t.market->Find("600000K");
  EXPECT_EQ(MarginHistory(*t.market, s).size(), size_t{kFactDays});
  const auto foreign = ForeignHistory(*t.market, s);
  ASSERT_EQ(foreign.size(), size_t{kFactDays});
  // Each day's two foreign figures add up to 3000 hundredths of a percent, within one.
  for (const auto& d : foreign) EXPECT_NEAR(d.v[0] + d.v[1], 3000, 1);  // room + held = 30% in hundredths
  // The index 000001K has no margin history.
  EXPECT_TRUE(MarginHistory(*t.market, *t.market->Find("000001K")).empty());
}
