// Edge cases of the indicators, on small series built in place.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "history_core/indicators.h"
#include "history_files.h"

using namespace history_test;
using namespace history_core;

namespace {

// Bars from closes, each bar's open, high and low equal to its close unless given.
std::vector<Bar> FromCloses(const std::vector<int32_t>& closes) {
  std::vector<Bar> bars;
  for (size_t i = 0; i < closes.size(); ++i)
    bars.push_back(MakeBar(2024, 1, 1, closes[i], closes[i], closes[i], closes[i], 100));
  return bars;
}

BarSeries Day(const std::vector<Bar>& bars) {
  return BarSeries::Of(bars.data(), bars.size(), false, TypicalRule::Rounded);
}

std::vector<int32_t> Compute(const std::vector<Bar>& bars, const std::function<void(const BarSeries&, int32_t*)>& f) {
  std::vector<int32_t> out(bars.size(), -777);  // exactly count long: ASan catches any write past it
  f(Day(bars), out.data());
  return out;
}

TEST(Indicators, OneBar) {
  std::vector<Bar> one = {MakeBar(2024, 1, 1, 100, 100, 100, 100)};
  EXPECT_EQ(5000, Compute(one, [](auto& s, int32_t* o) { RSI(s, 6, o); })[0]);
  EXPECT_EQ(5000, Compute(one, [](auto& s, int32_t* o) { AveRSI(s, 6, o); })[0]);
  int32_t rsv, k, d, j1, j2;
  KD(Day(one), 9, &rsv, &k, &d, &j1, &j2);
  EXPECT_EQ(10000, rsv);
  EXPECT_EQ(6667, k);  // (10000 + 2 * 5000) / 3
  EXPECT_EQ(5556, d);  // (6667 + 2 * 5000) / 3
  EXPECT_EQ(3 * 5556 - 2 * 6667, j1);
  EXPECT_EQ(3 * 6667 - 2 * 5556, j2);
}

TEST(Indicators, FlatSeries) {
  std::vector<Bar> flat = FromCloses(std::vector<int32_t>(12, 500));
  std::vector<int32_t> zeros(12, 0);
  EXPECT_EQ(std::vector<int32_t>(12, 5000), Compute(flat, [](auto& s, int32_t* o) { RSI(s, 6, o); }));
  EXPECT_EQ(zeros, Compute(flat, [](auto& s, int32_t* o) { PSY(s, 6, o); }));
  EXPECT_EQ(zeros, Compute(flat, [](auto& s, int32_t* o) { MTM(s, 6, 3, o, nullptr); }));
  EXPECT_EQ(zeros, Compute(flat, [](auto& s, int32_t* o) { OBV(s, 6, o, nullptr); }));
  // Zero divisors give 0: O - L sums (AR), PC - L sums (BR), both average moves (average RSI),
  // TR and DI sums (DMI).
  EXPECT_EQ(zeros, Compute(flat, [](auto& s, int32_t* o) { AR(s, 3, o); }));
  std::vector<int32_t> br = Compute(flat, [](auto& s, int32_t* o) { BR(s, 3, o); });
  EXPECT_EQ(10000, br[0]);
  EXPECT_EQ(std::vector<int32_t>(br.begin() + 1, br.end()), std::vector<int32_t>(11, 0));
  std::vector<int32_t> ave = Compute(flat, [](auto& s, int32_t* o) { AveRSI(s, 3, o); });
  EXPECT_EQ(std::vector<int32_t>(ave.begin() + 1, ave.end()), std::vector<int32_t>(11, 0));
  std::vector<int32_t> pdi(12, -1), mdi(12, -1), adx(12, -1);
  DMI(Day(flat), 3, pdi.data(), mdi.data(), adx.data());
  EXPECT_EQ(zeros, pdi);
  EXPECT_EQ(zeros, mdi);
  EXPECT_EQ(zeros, adx);
}

TEST(Indicators, ZeroPricesGiveZeroRatios) {
  std::vector<Bar> zero = FromCloses({0, 0, 5, 0, 7});
  EXPECT_EQ(std::vector<int32_t>({0, 0, 0, 0, 0}),
            Compute(FromCloses({0, 0, 0, 0, 0}), [](auto& s, int32_t* o) { BIAS(s, 2, o); }));
  // ROC of a bar whose close N bars back is 0.
  std::vector<int32_t> roc = Compute(zero, [](auto& s, int32_t* o) { ROC(s, 2, 1, o, nullptr); });
  EXPECT_EQ(0, roc[2]);
  EXPECT_EQ(0, roc[3]);
  EXPECT_EQ(40, roc[4]);  // 7 / 5 * 1000 + 5 -> 1405 / 10 -> 140 - 100
}

TEST(Indicators, TenRisingClosesGiveRsiOfFullStrength) {
  std::vector<Bar> rising = FromCloses({10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  std::vector<int32_t> rsi = Compute(rising, [](auto& s, int32_t* o) { RSI(s, 6, o); });
  EXPECT_EQ(5000, rsi[0]);
  for (size_t i = 1; i < rsi.size(); ++i) EXPECT_EQ(10000, rsi[i]) << i;
}

TEST(Indicators, MovingAverageWarmUpAndWeight) {
  EXPECT_EQ(std::vector<int32_t>({10, 15, 20}),
            Compute(FromCloses({10, 20, 30}), [](auto& s, int32_t* o) { MA(s, 4, 5, 0, o); }));
  // Kind 9 (close, weighted): (10 + 20 + 20) / 3 = 16.67 -> 17.
  EXPECT_EQ(std::vector<int32_t>({10, 17}),
            Compute(FromCloses({10, 20}), [](auto& s, int32_t* o) { MA(s, 9, 2, 1, o); }));
}

// With N beyond the bars, the warm-up covers the bars there are and stops at the last one.
TEST(Indicators, PeriodBeyondTheBarsRunsTheWarmUpOnly) {
  std::vector<Bar> bars = FromCloses({10, 12, 11, 15, 14});
  for (auto f : std::vector<std::function<void(const BarSeries&, int, int32_t*)>>{
           [](auto&s, int n, int32_t*o) { RSI(s, n, o); }, [](auto&s, int n, int32_t*o) { PSY(s, n, o); },
           [](auto&s, int n, int32_t*o) { AveRSI(s, n, o); }, [](auto&s, int n, int32_t*o) { BR(s, n, o); }}) {
    std::vector<int32_t> within = Compute(bars, [&](auto& s, int32_t* o) { f(s, 5, o); });
    std::vector<int32_t> beyond = Compute(bars, [&](auto& s, int32_t* o) { f(s, 1000, o); });
    EXPECT_EQ(within, beyond);
  }
}

TEST(Indicators, BadArgumentsWriteNothing) {
  std::vector<Bar> bars = FromCloses({10, 12, 11, 15, 14});
  std::vector<int32_t> untouched(5, -777);
  std::vector<std::function<void(const BarSeries&, int32_t*)>> calls = {
      [](auto& s, int32_t* o) { MA(s, 4, 0, 0, o); },
      [](auto& s, int32_t* o) { MA(s, 11, 3, 0, o); },
      [](auto& s, int32_t* o) { MA(s, 0, 3, 0, o); },
      [](auto& s, int32_t* o) { MA(s, 9, 3, -1, o); },
      [](auto& s, int32_t* o) { VolMA(s, 0, o); },
      [](auto& s, int32_t* o) { RSI(s, 0, o); },
      [](auto& s, int32_t* o) { KD(s, 3, nullptr, o, o, o, o); },
      [](auto& s, int32_t* o) { KD(s, 3, o, nullptr, nullptr, nullptr, nullptr); },
      [](auto& s, int32_t* o) { MACD(s, 0, 3, 2, o, o, o, o); },
      [](auto& s, int32_t* o) { OBV(s, 2, nullptr, o); },
      [](auto& s, int32_t* o) { MTM(s, 2, 0, o, o); },
      [](auto& s, int32_t* o) { ROC(s, 2, 1, nullptr, o); },
      [](auto& s, int32_t* o) { DMI(s, -1, o, o, o); },
      [](auto& s, int32_t* o) { SAR(s, 2, o); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(untouched, Compute(bars, calls[i])) << "call " << i;
  // An empty series reads and writes nothing.
  std::vector<Bar> none;
  int32_t sentinel = -777;
  RSI(Day(none), 3, &sentinel);
  SAR(Day(none), 0, &sentinel);
  EXPECT_EQ(-777, sentinel);
}

// Volumes and amounts are unsigned 32-bit figures: their averages neither wrap nor turn negative
// inside the sum.
TEST(Indicators, VolumeAverageOfLargeFigures) {
  std::vector<Bar> bars = FromCloses({1, 1, 1});
  for (Bar& b : bars) b.vol = static_cast<int32_t>(3000000000u), b.amt = static_cast<int32_t>(4000000000u);
  bars[2].vol = 0;
  std::vector<int32_t> vol = Compute(bars, [](auto& s, int32_t* o) { VolMA(s, 3, o); });
  std::vector<int32_t> amt = Compute(bars, [](auto& s, int32_t* o) { AmtMA(s, 2, o); });
  EXPECT_EQ(3000000000u, static_cast<uint32_t>(vol[1]));
  EXPECT_EQ(2000000000u, static_cast<uint32_t>(vol[2]));
  EXPECT_EQ(4000000000u, static_cast<uint32_t>(amt[2]));
}

// Reversal: after bar i the SAR is tested against bar i + 1 and, when crossed, restarts at the
// extreme of bar i with no acceleration.
TEST(Indicators, SarReversesOnTheNextBarsRange) {
  std::vector<Bar> bars = {MakeBar(2024, 1, 1, 95, 100, 90, 98), MakeBar(2024, 1, 2, 95, 101, 85, 86),
                           MakeBar(2024, 1, 3, 90, 95, 80, 94), MakeBar(2024, 1, 4, 100, 110, 96, 108)};
  // Bar 0: H - C = 2 < C - L = 8, so SAR = R(90 x 0.98) = 88 and EP = 100.
  // 88 > L1 = 85: down, SAR = EP = L0 = 90, AF 0. Bar 1: L 85 < 90: AF 2, EP 85;
  //   SAR -= R((90 - 85) x 2 / 100) = R(0.1) = 0 -> 90.
  // 90 < H2 = 95: up, SAR = EP = H1 = 101, AF 0. Bar 2: H 95 <= 101; SAR += R(-6 x 0) -> 101.
  // 101 > L3 = 96: down, SAR = EP = L2 = 80, AF 0. Bar 3: L 96 >= 80; SAR stays 80.
  EXPECT_EQ(std::vector<int32_t>({88, 90, 101, 80}), Compute(bars, [](auto& s, int32_t* o) { SAR(s, 0, o); }));
}

}  // namespace
