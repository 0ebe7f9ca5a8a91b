/*
 * Keeps the visible window and the cursor consistent as the bar step, the plot width, the series
 * length or the scroll position change. Each operation returns a new VisibleRange built from the
 * old one. Scroll and ZoomAround keep f within 0..max(0, n - v), and PlaceCursor keeps c within
 * the shown bars.
 */
#include "analysis/core/visible_range.h"

#include <algorithm>

namespace pelicart::analysis {
namespace {
// The first bar that puts the last bar at the right edge; 0 when every bar fits.
size_t LastStart(size_t n, size_t v) { return n > v ? n - v : 0; }

// Puts the cursor back on absolute bar k, or the nearest shown bar.
void PlaceCursor(VisibleRange& r, size_t k) {
  const size_t shown = r.Shown();
  if (shown == 0) {
    r.c = 0;
    return;
  }
  if (k < r.f) k = r.f;
  // A bar before f moves to the first shown bar, and a bar past the shown bars moves to the last
  // one.
  r.c = std::min(k - r.f, shown - 1);
}
}  // namespace

int ClampStep(int step) {
  if (step < 4) return kMinStep;
  return std::min(step, kMaxStep);
}

int ZoomStep(int step, int delta) {
  const int next = step + delta;
  if (next < kMinStep || next > kMaxStep) return step;
  return next;
}

size_t FitCount(int plotWidth, int step) {
  // A step below 1 uses the minimum step, so the division is never by zero.
  if (step < 1) step = kMinStep;
  const int v = plotWidth / step;
  return v < 1 ? 1 : static_cast<size_t>(v);
}

VisibleRange Relayout(const VisibleRange& old, size_t n, size_t v, bool crossLine) {
  VisibleRange r;
  r.n = n;
  r.v = std::max<size_t>(v, 1);
  r.f = LastStart(n, r.v);
  if (n == 0) return r;
  if (crossLine) {
    // The slot of the last bar, limited to the window.
    r.c = std::min(n - r.f - 1, r.v - 1);
    return r;
  }
  const size_t kept = std::min(old.Cursor(), n - 1);
  // Example: n 100 and v 40 put f at 60; a cursor on bar 50 then moves f to 50 with c 0, so that
  // bar stays in view.
  if (kept < r.f) {
    r.f = kept;
    r.c = 0;
  } else {
    r.c = kept - r.f;
  }
  return r;
}

VisibleRange ZoomAround(const VisibleRange& old, size_t newV, size_t anchorSlot, size_t newAnchorSlot) {
  VisibleRange r;
  r.n = old.n;
  r.v = std::max<size_t>(newV, 1);
  if (r.n == 0) return r;
  // The absolute bar under the mouse, clamped to the last bar.
  const size_t anchor = std::min(old.f + anchorSlot, r.n - 1);
  newAnchorSlot = std::min(newAnchorSlot, r.v - 1);
  const size_t f = anchor > newAnchorSlot ? anchor - newAnchorSlot : 0;
  // Example: old f 20 with anchor slot 5 is bar 25, and new slot 3 gives f 22, unless that passes
  // the last start.
  r.f = std::min(f, LastStart(r.n, r.v));
  PlaceCursor(r, old.Cursor());
  return r;
}

VisibleRange Scroll(const VisibleRange& old, long delta) {
  VisibleRange r = old;
  const long last = static_cast<long>(LastStart(old.n, old.v));
  long f = static_cast<long>(old.f) + delta;
  f = std::clamp(f, 0L, last);
  r.f = static_cast<size_t>(f);
  PlaceCursor(r, old.Cursor());
  return r;
}

VisibleRange Follow(const VisibleRange& old, size_t n) {
  VisibleRange r = old;
  r.n = n;
  // Both end-of-series tests use the old length, from before the update.
  const bool wasAtEnd = old.f + old.v >= old.n;
  const bool cursorOnLast = old.n > 0 && old.Cursor() + 1 >= old.n;
  // f is also reset when the series shrank to f bars or fewer.
  if (wasAtEnd || old.f >= n) r.f = LastStart(n, r.v);
  PlaceCursor(r, cursorOnLast && n > 0 ? n - 1 : old.Cursor());
  return r;
}

}  // namespace pelicart::analysis
