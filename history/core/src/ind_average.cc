// Averages and differences of one price: MA, VolMA, AmtMA, BIAS, MTM, ROC.
#include <algorithm>
#include <vector>

#include "history_core/indicators.h"
#include "rounding.h"

namespace history_core {
namespace {

// Moving average of get(i) over the last n bars (fewer at the start), the newest bar counted
// w more times: (sum + w * p) / (len + w) + 0.5, truncated.
template <class Get>
void Average(size_t count, int n, int64_t w, Get get, int32_t* out) {
  int64_t sum = 0;
  for (size_t i = 0; i < count; ++i) {
    int64_t p = get(i);
    sum += p;
    if (i >= static_cast<size_t>(n)) sum -= get(i - n);
    int64_t len = std::min<int64_t>(static_cast<int64_t>(i) + 1, n);
    out[i] = Clamp32(RoundHalfUp(static_cast<double>(sum + w * p) / static_cast<double>(len + w)));
  }
}

// Unsigned average (VolMA, AmtMA): the 32-bit values read as unsigned, summed in 64 bits.
void UnsignedAverage(const Column& c, size_t count, int n, int32_t* out) {
  uint64_t sum = 0;
  for (size_t i = 0; i < count; ++i) {
    sum += static_cast<uint32_t>(c[i]);
    if (i >= static_cast<size_t>(n)) sum -= static_cast<uint32_t>(c[i - n]);
    uint64_t len = std::min<uint64_t>(i + 1, static_cast<uint64_t>(n));
    out[i] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<double>(sum) / static_cast<double>(len) + 0.5));
  }
}

// The m-bar average of a derived series (MTM, ROC): R(sum / len) over the last m values.
void DerivedAverage(const std::vector<int64_t>& v, int m, int32_t* out) {
  int64_t sum = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    sum += v[i];
    if (i >= static_cast<size_t>(m)) sum -= v[i - m];
    int64_t len = std::min<int64_t>(static_cast<int64_t>(i) + 1, m);
    out[i] = Clamp32(RoundPrice(static_cast<double>(sum) / static_cast<double>(len)));
  }
}

}  // namespace

void MA(const BarSeries& s, int kind, int n, int w, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0 || kind < 1 || kind > 10) return;
  int64_t weight = 0;
  if (kind > 5) {
    if (w < 0) return;
    weight = w;
  }
  const Column* col = nullptr;
  switch ((kind - 1) % 5) {
    case 0: col = &s.open; break;
    case 1: col = &s.high; break;
    case 2: col = &s.low; break;
    case 3: col = &s.close; break;
    default: break;
  }
  if (col != nullptr)
    Average(s.count, n, weight, [c = *col](size_t i) { return int64_t{c[i]}; }, out);
  else
    Average(s.count, n, weight, [&s](size_t i) { return int64_t{s.Typical(i)}; }, out);
}

void VolMA(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
  UnsignedAverage(s.vol, s.count, n, out);
}

void AmtMA(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
  UnsignedAverage(s.amt, s.count, n, out);
}

void BIAS(const BarSeries& s, int n, int32_t* out) {
  if (out == nullptr || n < 1 || s.count == 0) return;
  int64_t sum = 0;
  for (size_t i = 0; i < s.count; ++i) {
    int64_t c = s.close[i];
    sum += c;
    if (i >= static_cast<size_t>(n)) sum -= s.close[i - n];
    int64_t len = std::min<int64_t>(static_cast<int64_t>(i) + 1, n);
    int64_t ma = RoundPrice(static_cast<double>(sum) / static_cast<double>(len));
    out[i] = ma == 0 ? 0 : Clamp32(RoundPercent(static_cast<double>(c - ma) / static_cast<double>(ma)));
  }
}

void MTM(const BarSeries& s, int n, int m, int32_t* mtm, int32_t* mtmMA) {
  if (mtm == nullptr || n < 1 || m < 1 || s.count == 0) return;
  std::vector<int64_t> v(s.count, 0);
  for (size_t i = static_cast<size_t>(n); i < s.count; ++i) v[i] = int64_t{s.close[i]} - s.close[i - n];
  for (size_t i = 0; i < s.count; ++i) mtm[i] = Clamp32(v[i]);
  if (mtmMA != nullptr) DerivedAverage(v, m, mtmMA);
}

void ROC(const BarSeries& s, int n, int m, int32_t* roc, int32_t* rocMA) {
  if (roc == nullptr || n < 1 || m < 1 || s.count == 0) return;
  std::vector<int64_t> v(s.count, 0);
  for (size_t i = static_cast<size_t>(n); i < s.count; ++i) {
    int32_t old = s.close[i - n];
    if (old != 0) v[i] = Trunc(static_cast<double>(s.close[i]) / old * 1000.0 + 5.0) / 10 - 100;
  }
  for (size_t i = 0; i < s.count; ++i) roc[i] = Clamp32(v[i]);
  if (rocMA != nullptr) DerivedAverage(v, m, rocMA);
}

}  // namespace history_core
