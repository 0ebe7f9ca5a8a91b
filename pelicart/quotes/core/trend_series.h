// The intraday trend of one stock or index: 241 minute slots over the trading day (09:30 .. 11:30,
// then 13:01 .. 15:00), each with the minute's last price, the average price so far and the
// minute's volume, built from the store's per-minute group series (cumulative volume and amount,
// last price per minute key). A minute without data repeats the one before; slots after the last
// minute with data are not used.
//
// The price axis is symmetric about yesterday's close: it spans the largest distance of any price
// from the close, at least 1 % of the close (and one price unit), so the close is always the middle.
#pragma once
#include <array>
#include <cstdint>

namespace pelicart::quotes {

inline constexpr int kTrendSlots = 241;
// The slot of a minute of the day (hour * 60 + minute), or -1 outside the trading hours.
int SlotOfMinute(int minuteOfDay);
int MinuteOfSlot(int slot);

struct TrendPoint {
  int64_t price = 0, average = 0, volume = 0;
};

struct TrendSeries {
  int64_t yst = 0;
  int decimals = 2;
  int used = 0;  // slots 0 .. used - 1 hold data
  std::array<TrendPoint, kTrendSlots> points{};
  int64_t maxVolume = 0;
};

// From per-slot raw values (0 where the store has none): last price, cumulative volume and
// cumulative amount. The average is amount x 10^(d+1) / volume, as the list's average price, and
// only when `withAverage`.
TrendSeries BuildTrend(int64_t yst, int decimals, const int64_t* last, const int64_t* cumVolume,
                       const int64_t* cumAmount, bool withAverage);
// Reads the series of a stock context handle from the store (empty for an unknown handle).
TrendSeries ReadTrend(int handle, bool withAverage);

struct PriceAxis {
  int64_t top = 1, bottom = 0;
};
PriceAxis AxisFor(const TrendSeries& series);

// A value range mapped linearly onto pixel rows (`topRow` shows `high`, `bottomRow` shows `low`).
struct RowScale {
  double topRow = 0, bottomRow = 0;
  int64_t low = 0, high = 1;
  double Y(double value) const {
    const double span = high > low ? double(high - low) : 1.0;
    return bottomRow - (value - double(low)) * (bottomRow - topRow) / span;
  }
};

}  // namespace pelicart::quotes
