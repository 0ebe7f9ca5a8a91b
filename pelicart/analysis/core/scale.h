// Vertical scales of the chart's panes: a value range mapped linearly onto a pixel range (top is
// the highest value), its inverse for clicks, and the labels written beside a pane.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pelicart::analysis {

struct ValueScale {
  double top = 0, bottom = 0;  // pixel rows of the highest and the lowest value
  int64_t lo = 0, hi = 0;      // value range; hi == lo is widened by one unit each way

  // Pixel row of a value (not clipped).
  double Y(double value) const;
  // Row clipped to the pane.
  double ClippedY(double value) const;
  // The value at a pixel row, truncated toward zero as the drawing tools store it.
  int64_t Value(double y) const;
};

// A scale over [lo, hi] with the pixel rows top..bottom; an empty range (lo > hi) becomes 0..1.
ValueScale MakeScale(int64_t lo, int64_t hi, double top, double bottom);

struct ScaleLabel {
  int64_t value = 0;
  std::string text;
};
// count labels spaced evenly from lo to hi: label k = lo + (hi - lo) * k / (count - 1), written as
// value / 10^decimals with `digits` decimals ("%.3f" for MACD, "%.2f" for prices).
std::vector<ScaleLabel> EvenLabels(int64_t lo, int64_t hi, int count, int decimals, int digits);

// Value / 10^decimals.
double Unscaled(int64_t value, int decimals);

}  // namespace pelicart::analysis
