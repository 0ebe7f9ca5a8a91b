// The two rounding rules of the indicators, computed exactly on rationals with integers.
//
//   price rounding   R(x) = trunc(trunc(10x + 5) / 10)
//   percent rounding P(x) = trunc(trunc(100000x + 5) / 10)
//
// For a rational x = a / b both reduce to one truncating integer division:
//   R(a / b) = trunc((2a + b) / 2b)          (the same as trunc(x + 0.5))
//   P(a / b) = trunc((20000a + b) / 2b)
// because trunc(trunc(q) / 10) = trunc(q / 10) for every real q. Integers keep the results exact
// where a floating-point quotient could fall an ulp short of a rounding boundary.
//
// Speed: no conversions to and from double; a divisor that stays the same bar after bar (an
// average's period) becomes a multiply by its reciprocal; other quotients use a 32-bit divide
// when they fit. Numbers beyond 2^37 .. 2^50 take 128-bit arithmetic, so no input overflows.
#pragma once
#include <cstdint>

namespace history_core {

namespace rounding_detail {
inline bool Below(int64_t v, int64_t limit) { return v > -limit && v < limit; }
inline int64_t Narrow(__int128 v) {
  if (v > INT64_MAX) return INT64_MAX;
  if (v < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(v);
}
}  // namespace rounding_detail

// n / d truncated; a 32-bit divide when both fit (it is quicker than a 64-bit one). d != 0.
inline int64_t Quotient(int64_t n, int64_t d) {
  if (n == static_cast<int32_t>(n) && d == static_cast<int32_t>(d) && d != -1)
    return static_cast<int32_t>(n) / static_cast<int32_t>(d);
  return n / d;
}

// R(a / b); b must not be 0.
inline int64_t RoundRatio(int64_t a, int64_t b) {
  using namespace rounding_detail;
  if (Below(a, int64_t{1} << 50) && Below(b, int64_t{1} << 50)) return Quotient(2 * a + b, 2 * b);
  return Narrow((2 * static_cast<__int128>(a) + b) / (2 * static_cast<__int128>(b)));
}
inline int64_t RoundRatio(__int128 a, int64_t b) {
  if (a > INT64_MIN / 4 && a < INT64_MAX / 4) return RoundRatio(static_cast<int64_t>(a), b);
  return rounding_detail::Narrow((2 * a + b) / (2 * static_cast<__int128>(b)));
}

// P(a / b) in hundredths of a percent; b must not be 0.
inline int64_t PercentRatio(int64_t a, int64_t b) {
  using namespace rounding_detail;
  if (Below(a, int64_t{1} << 37) && Below(b, int64_t{1} << 50)) return Quotient(20000 * a + b, 2 * b);
  return Narrow((20000 * static_cast<__int128>(a) + b) / (2 * static_cast<__int128>(b)));
}

// trunc(a x m / b) for |m| < 2^20; b must not be 0.
inline int64_t ScaledRatio(int64_t a, int64_t m, int64_t b) {
  using namespace rounding_detail;
  if (Below(a, int64_t{1} << 31)) return Quotient(a * m, b);
  return Narrow(static_cast<__int128>(a) * m / b);
}

inline int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// x truncated toward zero; NaN gives 0 and values beyond the 64-bit range are clamped.
inline int64_t Trunc(double x) {
  if (x != x) return 0;
  if (x >= 9.2e18) return INT64_MAX;
  if (x <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(x);
}

// Truncating division by a fixed divisor 2 <= d < 2^40 of numerators below 2^52 in magnitude, as
// one multiply and shift: with l = max(ceil(log2 d), 12) and m = ceil(2^(52 + l) / d) (which fits
// 64 bits for d >= 2), floor(u / d) = floor(u x m / 2^(52 + l)) for every 0 <= u < 2^52
// (Granlund and Montgomery). The shift is at least 64, so the quotient is the high word of the
// product shifted right.
class CDivisor {
 public:
  explicit CDivisor(int64_t d) {
    int l = 12;
    while ((int64_t{1} << l) < d) ++l;
    shift_ = 52 + l - 64;
    unsigned __int128 pow = static_cast<unsigned __int128>(1) << (52 + l);
    m_ = static_cast<uint64_t>((pow + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d));
  }
  int64_t Div(int64_t n) const {
    if (n >= 0) return static_cast<int64_t>(High(static_cast<uint64_t>(n)) >> shift_);
    return -static_cast<int64_t>(High(0 - static_cast<uint64_t>(n)) >> shift_);
  }

 private:
  uint64_t High(uint64_t u) const { return static_cast<uint64_t>((static_cast<unsigned __int128>(u) * m_) >> 64); }
  uint64_t m_;
  int shift_;
};

// R(a / d) and P(a / d) for a divisor 0 < d < 2^39 that stays the same over many bars (the period
// of an average once its window is full).
class CFixedRatio {
 public:
  explicit CFixedRatio(int64_t d) : d_(d), twice_(2 * d) {}
  int64_t Round(int64_t a) const {
    return rounding_detail::Below(a, int64_t{1} << 50) ? twice_.Div(2 * a + d_) : RoundRatio(a, d_);
  }
  int64_t Percent(int64_t a) const {
    return rounding_detail::Below(a, int64_t{1} << 37) ? twice_.Div(20000 * a + d_) : PercentRatio(a, d_);
  }

 private:
  int64_t d_;
  CDivisor twice_;
};

}  // namespace history_core
