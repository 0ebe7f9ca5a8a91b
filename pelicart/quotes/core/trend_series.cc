/*
 * Maps clock minutes to the 241 trend slots and back, then turns the store's per-minute group
 * series into drawable points. ReadTrend fetches the raw last price, cumulative volume and
 * cumulative amount for each slot's minute. BuildTrend carries prices forward and turns the
 * cumulative figures into per-minute volumes and running averages. AxisFor sizes a price range
 * around yesterday's close from the built points.
 */
#include "quotes/core/trend_series.h"

#include <algorithm>
#include <cstdlib>

#include "quarry/stock_row.h"
#include "quarry/tape_store.h"

namespace pelicart::quotes {
namespace {
// Morning minutes 570..690 give slots 0..120.
constexpr int kMorningOpen = 9 * 60 + 30, kMorningClose = 11 * 60 + 30;
// Afternoon minutes 781..900 give slots 121..240.
constexpr int kAfternoonFirst = 13 * 60 + 1, kAfternoonClose = 15 * 60;
constexpr int kMorningSlots = kMorningClose - kMorningOpen + 1;  // 121
}  // namespace

int SlotOfMinute(int minute) {
  if (minute >= kMorningOpen && minute <= kMorningClose) return minute - kMorningOpen;
  if (minute == 13 * 60) return kMorningSlots - 1;  // 13:00 belongs to the midday slot
  // For example, 13:01 (781) gives slot 121 and 15:00 (900) gives slot 240.
  if (minute >= kAfternoonFirst && minute <= kAfternoonClose) return kMorningSlots + minute - kAfternoonFirst;
  return -1;
}

int MinuteOfSlot(int slot) {
  if (slot < 0 || slot >= kTrendSlots) return -1;
  // Slot 120 gives 690 (11:30) and slot 121 gives 781 (13:01); no slot maps back to 13:00.
  return slot < kMorningSlots ? kMorningOpen + slot : kAfternoonFirst + slot - kMorningSlots;
}

TrendSeries BuildTrend(int64_t yst, int decimals, const int64_t* last, const int64_t* cumVolume,
                       const int64_t* cumAmount, bool withAverage) {
  TrendSeries s;
  s.yst = yst;
  s.decimals = decimals;
  int64_t scale = 10;
  // scale is 10^(decimals+1): with 2 decimals it is 1000.
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // used ends one past the last slot with a price or volume, so trailing empty minutes are dropped
  // but gaps inside the day are kept.
  for (int i = 0; i < kTrendSlots; ++i)
    if (last[i] != 0 || cumVolume[i] != 0) s.used = i + 1;
  int64_t price = 0, volume = 0, amount = 0;
  for (int i = 0; i < s.used; ++i) {
    // A minute with no last price keeps the previous minute's price.
    if (last[i] != 0) price = last[i];
    // Clamping to the running total keeps a lower or zero cumulative value from giving a negative
    // minute volume.
    const int64_t v = std::max(cumVolume[i], volume);  // cumulative: never falls
    const int64_t a = std::max(cumAmount[i], amount);
    TrendPoint& p = s.points[i];
    // Minutes before the first trade show yesterday's close.
    p.price = price != 0 ? price : yst;
    p.volume = v - volume;
    // For example, with 2 decimals (scale 1000), a = 2000 and v = 100 give an average of 2000 *
    // 1000 / 100 = 20000; with v = 0 the average is 0.
    p.average = withAverage && v > 0 ? a * scale / v : 0;
    volume = v;
    amount = a;
    s.maxVolume = std::max(s.maxVolume, p.volume);
  }
  return s;
}

TrendSeries ReadTrend(int handle, bool withAverage) {
  quarry::StockRow row;
  if (!quarry::ReadStockRow(handle, row)) return {};
  std::array<int64_t, kTrendSlots> last{}, volume{}, amount{};
  for (int i = 0; i < kTrendSlots; ++i) {
    const int minute = MinuteOfSlot(i);
    last[i] = RdmGetGroupLastAtTime(handle, minute);
    volume[i] = RdmGetGroupExecVolAtTime(handle, minute);
    amount[i] = RdmGetGroupExecAmtAtTime(handle, minute);
  }
  // The morning's last minute also takes what arrived in the midday minute 13:00.
  if (const long noon = RdmGetGroupLastAtTime(handle, 13 * 60)) last[kMorningSlots - 1] = noon;
  // When the row has no yesterday's close, the current last price stands in as the centre of the
  // axis.
  const int64_t yst = row[quarry::qYst] != 0 ? row[quarry::qYst] : row[quarry::qLast];
  TrendSeries s = BuildTrend(yst, row.decimals, last.data(), volume.data(), amount.data(), withAverage);
  return s;
}

PriceAxis AxisFor(const TrendSeries& s) {
  // The span starts at 1 % of the close, or at least 1: a close of 1000 gives 10.
  int64_t span = std::max<int64_t>(s.yst / 100, 1);
  for (int i = 0; i < s.used; ++i) {
    const TrendPoint& p = s.points[i];
    // Zero prices and averages are skipped so empty fields do not widen the axis.
    if (p.price) span = std::max<int64_t>(span, std::llabs(p.price - s.yst));
    if (p.average) span = std::max<int64_t>(span, std::llabs(p.average - s.yst));
  }
  return {s.yst + span, s.yst - span};
}

}  // namespace pelicart::quotes
