// Where bars and prices sit on screen, and the conversions the drawing tools use: a click to a
// bar index and a price, and a stored object back to pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/core/drawings.h"
#include "analysis/core/scale.h"

namespace pelicart::analysis {

struct PointF {
  double x = 0, y = 0;
};
struct Segment {
  PointF a, b;
};
struct RectF {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct ChartGeometry {
  double plotLeft = 0;  // left edge of slot 0
  int step = 3;         // bar step in pixels
  size_t first = 0;     // index of the bar in slot 0
  size_t shown = 0;     // bars drawn
  ValueScale price;     // the price pane's scale
  RectF pane;           // the price pane's plot rectangle

  // Left edge and centre of the slot of bar index i.
  double SlotLeft(size_t i) const;
  double Centre(size_t i) const;
  // The bar whose slot holds x; left of the first slot the first bar, right of the last the last.
  size_t BarAt(double x) const;
  PointF Point(int64_t bar, int64_t price) const;
};

// A trend line or box from two clicked pixels. For a line each end's y is moved along the line to
// its bar's centre (vertical and horizontal lines keep their y); two ends on one bar are moved one
// bar apart (the end to the next bar, or to the previous one when it is the last bar shown).
DrawObject TrendFromPixels(const ChartGeometry& g, PointF p1, PointF p2);
DrawObject BoxFromPixels(const ChartGeometry& g, PointF p1, PointF p2);
// A golden section over the dragged range: the start bar (the left end) and five levels from the
// top price T to the bottom price B: T, M + (T - M) * 0.618, M, M + (B - M) * 0.618, B with
// M = (T + B) / 2.
DrawObject GoldFromPixels(const ChartGeometry& g, PointF p1, PointF p2);
DrawObject GoldFromPrices(int32_t bar, int64_t top, int64_t bottom);
DrawObject GannFromPixel(const ChartGeometry& g, PointF p, bool down);

// The nine lines of a Gann fan, clipped to the pane: the horizontal and vertical axis through the
// origin, then the fan lines of time:price 1:8, 1:4, 1:2, 1:1, 2:1, 4:1, 8:1 (one unit of either is
// one bar step of pixels), toward the upper right (or lower right when down).
std::vector<Segment> GannLines(const ChartGeometry& g, const DrawObject& gann);
// The ray from `from` in direction (dx, dy) up to the rectangle's edge; false when `from` lies
// outside.
bool ClipRay(PointF from, double dx, double dy, const RectF& r, PointF& to);

}  // namespace pelicart::analysis
