#include <gtest/gtest.h>

#include <vector>

#include "analysis/core/chart_model.h"
#include "analysis/core/pane_data.h"
#include "analysis/core/tower.h"

namespace pelicart::analysis {
namespace {
namespace hc = history_core;

std::vector<hc::Bar> BarsOf(const std::vector<int32_t>& closes, int32_t firstOpen) {
  std::vector<hc::Bar> bars(closes.size());
  for (size_t i = 0; i < closes.size(); ++i) {
    hc::Bar& b = bars[i];
    b.year = 2026, b.month = 1, b.day = static_cast<uint8_t>(1 + i % 28);
    b.open = i == 0 ? firstOpen : closes[i - 1];
    b.close = closes[i];
    b.high = std::max(b.open, b.close) + 5;
    b.low = std::min(b.open, b.close) - 5;
    b.vol = 100 + static_cast<int32_t>(i);
    b.rec = 10;
    b.amt = 1000;
    b.ropen = b.open / 2, b.rhigh = b.high / 2, b.rlow = b.low / 2, b.rclose = b.close / 2;
  }
  return bars;
}

TEST(Tower, StateMachineTable) {
  struct Case {
    const char* what;
    std::vector<int32_t> closes;
    std::vector<int> states;
    std::vector<int32_t> ends;  // the other end of each block
  };
  const Case cases[] = {
      // Bar 1 rises: state 1; rising again stays 1; a close below the previous block's other end
      // turns (3, T = that end); above T: 4; then above the previous close: 1.
      {"rise, turn down, recover", {100, 110, 120, 105, 125, 130}, {0, 1, 1, 3, 4, 1}, {90, 100, 110, 120, 105, 125}},
      // Bar 1 falls: 5; a close at or below the previous end keeps falling; above it: 4 with T = B.
      {"fall then turn up", {100, 90, 85, 95, 80}, {0, 5, 5, 4, 3}, {90, 100, 90, 85, 95}},
      // 1 then a close between the previous end and close: 2; then below: 3 with E = B, T = P.
      {"rise, pause, fall", {100, 110, 105, 95, 96}, {0, 1, 2, 3, 6}, {90, 100, 110, 110, 95}},
      // 5, then a close not below B but not above P: 6; above P: 4 with E = B.
      {"state 6 then 4", {100, 90, 80, 85, 87}, {0, 5, 5, 6, 4}, {90, 100, 90, 80, 80}},
      // 6, a lower close: 5; then above B: 4.
      {"state 6, 5, 4", {100, 90, 80, 85, 84, 86}, {0, 5, 5, 6, 5, 4}, {90, 100, 90, 80, 85, 84}},
      {"flat", {100, 100, 100}, {0, 5, 6}, {90, 100, 100}},
  };
  for (const auto& k : cases) {
    const auto bars = BarsOf(k.closes, 90);
    const auto s = hc::BarSeries::Of(bars.data(), bars.size(), false, hc::TypicalRule::Rounded);
    const auto blocks = Tower(s.open, s.close, s.count);
    ASSERT_EQ(blocks.size(), k.closes.size()) << k.what;
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i].state, k.states[i]) << k.what << " bar " << i;
      EXPECT_EQ(blocks[i].end, k.ends[i]) << k.what << " bar " << i;
      EXPECT_EQ(blocks[i].close, k.closes[i]) << k.what << " bar " << i;
    }
  }
}

TEST(Panes, AdjustedPricesOnlyForDayPeriodsAndOrdinaryCodes) {
  EXPECT_TRUE(UseAdjusted(true, 100, "600000K"));
  EXPECT_TRUE(UseAdjusted(true, 102, "000001K"));
  EXPECT_FALSE(UseAdjusted(false, 100, "600000K"));
  EXPECT_FALSE(UseAdjusted(true, 5, "600000K"));
  EXPECT_FALSE(UseAdjusted(true, 100, "100001K"));

  TechParams params = DefaultParams();
  ChartModel m(&params);
  m.SetBars("600000K", 100, BarsOf({100, 120, 140}, 90));
  int32_t o, h, l, c;
  m.Prices(2, o, h, l, c);
  EXPECT_EQ(c, 140);
  m.revEx = true;
  m.Recompute();
  m.Prices(2, o, h, l, c);
  EXPECT_EQ(c, 70);
  EXPECT_EQ(m.averages[0].values[2], 60);  // the averages follow: (50 + 60 + 70) / 3
}

TEST(Panes, ValueLabelFormats) {
  TechParams params = DefaultParams();
  const auto bars = BarsOf({1000, 1010, 1030, 1020, 1050, 1040, 1060, 1070, 1065, 1080}, 990);
  const auto s = hc::BarSeries::Of(bars.data(), bars.size(), false, hc::TypicalRule::Rounded);
  const hc::Column rec(&bars[0].rec, sizeof(hc::Bar));
  struct Case {
    int kind;
    const char* first;
  } cases[] = {
      {9, "6: "}, {7, "6: "}, {11, "AR26="}, {12, "PSY6="}, {8, "MACD: "}, {16, "OBV  "}, {17, "SAR(10,2,20)  "},
      {4, "MTM6="}, {1, "VOL="}, {5, "K="},
  };
  for (const auto& k : cases) {
    const PaneData pane = ComputePane(k.kind, s, rec, params);
    const auto labels = ValueLabels(pane, 9, k.kind == 1 ? "VOL" : "", 2);
    ASSERT_FALSE(labels.empty()) << k.kind;
    EXPECT_EQ(labels[0].text.rfind(k.first, 0), 0u) << k.kind << ": " << labels[0].text;
  }
  // Ratios are hundredths of a percent: RSI of a rising series at 100.00; BIAS with three decimals.
  const auto rising = BarsOf({100, 110, 120, 130, 140, 150, 160, 170}, 90);
  const auto rs = hc::BarSeries::Of(rising.data(), rising.size(), false, hc::TypicalRule::Rounded);
  EXPECT_EQ(ValueLabels(ComputePane(9, rs, rec, params), 7, "", 2)[0].text, "6: 100.00");
  const auto bias = ValueLabels(ComputePane(7, rs, rec, params), 7, "", 2)[0].text;
  EXPECT_EQ(bias.substr(bias.find('.')).size(), 4u) << bias;
  // The MACD values are written in currency units: a two-decimal price unit divides by 100.
  const PaneData macd = ComputePane(8, rs, rec, params);
  char expect[64];
  std::snprintf(expect, sizeof expect, "Diff: %.3f", macd.lines[1].values[7] / 100.0);
  EXPECT_EQ(ValueLabels(macd, 7, "", 2)[1].text, expect);
  // SAR leaves the first ten bars unmarked.
  EXPECT_EQ(ComputePane(17, rs, rec, params).lines[0].from, 8u);
}

TEST(Panes, RangesCoverWhatIsDrawn) {
  TechParams params = DefaultParams();
  const auto bars = BarsOf({100, 110, 120, 105, 125, 130}, 90);
  const auto s = hc::BarSeries::Of(bars.data(), bars.size(), false, hc::TypicalRule::Rounded);
  const hc::Column rec(&bars[0].rec, sizeof(hc::Bar));
  int64_t lo = 0, hi = 0;
  // TOWER: every block end counts (bar 3's other end 120 and close 105).
  ASSERT_TRUE(PaneRange(ComputePane(14, s, rec, params), 3, 1, lo, hi));
  EXPECT_EQ(lo, 105);
  EXPECT_EQ(hi, 120);
  // Volume bars stand on zero.
  ASSERT_TRUE(PaneRange(ComputePane(1, s, rec, params), 2, 3, lo, hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 104);
  // Trade counts come from the bars' Rec.
  EXPECT_EQ(ComputePane(2, s, rec, params).bars[4], 10);
  EXPECT_FALSE(PaneRange(ComputePane(1, s, rec, params), 6, 3, lo, hi));
}

}  // namespace
}  // namespace pelicart::analysis
