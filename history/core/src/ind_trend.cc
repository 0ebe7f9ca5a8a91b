// Trend indicators: MACD, OBV, DMI, SAR.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "history_core/indicators.h"
#include "rounding.h"

namespace history_core {
namespace {

// R(((m - 1) * prev + 2 * x) / (m + 1)): an EMA step of period m.
int64_t EmaStep(int64_t prev, int64_t x, int64_t m) {
  return RoundPrice((static_cast<double>(m - 1) * static_cast<double>(prev) + 2.0 * static_cast<double>(x)) /
                    static_cast<double>(m + 1));
}

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

void MACD(const BarSeries& s, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif, int32_t* emaShort,
          int32_t* emaLong) {
  if (shortN < 1 || longN < 1 || signalN < 1 || s.count == 0) return;
  if (dea == nullptr && dif == nullptr && emaShort == nullptr && emaLong == nullptr) return;
  int64_t es = 0, el = 0, sig = 0, diff = 0;
  for (size_t i = 0; i < s.count; ++i) {
    if (i > 0) {
      // The bar's price (H + L + 2C) / 4, price-rounded.
      int64_t p = Trunc(static_cast<double>(int64_t{s.high[i]} + s.low[i] + 2 * int64_t{s.close[i]}) * 2.5 + 5.0) / 10;
      int64_t at = static_cast<int64_t>(i);
      es = EmaStep(es, p, at < shortN - 1 ? at : shortN);
      el = EmaStep(el, p, at < longN - 1 ? at : longN);
      diff = es - el;
      sig = EmaStep(sig, diff, at < signalN - 1 ? at : signalN);
    }
    if (dea != nullptr) dea[i] = Clamp32(sig);
    if (dif != nullptr) dif[i] = Clamp32(diff);
    if (emaShort != nullptr) emaShort[i] = Clamp32(es);
    if (emaLong != nullptr) emaLong[i] = Clamp32(el);
  }
}

void OBV(const BarSeries& s, int n, int32_t* obv, int32_t* obvMA) {
  if (obv == nullptr || n < 1 || s.count == 0) return;
  uint32_t acc = 0;
  obv[0] = 0;
  for (size_t i = 1; i < s.count; ++i) {
    if (s.close[i] > s.close[i - 1]) acc += static_cast<uint32_t>(s.vol[i]);
    if (s.close[i] < s.close[i - 1]) acc -= static_cast<uint32_t>(s.vol[i]);
    obv[i] = static_cast<int32_t>(acc);
  }
  if (obvMA == nullptr) return;
  int64_t sum = 0;
  for (size_t i = 0; i < s.count; ++i) {
    sum += obv[i];
    if (i >= static_cast<size_t>(n)) sum -= obv[i - n];
    obvMA[i] = i < static_cast<size_t>(n) ? 0 : Clamp32(RoundPrice(static_cast<double>(sum) / n));
  }
}

void DMI(const BarSeries& s, int n, int32_t* pdi, int32_t* mdi, int32_t* adx) {
  if (n < 1 || s.count == 0 || (pdi == nullptr && mdi == nullptr && adx == nullptr)) return;
  auto put = [](int32_t* out, size_t i, int64_t v) {
    if (out != nullptr) out[i] = Clamp32(v);
  };
  const size_t first = static_cast<size_t>(n);  // the first bar with values
  int64_t sumTr = 0, sumPlus = 0, sumMinus = 0, adxPrev = 0;
  for (size_t i = 0; i < s.count; ++i) {
    if (i < first) {
      put(pdi, i, 0);
      put(mdi, i, 0);
      put(adx, i, 0);
    }
    if (i == 0) continue;
    int64_t h = s.high[i], l = s.low[i], ph = s.high[i - 1], pl = s.low[i - 1], pc = s.close[i - 1];
    int64_t tr = std::max({Abs(h - l), Abs(h - pc), Abs(l - pc)});
    int64_t up = h - ph, down = pl - l;
    int64_t plusDm = (h > ph && up > down) ? up : 0;
    int64_t minusDm = (pl > l && up < down) ? down : 0;
    if (i <= first) {
      sumTr += tr;
      sumPlus += plusDm;
      sumMinus += minusDm;
      if (i < first) continue;
    } else {
      // Wilder smoothing: S = R((n - 1) * S / n) + today's value.
      auto smooth = [n](int64_t sum) { return RoundPrice(static_cast<double>(n - 1) * static_cast<double>(sum) / n); };
      sumTr = smooth(sumTr) + tr;
      sumPlus = smooth(sumPlus) + plusDm;
      sumMinus = smooth(sumMinus) + minusDm;
    }
    int64_t p = sumTr == 0 ? 0 : RoundPercent(static_cast<double>(sumPlus) / static_cast<double>(sumTr));
    int64_t m = sumTr == 0 ? 0 : RoundPercent(static_cast<double>(sumMinus) / static_cast<double>(sumTr));
    int64_t dx = p + m == 0 ? 0 : RoundPercent(static_cast<double>(Abs(p - m)) / static_cast<double>(p + m));
    int64_t a = i == first ? dx
                           : RoundPrice((static_cast<double>(n - 1) * static_cast<double>(adxPrev) + static_cast<double>(dx)) / n);
    adxPrev = a;
    put(pdi, i, p);
    put(mdi, i, m);
    put(adx, i, a);
  }
}

void SAR(const BarSeries& s, int mode, int32_t* out) {
  if (out == nullptr || s.count == 0 || (mode != 0 && mode != 1)) return;
  constexpr int64_t kStep = 2, kLimit = 20;
  bool rising = true;
  int64_t af = kStep;
  int64_t h0 = s.high[0], l0 = s.low[0], c0 = s.close[0];
  int64_t ep = h0;
  int64_t sar = (h0 - c0 < c0 - l0) ? RoundPrice(static_cast<double>(l0) * (100 - af) / 100.0) : c0;
  for (size_t i = 0; i < s.count; ++i) {
    if (i > 0) {
      int64_t h = s.high[i], l = s.low[i], pc = s.close[i - 1];
      if (rising) {
        if (h > ep) af = std::min(af + kStep, kLimit), ep = h;
        int64_t target = mode == 0 ? h : pc;
        sar += RoundPrice(static_cast<double>(target - sar) * static_cast<double>(af) / 100.0);
      } else {
        if (l < ep) af = std::min(af + kStep, kLimit), ep = l;
        int64_t target = mode == 0 ? l : pc;
        sar -= RoundPrice(static_cast<double>(sar - target) * static_cast<double>(af) / 100.0);
      }
    }
    out[i] = Clamp32(sar);
    // Reversal against the next bar: the SAR crossed its range.
    if (i + 1 < s.count) {
      if (rising && sar > s.low[i + 1]) {
        rising = false;
        af = 0;
        sar = ep = s.low[i];
      } else if (!rising && sar < s.high[i + 1]) {
        rising = true;
        af = 0;
        sar = ep = s.high[i];
      }
    }
  }
}

}  // namespace history_core
