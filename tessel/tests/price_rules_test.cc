/*
 * Checks the price-band rules: StkRule_SkipPrice gives the tick and StkRule_PointPrice the decimal
 * places for a price, and StkRule_RevertWtDiv undoes a list of adjustments given as parallel kind
 * and value lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tessel/helpers.h"

namespace {

// Bands: negative gives 0 and 0; below 1500 tick 5, two places; below 5000 tick 10, one; below
// 15000 tick 50, one; below 100000 tick 100, none; above that 500.
TEST(PriceRules, TickAndDecimalPlacesByPriceBand) {
  struct Case {
    int price, tick, places;
  } const cases[] = {
      {-1, 0, 0},           {0, 5, 2},          {1000, 5, 2},      {1499, 5, 2},       {1500, 10, 1},
      {2000, 10, 1},        {4999, 10, 1},      {5000, 50, 1},     {10000, 50, 1},     {14999, 50, 1},
      {15000, 100, 0},      {20000, 100, 0},    {99999, 100, 0},   {100000, 500, 0},   {200000, 500, 0},
      {INT32_MIN, 0, 0},    {INT32_MAX, 500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    EXPECT_EQ(StkRule_SkipPrice(c.price), c.tick);
    EXPECT_EQ(StkRule_PointPrice(c.price), c.places);
  }
}

// Kind 1 adds its value and kind 2 scales by value/100, starting from the last entry: with kinds
// {2, 1}, 1000 + 50 = 1050, then 1050 * 110 / 100 = 1155.
TEST(PriceRules, RevertsAdjustmentsFromTheLastEntry) {
  struct Case {
    const char* name;
    unsigned price;
    std::vector<uint8_t> kinds;
    std::vector<uint32_t> values;
    unsigned expected;
  } const cases[] = {
      {"none", 1234, {}, {}, 1234},
      {"ratio first, then add", 1000, {1, 2}, {50, 110}, 1150},
      {"add first, then ratio", 1000, {2, 1}, {110, 50}, 1155},
      {"ratio truncates", 999, {2}, {33}, 329},
      {"other kinds change nothing", 1000, {0, 3, 255}, {7, 8, 9}, 1000},
      {"product wraps at 32 bits", 0x80000000u, {2}, {200}, 0},
      {"entries without a value are skipped", 1000, {1, 1}, {5}, 1005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StkRule_RevertWtDiv(c.price, c.kinds, c.values), c.expected);
  }
}

}  // namespace
