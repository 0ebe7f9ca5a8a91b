// Test fixtures: a small universe (real index and stock codes plus generated stocks) and helpers
// that run a market to a given second.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rivezd/market.h"
#include "rivezd/universe.h"

namespace rivezd_test {

inline constexpr char kSmallUniverse[] = R"(
[indices]
000001K 上证指数 3000.00
399001J 深证成指 9500.00
399106J 深证综指 1800.00
000300K 沪深300 3500.00
[stocks]
600000K 浦发银行 8.50 银行
600519K 贵州茅台 1600.00 食品饮料
688981K 中芯国际 45.00 电子
000001J 平安银行 10.00 银行
300750J 宁德时代 220.00 电力设备
000002J 万科A 7.00 房地产
)";

inline rivezd::Universe SmallUniverse(size_t stocks = 40, uint64_t seed = 7) {
  rivezd::Universe u;
  std::string error;
  EXPECT_TRUE(rivezd::ParseUniverse(kSmallUniverse, u, error)) << error;
  rivezd::AddGeneratedStocks(u, stocks, seed);
  return u;
}

inline rivezd::Date TestDate() { return rivezd::Date{2024, 6, 14}; }  // a Friday

struct TestMarket {
  explicit TestMarket(uint64_t seed = 7, size_t stocks = 40) : universe(SmallUniverse(stocks, seed)) {
    rivezd::MarketOptions o;
    o.seed = seed;
    o.date = TestDate();
    market = std::make_unique<rivezd::Market>(universe, o);
  }
  // Steps every second up to and including `sec`, collecting records when asked.
  void RunTo(int sec, rivezd::FeedRecords* out = nullptr) {
    if (market->now() < rivezd::kAuctionStart - 1) market->CatchUp(rivezd::kAuctionStart);
    for (int t = market->now() + 1; t <= sec; ++t) market->Step(t, out);
  }
  rivezd::Universe universe;
  std::unique_ptr<rivezd::Market> market;
};

}  // namespace rivezd_test
