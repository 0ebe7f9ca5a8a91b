// The trend units' minute slots, series and price axis.
#include <gtest/gtest.h>

#include <array>

#include "quotes/core/trend_series.h"

namespace pelicart::quotes {
namespace {

TEST(TrendSlots, TradingMinutes) {
  const std::pair<int, int> cases[] = {
      {9 * 60 + 29, -1}, {9 * 60 + 30, 0}, {10 * 60 + 30, 60}, {11 * 60 + 30, 120}, {11 * 60 + 31, -1},
      {12 * 60 + 59, -1}, {13 * 60, 120},  {13 * 60 + 1, 121}, {15 * 60, 240},     {15 * 60 + 1, -1},
  };
  for (const auto& [minute, slot] : cases) EXPECT_EQ(SlotOfMinute(minute), slot) << minute;
  for (int slot = 0; slot < kTrendSlots; ++slot) EXPECT_EQ(SlotOfMinute(MinuteOfSlot(slot)), slot);
  EXPECT_EQ(MinuteOfSlot(kTrendSlots), -1);
}

TEST(TrendSeries, GapsRepeatAndVolumesAreDifferences) {
  std::array<int64_t, kTrendSlots> last{}, volume{}, amount{};
  last[0] = 1010, volume[0] = 100, amount[0] = 101;    // amount in thousands: 1010 x 100 / 1000
  last[3] = 990, volume[3] = 300, amount[3] = 299;     // slots 1 and 2 empty
  volume[4] = 300, amount[4] = 299;                    // a minute without a trade
  const TrendSeries s = BuildTrend(1000, 2, last.data(), volume.data(), amount.data(), true);
  ASSERT_EQ(s.used, 5);
  EXPECT_EQ(s.points[0].price, 1010);
  EXPECT_EQ(s.points[1].price, 1010);
  EXPECT_EQ(s.points[2].volume, 0);
  EXPECT_EQ(s.points[3].price, 990);
  EXPECT_EQ(s.points[3].volume, 200);
  EXPECT_EQ(s.points[4].price, 990);
  EXPECT_EQ(s.points[4].volume, 0);
  EXPECT_EQ(s.points[0].average, 1010);
  EXPECT_EQ(s.points[3].average, 299 * 1000 / 300);
  EXPECT_EQ(s.maxVolume, 200);

  const TrendSeries index = BuildTrend(1000, 2, last.data(), volume.data(), amount.data(), false);
  EXPECT_EQ(index.points[3].average, 0);

  // The axis is symmetric about the close and spans the farthest price.
  const PriceAxis axis = AxisFor(s);
  EXPECT_EQ(axis.top - 1000, 1000 - axis.bottom);
  EXPECT_EQ(axis.top, 1010);

  // No trade yet: the axis still spans 1 % of the close.
  const std::array<int64_t, kTrendSlots> none{};
  const TrendSeries empty = BuildTrend(1000, 2, none.data(), none.data(), none.data(), true);
  EXPECT_EQ(empty.used, 0);
  EXPECT_EQ(AxisFor(empty).top, 1010);
  EXPECT_EQ(AxisFor(empty).bottom, 990);
  EXPECT_GT(AxisFor(BuildTrend(0, 2, none.data(), none.data(), none.data(), true)).top, 0);

  // Rows: the top of the axis on the top row, the close in the middle.
  const RowScale rows{10, 110, axis.bottom, axis.top};
  EXPECT_DOUBLE_EQ(rows.Y(double(axis.top)), 10);
  EXPECT_DOUBLE_EQ(rows.Y(1000), 60);
  const RowScale flat{10, 110, 5, 5};
  EXPECT_DOUBLE_EQ(flat.Y(5), 110);  // an empty range does not divide by zero
}

}  // namespace
}  // namespace pelicart::quotes
