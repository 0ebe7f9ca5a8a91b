// The two rounding rules of the indicators and safe conversions from double.
#pragma once
#include <cstdint>

namespace history_core {

// x truncated toward zero; NaN gives 0 and values beyond the 64-bit range are clamped.
inline int64_t Trunc(double x) {
  if (x != x) return 0;
  if (x >= 9.2e18) return INT64_MAX;
  if (x <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(x);
}
// R(x): trunc(x * 10 + 5), then divided by 10 toward zero.
inline int64_t RoundPrice(double x) { return Trunc(x * 10.0 + 5.0) / 10; }
// P(x): trunc(x * 100000 + 5), then divided by 10 toward zero; hundredths of a percent.
inline int64_t RoundPercent(double x) { return Trunc(x * 100000.0 + 5.0) / 10; }
// (x + 0.5) truncated.
inline int64_t RoundHalfUp(double x) { return Trunc(x + 0.5); }

inline int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace history_core
