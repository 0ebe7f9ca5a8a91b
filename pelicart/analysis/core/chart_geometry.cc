/*
 * Converts between bar slots and screen pixels in the price pane, and turns clicked pixels into
 * stored drawing objects. SlotLeft, Centre and Point place a bar index at (index − first) steps
 * right of plotLeft and map a price to y through the pane's ValueScale; BarAt goes the other way
 * and clamps to the shown bars. The pixel builders snap each point to a bar, convert its y to a
 * price, and clamp every stored value to 32 bits. GannLines uses ClipRay to run rays from an
 * object's origin out to the pane's edges.
 */
#include "analysis/core/chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelicart::analysis {
namespace {
// Saturates rather than wraps, so a price from a point far outside the scale is stored as
// INT32_MAX or INT32_MIN.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

double ChartGeometry::SlotLeft(size_t i) const {
  return plotLeft + (static_cast<double>(i) - static_cast<double>(first)) * step;
}
double ChartGeometry::Centre(size_t i) const { return SlotLeft(i) + step / 2; }

// Example: plotLeft 10, step 3, first 100, shown 50: x = 16 gives slot floor(6 / 3) = 2, so bar
// 102; x = 5 gives slot −1, clamped to 0, so bar 100; x = 1000 clamps to slot 49, so bar 149.
size_t ChartGeometry::BarAt(double x) const {
  if (shown == 0) return first;
  double slot = std::floor((x - plotLeft) / step);
  slot = std::clamp(slot, 0.0, static_cast<double>(shown - 1));
  return first + static_cast<size_t>(slot);
}

PointF ChartGeometry::Point(int64_t bar, int64_t p) const {
  return PointF{plotLeft + (static_cast<double>(bar) - static_cast<double>(first)) * step + step / 2,
                price.Y(static_cast<double>(p))};
}

DrawObject TrendFromPixels(const ChartGeometry& g, PointF p1, PointF p2) {
  size_t b1 = g.BarAt(p1.x), b2 = g.BarAt(p2.x);
  double y1 = p1.y, y2 = p2.y;
  // Equal x would divide by zero, and equal y means a horizontal line that needs no change.
  // Otherwise both y values are slid along the clicked line to the centres of the snapped bars.
  if (p1.x != p2.x && p1.y != p2.y) {
    const double slope = (p2.y - p1.y) / (p2.x - p1.x);
    y1 = p1.y + (g.Centre(b1) - p1.x) * slope;
    y2 = p1.y + (g.Centre(b2) - p1.x) * slope;
  }
  // With only one bar shown, both ends stay on that bar.
  if (b1 == b2 && g.shown > 1) {
    const size_t last = g.first + g.shown - 1;
    b2 = b2 == last ? b2 - 1 : b2 + 1;
  }
  DrawObject o;
  o.v = {Clamp32(static_cast<int64_t>(b1)), Clamp32(g.price.Value(y1)), Clamp32(static_cast<int64_t>(b2)),
         Clamp32(g.price.Value(y2)), 0, 0};
  return o;
}

DrawObject BoxFromPixels(const ChartGeometry& g, PointF p1, PointF p2) {
  DrawObject o;
  o.v = {Clamp32(static_cast<int64_t>(g.BarAt(p1.x))), Clamp32(g.price.Value(p1.y)),
         Clamp32(static_cast<int64_t>(g.BarAt(p2.x))), Clamp32(g.price.Value(p2.y)), 0, 0};
  return o;
}

DrawObject GoldFromPrices(int32_t bar, int64_t top, int64_t bottom) {
  // After the swap top >= bottom, so the levels run from high to low. Example: top 2000, bottom
  // 1000 gives M = 1500 and levels 2000, about 1809, 1500, about 1191, 1000 (the casts truncate).
  if (top < bottom) std::swap(top, bottom);
  const double t = static_cast<double>(top), b = static_cast<double>(bottom);
  const double m = (t + b) * 0.5;
  DrawObject o;
  o.v = {bar,
         Clamp32(top),
         Clamp32(static_cast<int64_t>(m + (t - m) * 0.618)),
         Clamp32(static_cast<int64_t>(m)),
         Clamp32(static_cast<int64_t>(m + (b - m) * 0.618)),
         Clamp32(bottom)};
  return o;
}

DrawObject GoldFromPixels(const ChartGeometry& g, PointF p1, PointF p2) {
  // Screen y grows downward, so the smaller y is the higher price and becomes the top.
  const size_t bar = g.BarAt(std::min(p1.x, p2.x));
  return GoldFromPrices(Clamp32(static_cast<int64_t>(bar)), g.price.Value(std::min(p1.y, p2.y)),
                        g.price.Value(std::max(p1.y, p2.y)));
}

DrawObject GannFromPixel(const ChartGeometry& g, PointF p, bool down) {
  DrawObject o;
  o.v = {Clamp32(static_cast<int64_t>(g.BarAt(p.x))), Clamp32(g.price.Value(p.y)), 0, 0, 0, 0};
  o.down = down;
  return o;
}

// t is the shortest distance along the direction to the first edge crossed. A zero direction
// leaves t infinite and returns false. A start on an edge that points outward gives t = 0 and a
// zero-length ray.
bool ClipRay(PointF from, double dx, double dy, const RectF& r, PointF& to) {
  if (from.x < r.left || from.x > r.right || from.y < r.top || from.y > r.bottom) return false;
  double t = std::numeric_limits<double>::infinity();
  if (dx > 0) t = std::min(t, (r.right - from.x) / dx);
  if (dx < 0) t = std::min(t, (r.left - from.x) / dx);
  if (dy > 0) t = std::min(t, (r.bottom - from.y) / dy);
  if (dy < 0) t = std::min(t, (r.top - from.y) / dy);
  if (!std::isfinite(t)) return false;
  to = PointF{from.x + dx * t, from.y + dy * t};
  return true;
}

std::vector<Segment> GannLines(const ChartGeometry& g, const DrawObject& gann) {
  std::vector<Segment> out;
  const PointF o = g.Point(gann.v[0], gann.v[1]);
  PointF to;
  // The axes through the origin, each to both edges of the pane.
  const double axes[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& a : axes)
    if (ClipRay(o, a[0], a[1], g.pane, to)) out.push_back({o, to});
  const double sign = gann.down ? 1 : -1;  // screen y grows downward
  const double ratios[7][2] = {{1, 8}, {1, 4}, {1, 2}, {1, 1}, {2, 1}, {4, 1}, {8, 1}};
  for (const auto& r : ratios)
    if (ClipRay(o, r[0] * g.step, sign * r[1] * g.step, g.pane, to)) out.push_back({o, to});
  return out;
}

}  // namespace pelicart::analysis
