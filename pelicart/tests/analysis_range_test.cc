#include <gtest/gtest.h>

#include "analysis/core/chart_geometry.h"
#include "analysis/core/pane_layout.h"
#include "analysis/core/scale.h"
#include "analysis/core/visible_range.h"

namespace pelicart::analysis {
namespace {

struct RelayoutCase {
  size_t n, v, oldF, oldC;
  bool cross;
  size_t f, c;
};

TEST(VisibleRange, RelayoutTable) {
  const RelayoutCase cases[] = {
      {5, 60, 0, 0, true, 0, 4},      // few bars: all at the left, cursor on the last
      {5, 60, 0, 2, false, 0, 2},
      {100, 60, 0, 0, true, 40, 59},  // cross line: runs to the end, cursor on the last bar
      {100, 60, 10, 5, false, 15, 0}, // cursor bar 15 would fall left of 40: it becomes the first
      {100, 60, 30, 50, false, 40, 40},
      {0, 60, 3, 3, false, 0, 0},
      {100, 60, 90, 20, false, 40, 59},  // a cursor beyond the series is taken back to the last bar
  };
  for (const auto& k : cases) {
    VisibleRange old;
    old.n = 100;
    old.v = 60;
    old.f = k.oldF;
    old.c = k.oldC;
    const VisibleRange r = Relayout(old, k.n, k.v, k.cross);
    EXPECT_EQ(r.f, k.f) << "n=" << k.n << " old f=" << k.oldF << " c=" << k.oldC;
    EXPECT_EQ(r.c, k.c) << "n=" << k.n << " old f=" << k.oldF << " c=" << k.oldC;
  }
}

TEST(VisibleRange, ZoomStepsStayWithinThreeToTwentyNine) {
  const int cases[][3] = {{3, -2, 3}, {29, 2, 29}, {3, 2, 5}, {5, -2, 3}, {27, 2, 29}, {4, -2, 4}};
  for (const auto& k : cases) EXPECT_EQ(ZoomStep(k[0], k[1]), k[2]) << k[0] << " " << k[1];
  const int clamp[][2] = {{0, 3}, {-5, 3}, {3, 3}, {4, 4}, {17, 17}, {31, 29}};
  for (const auto& k : clamp) EXPECT_EQ(ClampStep(k[0]), k[1]);
  EXPECT_EQ(FitCount(600, 3), 200u);
  EXPECT_EQ(FitCount(2, 3), 1u);
}

TEST(VisibleRange, ZoomWithoutCrossLineKeepsTheCursorBarInView) {
  // 1000 bars, scrolled back: cursor on bar 500. Zooming in (fewer pixels per bar, more bars fit)
  // and out keeps bar 500 visible and under the cursor.
  VisibleRange r;
  r.n = 1000;
  r.v = 100;
  r.f = 450;
  r.c = 50;
  for (size_t v : {200u, 34u, 1000u, 5u}) {
    const VisibleRange z = Relayout(r, 1000, v, false);
    EXPECT_EQ(z.Cursor(), 500u) << v;
    EXPECT_LT(z.c, z.v);
  }
}

TEST(VisibleRange, WheelZoomKeepsTheBarUnderThePointer) {
  VisibleRange r;
  r.n = 1000;
  r.v = 100;
  r.f = 400;
  r.c = 10;
  // The pointer over slot 30 (bar 430); after the zoom 50 bars fit and the pointer is over slot 15.
  VisibleRange z = ZoomAround(r, 50, 30, 15);
  EXPECT_EQ(z.f + 15, 430u);
  EXPECT_EQ(z.Cursor(), 415u);  // the cursor bar left the view: the first bar shown
  // Near the end the view cannot run past the last bar.
  r.f = 900;
  z = ZoomAround(r, 300, 99, 10);
  EXPECT_EQ(z.f, 700u);
}

TEST(VisibleRange, ScrollAndFollow) {
  VisibleRange r;
  r.n = 100;
  r.v = 60;
  r.f = 40;
  r.c = 59;
  EXPECT_EQ(Scroll(r, -100).f, 0u);
  EXPECT_EQ(Scroll(r, 5).f, 40u);
  EXPECT_EQ(Scroll(r, -10).f, 30u);
  // At the end: a new bar moves the view on and keeps the cursor on the last bar.
  VisibleRange a = Follow(r, 101);
  EXPECT_EQ(a.f, 41u);
  EXPECT_EQ(a.Cursor(), 100u);
  // Scrolled back: the first visible bar stays.
  VisibleRange back = Scroll(r, -10);
  EXPECT_TRUE(back.ScrolledBack());
  EXPECT_EQ(Follow(back, 101).f, 30u);
}

TEST(PaneLayout, WeightsAndRows) {
  EXPECT_EQ(PaneRows(0, 20, 520), (std::vector<std::pair<int, int>>{{20, 520}}));
  EXPECT_EQ(PaneRows(1, 0, 100), (std::vector<std::pair<int, int>>{{0, 60}, {60, 100}}));
  // 6+1+1+1+1 = 10 parts of 103 rows: unit 10, the last pane takes the remainder.
  EXPECT_EQ(PaneRows(4, 0, 103), (std::vector<std::pair<int, int>>{{0, 60}, {60, 70}, {70, 80}, {80, 90}, {90, 103}}));
  EXPECT_EQ(NextLayout(4), 0);
  EXPECT_EQ(NextLayout(2), 3);
}

TEST(Scale, LabelsRunEvenlyFromMinimumToMaximum) {
  // MACD in a price unit of three decimals: value x 0.001 with three decimals.
  const auto labels = EvenLabels(-1234, 2345, 3, 3, 3);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].text, "-1.234");
  EXPECT_EQ(labels[1].text, "0.555");
  EXPECT_EQ(labels[2].text, "2.345");
  // The same values in a unit of two decimals are ten times larger.
  EXPECT_EQ(EvenLabels(-1234, 2345, 2, 2, 3)[1].text, "23.450");
}

TEST(Scale, PixelToValueRoundTripWithinOneUnit) {
  for (auto [lo, hi, top, bottom] : {std::tuple{1000, 1200, 20.0, 420.0}, std::tuple{0, 100000, 0.0, 37.0},
                                     std::tuple{5000, 5001, 10.0, 300.0}}) {
    const ValueScale s = MakeScale(lo, hi, top, bottom);
    EXPECT_DOUBLE_EQ(s.Y(hi), top);
    EXPECT_DOUBLE_EQ(s.Y(lo), bottom);
    for (int64_t v = lo; v <= hi; v += std::max<int64_t>(1, (hi - lo) / 97)) {
      const int64_t back = s.Value(s.Y(static_cast<double>(v)));
      EXPECT_LE(std::abs(back - v), 1) << v;
    }
  }
  // A flat range still maps (widened by a unit each way).
  const ValueScale flat = MakeScale(700, 700, 0, 100);
  EXPECT_DOUBLE_EQ(flat.Y(700), 50);
}

ChartGeometry Geometry() {
  ChartGeometry g;
  g.plotLeft = 10;
  g.step = 5;
  g.first = 100;
  g.shown = 60;  // bars 100..159 in x 10..310
  g.price = MakeScale(1000, 2000, 0, 400);  // 2.5 price units a pixel
  g.pane = RectF{10, 0, 310, 400};
  return g;
}

TEST(DrawingGeometry, ClicksBecomeBarsAndPricesAndBack) {
  const ChartGeometry g = Geometry();
  EXPECT_EQ(g.BarAt(0), 100u);    // left of the first slot
  EXPECT_EQ(g.BarAt(14.9), 100u);
  EXPECT_EQ(g.BarAt(15), 101u);
  EXPECT_EQ(g.BarAt(900), 159u);  // right of the last

  // A line from the left edge of bar 101's slot to the left edge of bar 111's slot: each end
  // moves along the line to its bar's centre (2 px right).
  const DrawObject t = TrendFromPixels(g, {15, 200}, {65, 100});
  EXPECT_EQ(t.v[0], 101);
  EXPECT_EQ(t.v[2], 111);
  EXPECT_EQ(t.v[1], g.price.Value(200 - 2 * 100.0 / 50));
  EXPECT_EQ(t.v[3], g.price.Value(100 - 2 * 100.0 / 50));
  // Drawn back, the ends sit on the bar centres within one price unit's pixel.
  const PointF a = g.Point(t.v[0], t.v[1]);
  EXPECT_DOUBLE_EQ(a.x, 17);
  EXPECT_NEAR(a.y, 196, 400.0 / 1000);

  // Horizontal lines keep their y; both ends on one bar move one bar apart.
  const DrawObject h = TrendFromPixels(g, {20, 120}, {22, 120});
  EXPECT_EQ(h.v[0], 102);
  EXPECT_EQ(h.v[2], 103);
  EXPECT_EQ(h.v[1], h.v[3]);
  const DrawObject last = TrendFromPixels(g, {308, 10}, {309, 50});
  EXPECT_EQ(last.v[0], 159);
  EXPECT_EQ(last.v[2], 158);
}

TEST(DrawingGeometry, GoldenSectionLevels) {
  const DrawObject gold = GoldFromPrices(7, 2000, 1000);
  EXPECT_EQ(gold.v[0], 7);
  EXPECT_EQ((std::array<int32_t, 5>{gold.v[1], gold.v[2], gold.v[3], gold.v[4], gold.v[5]}),
            (std::array<int32_t, 5>{2000, 1809, 1500, 1191, 1000}));
  // Dragged upward over pixels 400..0 of the geometry: the same levels within the pixel precision.
  const ChartGeometry g = Geometry();
  const DrawObject dragged = GoldFromPixels(g, {300, 400}, {50, 0});
  EXPECT_EQ(dragged.v[0], 108);
  EXPECT_EQ(dragged.v[1], 2000);
  EXPECT_EQ(dragged.v[3], 1500);
  EXPECT_EQ(dragged.v[5], 1000);
}

TEST(DrawingGeometry, GannFanIsClippedToThePane) {
  const ChartGeometry g = Geometry();
  DrawObject up = GannFromPixel(g, {110, 300}, false);
  const auto lines = GannLines(g, up);
  ASSERT_EQ(lines.size(), 11u);  // four half-axes and seven fan lines
  for (const Segment& s : lines) {
    for (PointF p : {s.a, s.b}) {
      EXPECT_GE(p.x, g.pane.left - 1e-9);
      EXPECT_LE(p.x, g.pane.right + 1e-9);
      EXPECT_GE(p.y, g.pane.top - 1e-9);
      EXPECT_LE(p.y, g.pane.bottom + 1e-9);
    }
  }
  // The 1:1 line rises at 45 degrees on screen; downward fans fall.
  const Segment one = lines[4 + 3];
  EXPECT_NEAR(one.b.x - one.a.x, one.a.y - one.b.y, 1e-6);
  up.down = true;
  EXPECT_GT(GannLines(g, up)[4 + 3].b.y, GannLines(g, up)[4 + 3].a.y);
}

}  // namespace
}  // namespace pelicart::analysis
