// Oscillators in hundredths of a percent: KD, RSI, average RSI, Williams %R, AR, BR, PSY.
#include <algorithm>
#include <vector>

#include "history_core/indicators.h"
#include "rolling.h"
#include "rounding.h"
#include "window.h"

namespace history_core {
namespace {

bool Usable(const BarSeries& s) { return s.count > 0 && s.count <= kMaxBars; }

// K and D smoothing: ((x + 2 prev) x 3.3333333f + 5) / 10, truncated, with the single-precision
// constant for 10 / 3. Within +-10^7 this equals trunc((2y + 3) / 6) for y = x + 2 prev: the exact
// value's fraction is 1/6, 1/2 or 5/6, farther from a whole number than the constant's error.
int64_t Smooth3(int64_t x, int64_t prev) {
  int64_t y = x + 2 * prev;
  if (y > -10000000 && y < 10000000) return (2 * y + 3) / 6;
  constexpr double kTenThirds = static_cast<double>(3.3333333f);
  return Trunc(static_cast<double>(y) * kTenThirds + 5.0) / 10;
}

}  // namespace

void KD(const BarSeries& s, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1, int32_t* j2) {
  if (rsv == nullptr || k == nullptr || n < 1 || !Usable(s)) return;
  Extremes x(s, n);
  int64_t kPrev = 5000, dPrev = 5000;
  for (size_t i = 0; i < s.count; ++i) {
    int64_t range = int64_t{x.hhv[i]} - x.llv[i];
    int64_t r = range == 0 ? 10000 : PercentRatio(s.close[i] - int64_t{x.llv[i]}, range);
    kPrev = Smooth3(r, kPrev);
    rsv[i] = Clamp32(r);
    k[i] = Clamp32(kPrev);
    if (d != nullptr) {
      dPrev = Smooth3(kPrev, dPrev);
      d[i] = Clamp32(dPrev);
      if (j1 != nullptr) j1[i] = Clamp32(3 * dPrev - 2 * kPrev);
      if (j2 != nullptr) j2[i] = Clamp32(3 * kPrev - 2 * dPrev);
    }
  }
}

void WMSR(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  Extremes x(s, n);
  for (size_t i = 0; i < s.count; ++i) {
    int64_t range = int64_t{x.hhv[i]} - x.llv[i];
    out[i] = range == 0 ? 10000 : Clamp32(PercentRatio(x.hhv[i] - int64_t{s.close[i]}, range));
  }
}

// U x 100000 / (U + D), plus 5, times 0.1, truncated: P(U / (U + D)).
void RSI(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  out[0] = 5000;
  int64_t up = 0, down = 0;
  for (size_t i = 1; i < s.count; ++i) {
    // Branch-free: rises and falls of a price series are not predictable.
    int64_t change = int64_t{s.close[i]} - s.close[i - 1];
    up += std::max<int64_t>(change, 0);
    down += std::max<int64_t>(-change, 0);
    if (i > static_cast<size_t>(n)) {
      int64_t old = int64_t{s.close[i - n]} - s.close[i - n - 1];
      up -= std::max<int64_t>(old, 0);
      down -= std::max<int64_t>(-old, 0);
    }
    out[i] = up + down == 0 ? 5000 : Clamp32(PercentRatio(up, up + down));
  }
}

// Averages rounded at each step by (x x 10 / divisor + 5) x 0.1, truncated: R(x / divisor).
void AveRSI(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  out[0] = 5000;
  int64_t au = 0, ad = 0;
  const CFixedRatio steady(n);
  for (size_t i = 1; i < s.count; ++i) {
    int64_t change = int64_t{s.close[i]} - s.close[i - 1];
    int64_t up = std::max<int64_t>(change, 0), down = std::max<int64_t>(-change, 0);
    if (i < static_cast<size_t>(n)) {
      int64_t m = static_cast<int64_t>(i);
      au = RoundRatio(m * au + up, m + 1);
      ad = RoundRatio(m * ad + down, m + 1);
    } else {
      au = steady.Round((n - 1) * au + up);
      ad = steady.Round((n - 1) * ad + down);
    }
    out[i] = au + ad == 0 ? 0 : Clamp32(PercentRatio(au, au + ad));
  }
}

void AR(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  int64_t hiOpen = 0, openLo = 0;  // sums of H - O and O - L over the window
  for (size_t i = 0; i < s.count; ++i) {
    hiOpen += int64_t{s.high[i]} - s.open[i];
    openLo += int64_t{s.open[i]} - s.low[i];
    if (i >= static_cast<size_t>(n)) {
      hiOpen -= int64_t{s.high[i - n]} - s.open[i - n];
      openLo -= int64_t{s.open[i - n]} - s.low[i - n];
    }
    out[i] = openLo == 0 ? 0 : Clamp32(PercentRatio(hiOpen, openLo));
  }
}

void BR(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  out[0] = 10000;
  int64_t hiPrev = 0, prevLo = 0;  // sums of H - PC and PC - L over bars max(1, i - n + 1) .. i
  for (size_t i = 1; i < s.count; ++i) {
    hiPrev += int64_t{s.high[i]} - s.close[i - 1];
    prevLo += int64_t{s.close[i - 1]} - s.low[i];
    if (i > static_cast<size_t>(n)) {
      size_t j = i - n;
      hiPrev -= int64_t{s.high[j]} - s.close[j - 1];
      prevLo -= int64_t{s.close[j - 1]} - s.low[j];
    }
    out[i] = prevLo == 0 ? 0 : Clamp32(ScaledRatio(hiPrev, 10000, prevLo));
  }
}

void PSY(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  out[0] = 0;
  int64_t rising = 0;
  const CFixedRatio steady(n);
  for (size_t i = 1; i < s.count; ++i) {
    rising += s.close[i] > s.close[i - 1];
    if (i <= static_cast<size_t>(n)) {
      out[i] = Clamp32(PercentRatio(rising, static_cast<int64_t>(i)));
    } else {
      size_t j = i - n;
      rising -= s.close[j] > s.close[j - 1];
      out[i] = Clamp32(steady.Percent(rising));
    }
  }
}

}  // namespace history_core
