// Averages and differences of one price: MA, VolMA, AmtMA, BIAS, MTM, ROC.
#include <vector>

#include "history_core/indicators.h"
#include "rounding.h"
#include "window.h"

namespace history_core {
namespace {

// A series with no bars or more than kMaxBars is skipped, leaving the output untouched.
bool Usable(const BarSeries& s) { return s.count > 0 && s.count <= kMaxBars; }

// Volume and amount are unsigned 32-bit figures.
void UnsignedAverage(const Column& c, size_t count, int n, int32_t* out) {
  // Each value is read as unsigned 32-bit so figures above INT32_MAX average as large positives;
  // the result is stored back as the same bit pattern, without clamping.
  WindowAverage(
      count, n, 0, [&c](size_t i) { return int64_t{static_cast<uint32_t>(c[i])}; },
      [out](size_t i, int64_t v) { out[i] = static_cast<int32_t>(static_cast<uint32_t>(v)); });
}

// The m-bar average of a derived series (MTM, ROC).
void DerivedAverage(const std::vector<int64_t>& v, int m, int32_t* out) {
  // Averages the unclamped 64-bit values, not the clamped outputs.
  WindowAverage(
      v.size(), m, 0, [&v](size_t i) { return v[i]; }, [out](size_t i, int64_t a) { out[i] = Clamp32(a); });
}

}  // namespace

// Kinds 1 to 5 average open, high, low, close and the typical price with weight 0; kinds 6 to 10
// average the same sources with weight w, which must not be negative (kind 7 averages highs with
// weight w).
void MA(const BarSeries& s, int kind, int n, int w, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s) || kind < 1 || kind > 10) return;
  int64_t weight = 0;
  if (kind > 5) {
    if (w < 0) return;
    weight = w;
  }
  auto put = [out](size_t i, int64_t v) { out[i] = Clamp32(v); };
  const Column* cols[] = {&s.open, &s.high, &s.low, &s.close};
  int source = (kind - 1) % 5;
  if (source < 4)
    WindowAverage(
        s.count, n, weight, [c = *cols[source]](size_t i) { return int64_t{c[i]}; }, put);
  else
    WindowAverage(
        s.count, n, weight, [&s](size_t i) { return int64_t{s.Typical(i)}; }, put);
}

void VolMA(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  UnsignedAverage(s.vol, s.count, n, out);
}

void AmtMA(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  UnsignedAverage(s.amt, s.count, n, out);
}

void BIAS(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || !Usable(s)) return;
  WindowAverage(
      s.count, n, 0, [&s](size_t i) { return int64_t{s.close[i]}; },
      [&](size_t i, int64_t ma) { out[i] = ma == 0 ? 0 : Clamp32(PercentRatio(s.close[i] - ma, ma)); });
}

void MTM(const BarSeries& s, int n, int m, int32_t* mtm, int32_t* mtmMA) {
  if (mtm == nullptr || n < 1 || m < 1 || !Usable(s)) return;
  std::vector<int64_t> v(s.count, 0);
  // The first n bars have no bar n back and stay 0.
  for (size_t i = static_cast<size_t>(n); i < s.count; ++i) v[i] = int64_t{s.close[i]} - s.close[i - n];
  for (size_t i = 0; i < s.count; ++i) mtm[i] = Clamp32(v[i]);
  if (mtmMA != nullptr) DerivedAverage(v, m, mtmMA);
}

void ROC(const BarSeries& s, int n, int m, int32_t* roc, int32_t* rocMA) {
  if (roc == nullptr || n < 1 || m < 1 || !Usable(s)) return;
  std::vector<int64_t> v(s.count, 0);
  for (size_t i = static_cast<size_t>(n); i < s.count; ++i) {
    // trunc(trunc(C / C_old x 1000 + 5) / 10) - 100, i.e. trunc((1000 C + 5 C_old) / 10 C_old) - 100.
    int64_t old = s.close[i - n];
    // For example a close of 110 against an old close of 100 gives trunc(110500 / 1000) - 100 =
    // 10; a zero old close leaves the bar at 0.
    if (old != 0) v[i] = Quotient(1000 * int64_t{s.close[i]} + 5 * old, 10 * old) - 100;
  }
  for (size_t i = 0; i < s.count; ++i) roc[i] = Clamp32(v[i]);
  if (rocMA != nullptr) DerivedAverage(v, m, rocMA);
}

}  // namespace history_core
