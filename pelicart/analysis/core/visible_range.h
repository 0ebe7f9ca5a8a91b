// Which bars a chart shows: n bars in the series, v of them fit the plot (plot width / bar step),
// f the first one shown, c the cursor's offset within the shown bars (bar f + c is under the
// cursor). Bar steps run 3 to 29 pixels in steps of 2.
#pragma once
#include <cstddef>

namespace pelicart::analysis {

inline constexpr int kMinStep = 3;
inline constexpr int kMaxStep = 29;

struct VisibleRange {
  size_t n = 0;  // bars in the series
  size_t v = 1;  // bars that fit
  size_t f = 0;  // first visible bar
  size_t c = 0;  // cursor offset from f

  size_t Cursor() const { return f + c; }
  // Bars actually drawn: min(v, n - f).
  size_t Shown() const { return n > f ? (n - f < v ? n - f : v) : 0; }
  // True when the last bar is not in view (the user scrolled back into the history).
  bool ScrolledBack() const { return f + v < n; }
};

// A stored step (registry) made usable: below 4 gives 3, above 29 gives 29.
int ClampStep(int step);
// The step after zooming by delta (+2 out, -2 in); a result outside 3..29 leaves the step as it is.
int ZoomStep(int step, int delta);
// v for a plot width: width / step, at least 1.
size_t FitCount(int plotWidth, int step);

// After a zoom, a resize or a reload with n bars and v fitting. With the cross line the view runs
// to the last bar and the cursor stands on it; without it the bar under the cursor stays in view.
VisibleRange Relayout(const VisibleRange& old, size_t n, size_t v, bool crossLine);
// Zoom around the bar in slot `anchorSlot` (under the mouse): that bar keeps its slot as far as the
// series allows, and the cursor stays on the bar it stood on when that bar is still in view.
VisibleRange ZoomAround(const VisibleRange& old, size_t newV, size_t anchorSlot, size_t newAnchorSlot);
// Shifts the view by delta bars (negative: back into the history), within 0..max(0, n - v).
VisibleRange Scroll(const VisibleRange& old, long delta);
// After the real-time update changed n: a view that showed the last bar follows the new last bar;
// a view scrolled back keeps its first bar. The cursor keeps its bar when it still shows.
VisibleRange Follow(const VisibleRange& old, size_t n);

}  // namespace pelicart::analysis
