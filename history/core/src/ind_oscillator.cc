// Oscillators in hundredths of a percent: KD, RSI, average RSI, Williams %R, AR, BR, PSY.
#include <algorithm>
#include <vector>

#include "history_core/indicators.h"
#include "rolling.h"
#include "rounding.h"

namespace history_core {
namespace {

// The single-precision constant 10 / 3 of the K and D smoothing.
constexpr double kTenThirds = static_cast<double>(3.3333333f);

// (x + 2 * prev) / 3, rounded: ((x + 2 prev) * 10 / 3 + 5) / 10, truncated.
int64_t Smooth3(int64_t x, int64_t prev) {
  return Trunc(static_cast<double>(x + 2 * prev) * kTenThirds + 5.0) / 10;
}

// U * 100000 / (U + D), plus 5, times 0.1, truncated.
int64_t Strength(int64_t up, int64_t down) {
  return Trunc((static_cast<double>(up) * 100000.0 / static_cast<double>(up + down) + 5.0) * 0.1);
}

// x / divisor rounded: (x * 10 / divisor + 5) * 0.1, truncated.
int64_t RoundedDiv(int64_t x, int64_t divisor) {
  return Trunc((static_cast<double>(x) * 10.0 / static_cast<double>(divisor) + 5.0) * 0.1);
}

}  // namespace

void KD(const BarSeries& s, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1, int32_t* j2) {
  if (rsv == nullptr || k == nullptr || n < 1 || s.count == 0) return;
  std::vector<int32_t> hhv = RollingMax(s.high, s.count, n);
  std::vector<int32_t> llv = RollingMin(s.low, s.count, n);
  int64_t kPrev = 5000, dPrev = 5000;
  for (size_t i = 0; i < s.count; ++i) {
    int64_t range = int64_t{hhv[i]} - llv[i];
    int64_t r = range == 0 ? 10000
                           : RoundPercent(static_cast<double>(int64_t{s.close[i]} - llv[i]) / static_cast<double>(range));
    int64_t kv = Smooth3(r, kPrev);
    rsv[i] = Clamp32(r);
    k[i] = Clamp32(kv);
    kPrev = kv;
    if (d != nullptr) {
      int64_t dv = Smooth3(kv, dPrev);
      d[i] = Clamp32(dv);
      dPrev = dv;
      if (j1 != nullptr) j1[i] = Clamp32(3 * dv - 2 * kv);
      if (j2 != nullptr) j2[i] = Clamp32(3 * kv - 2 * dv);
    }
  }
}

void RSI(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
  out[0] = 5000;
  int64_t up = 0, down = 0;
  for (size_t i = 1; i < s.count; ++i) {
    int64_t change = int64_t{s.close[i]} - s.close[i - 1];
    (change > 0 ? up : down) += change > 0 ? change : -change;
    if (i > static_cast<size_t>(n)) {
      int64_t old = int64_t{s.close[i - n]} - s.close[i - n - 1];
      (old > 0 ? up : down) -= old > 0 ? old : -old;
    }
    out[i] = up + down == 0 ? 5000 : Clamp32(Strength(up, down));
  }
}

void AveRSI(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
  out[0] = 5000;
  int64_t au = 0, ad = 0;
  for (size_t i = 1; i < s.count; ++i) {
    int64_t change = int64_t{s.close[i]} - s.close[i - 1];
    int64_t up = std::max<int64_t>(change, 0), down = std::max<int64_t>(-change, 0);
    if (i < static_cast<size_t>(n)) {
      int64_t m = static_cast<int64_t>(i);
      au = RoundedDiv(m * au + up, m + 1);
      ad = RoundedDiv(m * ad + down, m + 1);
    } else {
      au = RoundedDiv((n - 1) * au + up, n);
      ad = RoundedDiv((n - 1) * ad + down, n);
    }
    out[i] = au + ad == 0 ? 0 : Clamp32(Strength(au, ad));
  }
}

void WMSR(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
  std::vector<int32_t> hhv = RollingMax(s.high, s.count, n);
  std::vector<int32_t> llv = RollingMin(s.low, s.count, n);
  for (size_t i = 0; i < s.count; ++i) {
    int64_t range = int64_t{hhv[i]} - llv[i];
    out[i] = range == 0 ? 10000
                        : Clamp32(RoundPercent(static_cast<double>(int64_t{hhv[i]} - s.close[i]) /
                                               static_cast<double>(range)));
  }
}

void AR(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
  int64_t hiOpen = 0, openLo = 0;  // sums of H - O and O - L over the window
  for (size_t i = 0; i < s.count; ++i) {
    hiOpen += int64_t{s.high[i]} - s.open[i];
    openLo += int64_t{s.open[i]} - s.low[i];
    if (i >= static_cast<size_t>(n)) {
      hiOpen -= int64_t{s.high[i - n]} - s.open[i - n];
      openLo -= int64_t{s.open[i - n]} - s.low[i - n];
    }
    out[i] = openLo == 0 ? 0 : Clamp32(RoundPercent(static_cast<double>(hiOpen) / static_cast<double>(openLo)));
  }
}

void BR(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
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
    out[i] = prevLo == 0 ? 0 : Clamp32(Trunc(static_cast<double>(hiPrev) * 10000.0 / static_cast<double>(prevLo)));
  }
}

void PSY(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
  out[0] = 0;
  int64_t rising = 0;
  for (size_t i = 1; i < s.count; ++i) {
    rising += s.close[i] > s.close[i - 1];
    int64_t span = static_cast<int64_t>(i);
    if (i > static_cast<size_t>(n)) {
      size_t j = i - n;
      rising -= s.close[j] > s.close[j - 1];
      span = n;
    }
    out[i] = Clamp32(RoundPercent(static_cast<double>(rising) / static_cast<double>(span)));
  }
}

}  // namespace history_core
