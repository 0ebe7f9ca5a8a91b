/*
 * Builds the linear value-to-pixel scales of the chart panes and formats evenly spaced axis
 * labels. Values are scaled integers, and Unscaled divides them by a power of ten.
 */
#include "analysis/core/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pelicart::analysis {

ValueScale MakeScale(int64_t lo, int64_t hi, double top, double bottom) {
  ValueScale s;
  if (lo > hi) lo = 0, hi = 1;
  // A single value would make hi - lo zero in Y and Value, so the range is widened to lo-1..hi+1.
  if (lo == hi) --lo, ++hi;
  s.lo = lo;
  s.hi = hi;
  s.top = top;
  s.bottom = bottom;
  return s;
}

double ValueScale::Y(double value) const {
  // Example: lo 0, hi 100, top 10 and bottom 210 map value 50 to 210 - 50*200/100 = 110.
  return bottom - (value - static_cast<double>(lo)) * (bottom - top) / static_cast<double>(hi - lo);
}

double ValueScale::ClippedY(double value) const { return std::clamp(Y(value), std::min(top, bottom), std::max(top, bottom)); }

int64_t ValueScale::Value(double y) const {
  if (bottom == top) return lo;
  const double v = static_cast<double>(lo) + (bottom - y) * static_cast<double>(hi - lo) / (bottom - top);
  return static_cast<int64_t>(std::trunc(v));
}

double Unscaled(int64_t value, int decimals) {
  static const double kPow[] = {1, 10, 100, 1000, 10000};
  // Decimals outside 0..4 are clamped so that kPow is never indexed out of range.
  decimals = std::clamp(decimals, 0, 4);
  return static_cast<double>(value) / kPow[decimals];
}

std::vector<ScaleLabel> EvenLabels(int64_t lo, int64_t hi, int count, int decimals, int digits) {
  std::vector<ScaleLabel> out;
  if (count < 2) count = 2;
  for (int k = 0; k < count; ++k) {
    ScaleLabel l;
    // This uses integer division. Example: lo 0, hi 100 and count 3 give the values 0, 50 and 100.
    l.value = lo + (hi - lo) * k / (count - 1);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, Unscaled(l.value, decimals));
    l.text = text;
    out.push_back(l);
  }
  return out;
}

}  // namespace pelicart::analysis
