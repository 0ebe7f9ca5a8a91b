// Trend indicators: MACD, OBV, DMI, SAR.
#include <algorithm>
#include <vector>

#include "history_core/indicators.h"
#include "rounding.h"
#include "window.h"

namespace history_core {
namespace {

bool Usable(const BarSeries& s) { return s.count > 0 && s.count <= kMaxBars; }
int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// An exponential average of period p: R(((m - 1) x prev + 2x) / (m + 1)) with m = i while
// i < p - 1, else m = p (a fixed divisor from then on).
class CEma {
 public:
  explicit CEma(int p) : p_(p), steady_(int64_t{p} + 1) {}
  int64_t Step(size_t i, int64_t x) {
    int64_t at = static_cast<int64_t>(i);
    if (at < p_ - 1)
      value_ = RoundRatio((at - 1) * value_ + 2 * x, at + 1);
    else
      value_ = steady_.Round((p_ - 1) * value_ + 2 * x);
    return value_;
  }

 private:
  int64_t p_;
  CFixedRatio steady_;
  int64_t value_ = 0;
};

}  // namespace

void MACD(const BarSeries& s, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif, int32_t* emaShort,
          int32_t* emaLong) {
  if (shortN < 1 || longN < 1 || signalN < 1 || !Usable(s)) return;
  if (dea == nullptr && dif == nullptr && emaShort == nullptr && emaLong == nullptr) return;
  CEma fast(shortN), slow(longN), signal(signalN);
  int64_t es = 0, el = 0, sig = 0, diff = 0;
  for (size_t i = 0; i < s.count; ++i) {
    if (i > 0) {
      // The bar's price R((H + L + 2C) / 4).
      int64_t p = RoundRatio(int64_t{s.high[i]} + s.low[i] + 2 * int64_t{s.close[i]}, 4);
      es = fast.Step(i, p);
      el = slow.Step(i, p);
      diff = es - el;
      sig = signal.Step(i, diff);
    }
    if (dea != nullptr) dea[i] = Clamp32(sig);
    if (dif != nullptr) dif[i] = Clamp32(diff);
    if (emaShort != nullptr) emaShort[i] = Clamp32(es);
    if (emaLong != nullptr) emaLong[i] = Clamp32(el);
  }
}

void OBV(const BarSeries& s, int n, int32_t* obv, int32_t* obvMA) {
  if (obv == nullptr || n < 1 || !Usable(s)) return;
  uint32_t acc = 0;
  obv[0] = 0;
  for (size_t i = 1; i < s.count; ++i) {
    // +V, -V or 0 without a branch: the direction of a close is not predictable.
    uint32_t v = static_cast<uint32_t>(s.vol[i]);
    int32_t c = s.close[i], pc = s.close[i - 1];
    acc += v * static_cast<uint32_t>(c > pc) - v * static_cast<uint32_t>(c < pc);
    obv[i] = static_cast<int32_t>(acc);
  }
  if (obvMA == nullptr) return;
  const size_t first = std::min(static_cast<size_t>(n), s.count);
  std::fill(obvMA, obvMA + first, 0);
  int64_t sum = 0;
  for (size_t i = 0; i < first; ++i) sum += obv[i];
  const CFixedRatio ratio(n);
  for (size_t i = first; i < s.count; ++i) {
    sum += int64_t{obv[i]} - obv[i - n];
    obvMA[i] = Clamp32(ratio.Round(sum));
  }
}

void DMI(const BarSeries& s, int n, int32_t* pdi, int32_t* mdi, int32_t* adx) {
  if (n < 1 || !Usable(s) || (pdi == nullptr && mdi == nullptr && adx == nullptr)) return;
  auto put = [](int32_t* out, size_t i, int64_t v) {
    if (out != nullptr) out[i] = Clamp32(v);
  };
  const size_t first = std::min(static_cast<size_t>(n), s.count);  // the first bar with values
  for (size_t i = 0; i < first; ++i) {
    put(pdi, i, 0);
    put(mdi, i, 0);
    put(adx, i, 0);
  }
  // Wilder smoothing: S = R((n - 1) S / n) + today's value.
  const CFixedRatio ratio(n);
  auto smooth = [n, &ratio](int64_t sum) {
    return n < (1 << 14) ? ratio.Round((n - 1) * sum) : RoundRatio(static_cast<__int128>(n - 1) * sum, n);
  };
  int64_t sumTr = 0, sumPlus = 0, sumMinus = 0, adxPrev = 0;
  for (size_t i = 1; i < s.count; ++i) {
    int64_t h = s.high[i], l = s.low[i], ph = s.high[i - 1], pl = s.low[i - 1], pc = s.close[i - 1];
    int64_t range = std::max({Abs(h - l), Abs(h - pc), Abs(l - pc)});
    int64_t up = h - ph, down = pl - l;
    // Selected without branches: which way a bar moves is not predictable.
    int64_t plusDm = up & -static_cast<int64_t>((h > ph) & (up > down));
    int64_t minusDm = down & -static_cast<int64_t>((pl > l) & (up < down));
    if (i <= first) {
      // Bars 1 .. n are summed; values start at bar n.
      sumTr += range;
      sumPlus += plusDm;
      sumMinus += minusDm;
      if (i < first) continue;
    } else {
      sumTr = smooth(sumTr) + range;
      sumPlus = smooth(sumPlus) + plusDm;
      sumMinus = smooth(sumMinus) + minusDm;
    }
    int64_t p = sumTr == 0 ? 0 : PercentRatio(sumPlus, sumTr);
    int64_t m = sumTr == 0 ? 0 : PercentRatio(sumMinus, sumTr);
    int64_t dx = p + m == 0 ? 0 : PercentRatio(Abs(p - m), p + m);
    adxPrev = i == first ? dx : ratio.Round((n - 1) * adxPrev + dx);
    put(pdi, i, p);
    put(mdi, i, m);
    put(adx, i, adxPrev);
  }
}

void SAR(const BarSeries& s, int mode, int32_t* out) {
  if (out == nullptr || !Usable(s) || (mode != 0 && mode != 1)) return;
  constexpr int64_t kStep = 2, kLimit = 20;
  bool rising = true;
  int64_t af = kStep;
  int64_t h0 = s.high[0], l0 = s.low[0], c0 = s.close[0];
  int64_t ep = h0;
  int64_t sar = (h0 - c0 < c0 - l0) ? RoundRatio(l0 * (100 - af), 100) : c0;
  for (size_t i = 0; i < s.count; ++i) {
    if (i > 0) {
      int64_t h = s.high[i], l = s.low[i], pc = s.close[i - 1];
      // A new extreme raises the acceleration (written without branches: new highs and lows
      // come at random).
      if (rising) {
        af = std::min(af + kStep * (h > ep), kLimit);
        ep = std::max(ep, h);
        sar += RoundRatio(((mode == 0 ? h : pc) - sar) * af, 100);
      } else {
        af = std::min(af + kStep * (l < ep), kLimit);
        ep = std::min(ep, l);
        sar -= RoundRatio((sar - (mode == 0 ? l : pc)) * af, 100);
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
