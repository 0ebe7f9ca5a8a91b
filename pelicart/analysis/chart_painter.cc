/*
 * Lays out and paints a stock chart with Qt. LayoutChart turns the model and the widget area into
 * a ChartFrame: label columns, pane rows, the visible bar range, and a value scale for the price
 * pane and for each indicator pane. PaintChart reads its ranges and scales from that frame. It
 * draws, in order: background, pane frames, title and average values, then candles, averages,
 * overlay and news marks clipped to the price pane. Next come price labels, a notice, the
 * indicator panes with their scales, the drawing objects and finally the cross-hair box. In
 * monochrome mode Colour turns every colour into black and the backgrounds become white.
 */
#include "analysis/chart_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "analysis/core/pane_layout.h"

namespace pelicart::analysis {
namespace {

// DrawScaleLabels divides the pane height by this gap to decide how many labels fit.
constexpr int kScaleLabelGap = 30;  // at least this many pixels between two scale labels

// In monochrome mode every colour passed here comes back black.
QColor Colour(uint32_t rgb, bool mono) { return mono ? QColor(Qt::black) : Rgb(rgb); }

// Fixed-point text with digits decimals, so Num(12.5, 2) gives "12.50".
QString Num(double v, int digits) { return QString::number(v, 'f', digits); }

// Range of the candles in view.
bool PriceRange(const ChartModel& m, size_t first, size_t count, int64_t& lo, int64_t& hi) {
  // When no bar is in range, lo and hi stay untouched and false is returned.
  bool any = false;
  // The loop also stops at the model's bar count, so a view that reaches past the last bar is
  // allowed.
  for (size_t i = first; i < first + count && i < m.Count(); ++i) {
    int32_t o, h, l, c;
    m.Prices(i, o, h, l, c);
    // The first bar seeds both bounds, and the following lines widen them.
    if (!any) lo = l, hi = h, any = true;
    lo = std::min<int64_t>(lo, l);
    hi = std::max<int64_t>(hi, h);
  }
  return any;
}

void DrawPolyline(QPainter& p, const ChartGeometry& g, const ValueScale& s, const PaneLine& line, size_t first,
                  size_t count, const QColor& colour) {
  QPolygonF poly;
  poly.reserve(static_cast<int>(count));
  // values can be shorter than the view, so the end is clamped to both.
  const size_t end = std::min(first + count, line.values.size());
  // Starting at line.from when it lies inside the view skips the leading indices of the line.
  for (size_t i = std::max(first, line.from); i < end; ++i)
    poly << QPointF(g.Centre(i), s.Y(line.values[i]));
  p.setPen(QPen(colour, 1));
  p.drawPolyline(poly);
}

void DrawCandles(QPainter& p, const ChartModel& m, const ChartGeometry& g, const ValueScale& s, bool mono) {
  // One pixel of each slot stays free as a gap, but a body is at least 1 pixel wide; step 5 gives
  // 4-pixel bodies.
  const int body = std::max(1, g.step - 1);
  const QColor rise = Colour(kRise, mono), fall = Colour(kFall, mono), flat = Colour(0xFFFFFF, mono);
  for (size_t i = g.first; i < g.first + g.shown; ++i) {
    int32_t o, h, l, c;
    m.Prices(i, o, h, l, c);
    // Close above open takes the rise colour, close below open the fall colour, and equal prices
    // white.
    const QColor& col = c > o ? rise : c < o ? fall : flat;
    const double x = g.SlotLeft(i);
    // Flooring and adding 0.5 puts the 1-pixel wick on a pixel centre, so it is drawn sharp
    // instead of spread over two columns.
    const double cx = std::floor(g.Centre(i)) + 0.5;
    const double yo = s.Y(o), yc = s.Y(c);
    p.setPen(QPen(col, 1));
    p.drawLine(QPointF(cx, s.Y(h)), QPointF(cx, s.Y(l)));
    // Rounding outward keeps the body on whole pixels, and the max below gives a body with open
    // equal to close a height of 1.
    const double top = std::floor(std::min(yo, yc)), bottom = std::ceil(std::max(yo, yc));
    // In monochrome mode rising candles are hollow so they differ from the all-black falling ones;
    // width body - 1 makes the outline span body pixels.
    if (c > o && mono) {
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(x, top, body - 1, std::max(1.0, bottom - top)));
    } else {
      p.fillRect(QRectF(x, top, body, std::max(1.0, bottom - top)), col);
    }
  }
}

void DrawNewsMarks(QPainter& p, const ChartModel& m, const ChartGeometry& g, const std::vector<NewsMark>& marks,
                   bool mono) {
  // marks must be sorted by bar; lower_bound finds the first mark at or after the first shown bar.
  const auto first = std::lower_bound(marks.begin(), marks.end(), g.first,
                                      [](const NewsMark& mark, size_t bar) { return mark.bar < bar; });
  p.setPen(QPen(mono ? QColor(Qt::black) : QColor(0x80, 0x60, 0), 1));
  p.setBrush(Colour(kNewsMark, mono));
  // Because the marks are sorted, the loop can stop at the first one beyond the last shown bar.
  for (auto it = first; it != marks.end() && it->bar < g.first + g.shown; ++it) {
    const QRectF r = NewsMarkRect(m, g, it->bar);
    // NewsMarkRect returns an empty rectangle for bars it cannot place.
    if (r.isEmpty()) continue;
    // A small page: a square with a folded corner.
    QPolygonF page;
    page << r.topLeft() << QPointF(r.right() - 2, r.top()) << QPointF(r.right(), r.top() + 2) << r.bottomRight()
         << r.bottomLeft();
    p.drawPolygon(page);
  }
  // The brush is reset so later shapes are not filled with the mark colour.
  p.setBrush(Qt::NoBrush);
}

// count 0: as many labels as the height holds (2 to 8).
void DrawScaleLabels(QPainter& p, const ValueScale& s, int64_t lo, int64_t hi, int height, int decimals, int digits,
                     int x, int width, bool mono, int count = 0) {
  // One label for each kScaleLabelGap pixels plus one, kept within 2 to 8; a 200-pixel pane gives
  // 200 / 30 + 1 = 7.
  if (count < 2) count = std::clamp(height / kScaleLabelGap + 1, 2, 8);
  const QFontMetrics fm(p.font());
  p.setPen(Colour(kText, mono));
  // Each label is right-aligned in the label column and centred vertically on its value's position
  // on the scale.
  for (const ScaleLabel& l : EvenLabels(lo, hi, count, decimals, digits)) {
    const double y = s.Y(static_cast<double>(l.value));
    const QRectF r(x, y - fm.height() / 2.0, width - 2, fm.height());
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(l.text));
  }
}

// Count values are shown without decimals, and every other unit with 2.
int Digits(Unit u) { return u == Unit::Count ? 0 : 2; }
// Price values use the instrument's price decimals, Ratio values 2, and other units none.
int Decimals(Unit u, int priceDecimals) { return u == Unit::Price ? priceDecimals : u == Unit::Ratio ? 2 : 0; }

void DrawTower(QPainter& p, const PaneData& pane, const ChartGeometry& g, const ValueScale& s, bool mono) {
  const QColor red = Colour(kRise, mono), white = Colour(0xFFFFFF, mono);
  const int body = std::max(1, g.step - 1);
  for (size_t i = g.first; i < g.first + g.shown && i < pane.tower.size(); ++i) {
    const TowerBlock& b = pane.tower[i];
    const double x = g.SlotLeft(i);
    // Block 0 has no predecessor and is drawn as a flat line at its close, red when close is above
    // end.
    if (i == 0) {
      p.setPen(QPen(b.close > b.end ? red : white, 1));
      p.drawLine(QPointF(x, s.Y(b.close)), QPointF(x + body, s.Y(b.close)));
      continue;
    }
    const double y1 = s.Y(b.end), y2 = s.Y(b.close);
    // A block whose end equals its close becomes a white flat line.
    if (b.end == b.close) {
      p.setPen(QPen(white, 1));
      p.drawLine(QPointF(x, y1), QPointF(x + body, y1));
      continue;
    }
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    // States 3 and 4 split the block at the turn price, clamped into the block: state 4 fills red
    // above the turn and white below, state 3 the reverse.
    if (b.state == 3 || b.state == 4) {
      // A turn: the part beyond the turning price in the new direction's colour.
      const double yt = std::clamp(s.Y(b.turn), top, bottom);
      const bool up = b.state == 4;
      p.fillRect(QRectF(x, top, body, yt - top), up ? red : white);
      p.fillRect(QRectF(x, yt, body, bottom - yt), up ? white : red);
    } else {
      // States 1 and 6 fill red, and every other state fills white.
      p.fillRect(QRectF(x, top, body, bottom - top), b.state == 1 || b.state == 6 ? red : white);
    }
  }
}

void DrawPane(QPainter& p, const ChartModel& m, const PaneData& pane, const ChartFrame& f, const QRect& r,
              const ValueScale& s, const PaintInfo& info, size_t index) {
  const ChartGeometry& g = f.geo;
  const bool mono = info.monochrome;
  p.save();
  // The clip leaves out the label line at the top of the pane, so drawing never covers the value
  // labels.
  p.setClipRect(QRect(f.plotLeft, r.top() + kLabelLine, f.plotRight - f.plotLeft, r.height() - kLabelLine));
  if (pane.candles) {
    DrawCandles(p, m, g, s, mono);
  }
  if (!pane.bars.empty()) {
    double lastRight = -1e9;
    const int body = std::max(1, g.step - 1);
    // Bars are coloured by close against the previous bar's close; bar 0 has no predecessor and
    // stays white.
    for (size_t i = g.first; i < g.first + g.shown && i < pane.bars.size(); ++i) {
      uint32_t colour = 0xFFFFFF;
      if (i > 0) {
        int32_t o, h, l, c, po, ph, pl, pc;
        m.Prices(i, o, h, l, c);
        m.Prices(i - 1, po, ph, pl, pc);
        colour = c > pc ? kRise : c < pc ? kFall : 0xFFFFFF;
      }
      // lastRight keeps a bar from starting left of where the previous one ended, so bars never
      // overlap.
      const double left = std::max(g.SlotLeft(i), lastRight);
      const double top = s.Y(static_cast<uint32_t>(pane.bars[i]));
      // Each bar is filled from its value down to the zero line of the pane's scale.
      p.fillRect(QRectF(left, top, g.SlotLeft(i) + body - left, s.Y(0) - top), Colour(colour, mono));
      lastRight = g.SlotLeft(i) + body;
    }
  }
  if (!pane.tower.empty()) DrawTower(p, pane, g, s, mono);
  for (const PaneLine& line : pane.lines) {
    // A histogram line is drawn as vertical strokes from zero to the value at each bar's pixel
    // centre.
    if (line.histogram) {
      const double zero = s.Y(0);
      p.setPen(QPen(Colour(line.color, mono), 1));
      for (size_t i = g.first; i < g.first + g.shown && i < line.values.size(); ++i) {
        const double x = std::floor(g.Centre(i)) + 0.5;
        p.drawLine(QPointF(x, zero), QPointF(x, s.Y(line.values[i])));
      }
    } else if (line.dots) {
      p.setPen(Qt::NoPen);
      p.setBrush(Colour(line.color, mono));
      // Dots start at line.from, the same as polylines do.
      for (size_t i = std::max(g.first, line.from); i < g.first + g.shown && i < line.values.size(); ++i)
        p.drawEllipse(QPointF(g.Centre(i), s.Y(line.values[i])), 1.5, 1.5);
      p.setBrush(Qt::NoBrush);
    } else {
      DrawPolyline(p, g, s, line, g.first, g.shown, Colour(line.color, mono));
    }
  }
  p.restore();
  // Value labels for the bar under the cursor (or the last bar shown).
  const size_t at = m.crossLine ? m.range.Cursor() : (g.shown ? g.first + g.shown - 1 : 0);
  // A kind without an entry in kindNames gets an empty name.
  const QString name = pane.kind < info.kindNames.size() ? info.kindNames[pane.kind] : QString();
  int x = f.plotLeft + 2;
  const QFontMetrics fm(p.font());
  // The pane name is written unless both index and kind are 0, and x then moves past it.
  if (index != 0 || pane.kind != 0) {
    p.setPen(Colour(kText, mono));
    p.drawText(QPoint(x, r.top() + fm.ascent() + 1), name);
    x += fm.horizontalAdvance(name) + 8;
  }
  // With no bars there are no values to label.
  if (m.Count() == 0) return;
  for (const ValueLabel& l : ValueLabels(pane, at, name.toStdString(), info.decimals)) {
    // Kinds 14 and 15 show no value labels.
    if (pane.kind == 14 || pane.kind == 15) break;
    const QString text = QString::fromStdString(l.text);
    p.setPen(Colour(l.color, mono));
    p.drawText(QPoint(x, r.top() + fm.ascent() + 1), text);
    x += fm.horizontalAdvance(text) + 8;
  }
}

void DrawObjects(QPainter& p, const ChartModel& m, const ChartGeometry& g, int decimals, bool mono) {
  p.save();
  // Objects are clipped to the price pane, so parts reaching beyond it are cut off.
  p.setClipRect(QRectF(g.pane.left, g.pane.top, g.pane.right - g.pane.left, g.pane.bottom - g.pane.top));
  const QFontMetrics fm(p.font());
  auto label = [&](DrawKind kind, size_t i, QPointF at, const QColor& c) {
    p.setPen(c);
    // LabelFormat supplies a printf format for the object kind, filled with the object's 1-based
    // index.
    p.drawText(at + QPointF(3, -3), QString::asprintf(LabelFormat(kind), static_cast<int>(i + 1)));
  };
  const QColor yellow = Colour(0xFFFF00, mono), cyan = Colour(0x00FFFF, mono), white = Colour(0xFFFFFF, mono);
  const auto& trends = m.drawings.Of(kTrend);
  for (size_t i = 0; i < trends.size(); ++i) {
    // v[0], v[1] and v[2], v[3] are the two end points that g.Point turns into pixels.
    const PointF a = g.Point(trends[i].v[0], trends[i].v[1]), b = g.Point(trends[i].v[2], trends[i].v[3]);
    p.setPen(QPen(yellow, 1));
    p.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
    label(kTrend, i, QPointF(b.x, b.y), yellow);
  }
  const auto& boxes = m.drawings.Of(kBox);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const PointF a = g.Point(boxes[i].v[0], boxes[i].v[1]), b = g.Point(boxes[i].v[2], boxes[i].v[3]);
    p.setPen(QPen(cyan, 1));
    p.setBrush(Qt::NoBrush);
    // normalized gives a positive width and height to a box dragged right-to-left or bottom-up.
    p.drawRect(QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized());
    label(kBox, i, QPointF(std::min(a.x, b.x), std::min(a.y, b.y) + fm.height()), cyan);
  }
  const auto& golds = m.drawings.Of(kGold);
  const uint32_t goldColours[] = {0xFF80FF, 0x0080C0, 0xFFFF80, 0x0080C0, 0xFF80FF};
  for (size_t i = 0; i < golds.size(); ++i) {
    if (golds[i].v[0] < static_cast<int64_t>(g.first)) continue;  // starts before the view
    // v[0] fixes the starting x; v[1] to v[5] are five price levels, each drawn from x0 to the
    // pane's right edge together with its value.
    const double x0 = g.Point(golds[i].v[0], 0).x;
    for (int k = 0; k < 5; ++k) {
      const double y = g.price.Y(golds[i].v[1 + k]);
      const QColor c = Colour(goldColours[k], mono);
      p.setPen(QPen(c, 1));
      p.drawLine(QPointF(x0, y), QPointF(g.pane.right, y));
      p.drawText(QPointF(x0 + 2, y - 2), Num(Unscaled(golds[i].v[1 + k], decimals), 2));
    }
    label(kGold, i, QPointF(x0, g.price.Y(golds[i].v[1]) - fm.height()), Colour(goldColours[0], mono));
  }
  const auto& ganns = m.drawings.Of(kGann);
  for (size_t i = 0; i < ganns.size(); ++i) {
    const auto lines = GannLines(g, ganns[i]);
    for (size_t k = 0; k < lines.size(); ++k) {
      // The first four lines get 99, which matches no cyan index; lines from index 4 on count 0,
      // 1, 2 and so on.
      const size_t fan = k >= 4 ? k - 4 : 99;  // ratio index of the fan lines
      const bool cyanLine = fan == 1 || fan == 3 || fan == 5;
      p.setPen(QPen(cyanLine ? cyan : white, 1));
      p.drawLine(QPointF(lines[k].a.x, lines[k].a.y), QPointF(lines[k].b.x, lines[k].b.y));
    }
    const PointF o = g.Point(ganns[i].v[0], ganns[i].v[1]);
    label(kGann, i, QPointF(o.x, o.y), white);
  }
  p.restore();
}

void DrawCross(QPainter& p, const ChartModel& m, const ChartFrame& f, const PaintInfo& info) {
  // Nothing is drawn with the cross-hair off or without bars.
  if (!m.crossLine || m.Count() == 0) return;
  const ChartGeometry& g = f.geo;
  const size_t i = m.range.Cursor();
  if (i >= m.Count()) return;
  int32_t o, h, l, c;
  m.Prices(i, o, h, l, c);
  // crossPrice 0, 1, 2 and 3 select open, high, low and close for the horizontal arm, and any
  // other value selects close.
  const int32_t arm = info.crossPrice == 0 ? o : info.crossPrice == 1 ? h : info.crossPrice == 2 ? l : c;
  const bool mono = info.monochrome;
  const double x = std::floor(g.Centre(i)) + 0.5;
  p.setPen(QPen(Colour(0xFFFFFF, mono), 1, Qt::DotLine));
  p.drawLine(QPointF(x, f.area.top()), QPointF(x, f.area.bottom()));
  // The same floor plus 0.5 keeps the horizontal arm on a pixel row.
  const double y = std::floor(g.price.Y(arm)) + 0.5;
  p.drawLine(QPointF(f.plotLeft, y), QPointF(f.plotRight, y));

  // The information box in the right label area.
  const history_core::Bar& b = m.Bars()[i];
  QStringList lines;
  // Month and day are padded to two digits after the year.
  lines << QString::asprintf("%d%02d%02d", b.year, b.month, b.day);
  // Periods below 100 also get a time line.
  if (m.Period() < 100) lines << QString::asprintf("%02d:%02d", b.hour, b.minute);
  const QStringList& cap = info.boxCaptions;
  // Captions missing from boxCaptions become empty lines.
  auto caption = [&](int k) { return k < cap.size() ? cap[k] : QString(); };
  // Prices are integers scaled by 10 to the power decimals, so 12345 with 2 decimals shows 123.45.
  const double scale = std::pow(10.0, info.decimals);
  // After the date (and time), captions and values alternate; the amount is shown in units of
  // 10000, followed by amountUnit.
  lines << caption(1) << Num(o / scale, 2) << caption(2) << Num(h / scale, 2) << caption(3) << Num(l / scale, 2)
        << caption(4) << Num(c / scale, 2) << caption(5) << QString::number(static_cast<uint32_t>(b.vol)) << caption(6)
        << Num(static_cast<uint32_t>(b.amt) / 10000.0, 2) + info.amountUnit;
  const QFontMetrics fm(p.font());
  const QRect box(f.plotRight + 2, f.panes[0].top() + kLabelLine, f.rightLabels - 4,
                  static_cast<int>(lines.size()) * fm.height() + 4);
  // The box height is one font line per entry plus 4 pixels.
  p.fillRect(box, mono ? QColor(Qt::white) : QColor(0, 0, 64));
  p.setPen(Colour(0x808080, mono));
  p.drawRect(box.adjusted(0, 0, -1, -1));
  int ty = box.top() + 2 + fm.ascent();
  for (int k = 0; k < lines.size(); ++k) {
    // Without a time line, the values fall on the even indices after the date and are drawn grey;
    // with a time line every line is drawn in the same colour.
    p.setPen(Colour(k % 2 == 0 && k > 0 && m.Period() >= 100 ? 0xC0C0C0 : 0xFFFF80, mono));
    p.drawText(QPoint(box.left() + 3, ty), lines[k]);
    ty += fm.height();
  }
}

}  // namespace

// Splits 0xRRGGBB into its bytes, so 0x808000 gives red 128, green 128 and blue 0.
QColor Rgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QFont ChartFont() {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  // A pixel size keeps text height, and with it the label widths, the same at any screen
  // resolution.
  font.setPixelSize(12);
  return font;
}

int PlotWidth(const QSize& size) {
  const QFontMetrics fm(ChartFont());
  // The left column fits "999999.99" and the right one 17 digits, each plus 4 pixels; the plot
  // gets what remains, at least 1 pixel.
  const int left = fm.horizontalAdvance(QStringLiteral("999999.99")) + 4;
  const int right = fm.horizontalAdvance(QStringLiteral("00000000000000000")) + 4;
  return std::max(1, size.width() - 2 * kChartMargin - left - right);
}

QRectF NewsMarkRect(const ChartModel& m, const ChartGeometry& g, size_t bar) {
  // Bars outside the view or beyond the data give an empty rectangle, which DrawNewsMarks skips.
  if (bar < g.first || bar >= g.first + g.shown || bar >= m.Count()) return {};
  constexpr double kSize = 7;
  int32_t o, h, l, c;
  m.Prices(bar, o, h, l, c);
  double top = g.price.Y(l) + 3;
  // The mark normally sits 3 pixels below the low; when it would pass the pane's bottom it moves
  // to 3 pixels above the high.
  if (top + kSize > g.pane.bottom) top = g.price.Y(h) - 3 - kSize;
  return QRectF(std::floor(g.Centre(bar) - kSize / 2), std::floor(top), kSize, kSize);
}

ChartFrame LayoutChart(const ChartModel& m, const QRect& area) {
  ChartFrame f;
  f.area = area;
  const QFontMetrics fm(ChartFont());
  f.leftLabels = fm.horizontalAdvance(QStringLiteral("999999.99")) + 4;
  f.rightLabels = fm.horizontalAdvance(QStringLiteral("00000000000000000")) + 4;
  f.plotLeft = area.left() + kChartMargin + f.leftLabels;
  // plotRight comes from PlotWidth, which subtracts both label columns and the margins from the
  // area width.
  f.plotRight = f.plotLeft + PlotWidth(area.size());
  // PaneRows splits the area height by m.layout, and the first row is the price pane.
  for (const auto& [top, bottom] : PaneRows(m.layout, area.top(), area.bottom() + 1))
    f.panes.emplace_back(area.left(), top, area.width(), bottom - top);

  ChartGeometry& g = f.geo;
  g.plotLeft = f.plotLeft;
  g.step = m.step;
  g.first = m.range.f;
  g.shown = m.range.Shown();
  // At least one row is needed, since row 0 supplies the price pane's rectangle.
  const QRect& price = f.panes[0];
  g.pane = RectF{static_cast<double>(f.plotLeft), static_cast<double>(price.top() + kLabelLine),
                 static_cast<double>(f.plotRight), static_cast<double>(price.bottom() - 2)};
  int64_t lo = 0, hi = 0;
  // With no bars in view the scale gets the range 0 to 1, so it still spans a non-empty range.
  if (!PriceRange(m, g.first, g.shown, lo, hi)) lo = 0, hi = 1;
  g.price = MakeScale(lo, hi, g.pane.top + 2, g.pane.bottom - 2);
  // Row k belongs to m.panes[k - 1].
  for (size_t k = 1; k < f.panes.size(); ++k) {
    const QRect& r = f.panes[k];
    const PaneData& pane = m.panes[k - 1];
    int64_t plo = 0, phi = 0;
    if (pane.candles) PriceRange(m, g.first, g.shown, plo, phi);
    int64_t llo = 0, lhi = 0;
    if (PaneRange(pane, g.first, g.shown, llo, lhi)) {
      // Candle panes merge the price range with their lines' range, other panes use the lines
      // alone, and with neither both bounds stay 0.
      if (pane.candles) plo = std::min(plo, llo), phi = std::max(phi, lhi);
      else plo = llo, phi = lhi;
    }
    f.paneScales.push_back(MakeScale(plo, phi, r.top() + kLabelLine + 1, r.bottom() - 2));
  }
  return f;
}

void PaintChart(QPainter& p, const ChartModel& m, const ChartFrame& f, const PaintInfo& info) {
  const bool mono = info.monochrome;
  p.setFont(ChartFont());
  // The background is black, or white in monochrome mode.
  p.fillRect(f.area, mono ? QColor(Qt::white) : QColor(Qt::black));
  const ChartGeometry& g = f.geo;

  // Pane frames.
  p.setPen(QPen(Colour(kFrameLine, mono), 1));
  for (size_t k = 0; k < f.panes.size(); ++k) {
    const QRect& r = f.panes[k];
    p.drawRect(QRect(f.plotLeft, r.top(), f.plotRight - f.plotLeft, r.height() - 1));
    // selectedPane counts indicator panes from 0, so row selectedPane + 1 gets the highlight and
    // the price pane never does.
    if (static_cast<int>(k) == info.selectedPane + 1 && k > 0) {
      p.setPen(QPen(Colour(0x808000, mono), 1));
      p.drawRect(QRect(f.plotLeft + 1, r.top() + 1, f.plotRight - f.plotLeft - 2, r.height() - 3));
      p.setPen(QPen(Colour(kFrameLine, mono), 1));
    }
  }

  // Price pane: title, candles, averages, overlay, objects.
  const QRect& price = f.panes[0];
  const QFontMetrics fm(p.font());
  QString title = info.name + QLatin1Char(' ') + QString::fromStdString(m.Code()) + QLatin1Char(' ') + info.periodText;
  p.setPen(Colour(0xFFFFFF, mono));
  const int baseline = price.top() + fm.ascent() + 1;
  p.drawText(QPoint(f.plotLeft + 2, baseline), title);
  int x = f.plotLeft + 2 + fm.horizontalAdvance(title) + 6;
  // revExText is written only for adjusted data.
  if (m.Adjusted() && !info.revExText.isEmpty()) {
    p.setPen(Colour(0xE0E0E0, mono));
    p.drawText(QPoint(x, baseline), info.revExText);
    x += fm.horizontalAdvance(info.revExText) + 6;
  }
  if (m.Count() > 0 && g.shown > 0) {
    // The bar is chosen the same way DrawPane chooses it.
    const size_t at = m.crossLine ? m.range.Cursor() : g.first + g.shown - 1;
    const double scale = std::pow(10.0, info.decimals);
    for (const PaneLine& a : m.averages) {
      // Averages too short to reach the chosen bar are skipped.
      if (at >= a.values.size()) continue;
      const QString text = QString::fromStdString(a.name) + QLatin1Char(':') + Num(a.values[at] / scale, 2);
      p.setPen(Colour(a.color, mono));
      p.drawText(QPoint(x, baseline), text);
      x += fm.horizontalAdvance(text) + 6;
    }
    p.save();
    // The extra pixel keeps the pane's bottom row inside the clip.
    p.setClipRect(QRectF(g.pane.left, g.pane.top, g.pane.right - g.pane.left, g.pane.bottom - g.pane.top + 1));
    DrawCandles(p, m, g, g.price, mono);
    for (const PaneLine& a : m.averages) DrawPolyline(p, g, g.price, a, g.first, g.shown, Colour(a.color, mono));
    // The SAR overlay is drawn as dots on the price scale itself.
    if (m.overlay == kKindSar) {
      for (const PaneLine& line : m.overlayPane.lines) {
        p.setPen(Qt::NoPen);
        p.setBrush(Colour(line.color, mono));
        for (size_t i = std::max(g.first, line.from); i < g.first + g.shown && i < line.values.size(); ++i)
          p.drawEllipse(QPointF(g.Centre(i), g.price.Y(line.values[i])), 1.5, 1.5);
        p.setBrush(Qt::NoBrush);
      }
    } else if (!m.overlayPane.lines.empty()) {
      // Overlays of another unit run on a scale of their own over the pane.
      int64_t lo = 0, hi = 0;
      // Another overlay gets its own scale over the same pixel span, and is not drawn when it has
      // no values in view.
      if (PaneRange(m.overlayPane, g.first, g.shown, lo, hi)) {
        const ValueScale s = MakeScale(lo, hi, g.pane.top + 2, g.pane.bottom - 2);
        for (const PaneLine& line : m.overlayPane.lines)
          DrawPolyline(p, g, s, line, g.first, g.shown, Colour(line.color, mono));
      }
    }
    DrawNewsMarks(p, m, g, info.newsMarks, mono);
    p.restore();
    // When the scale spans exactly 2, both ends move inward by 1, so a scale from 99 to 101 labels
    // only 100.
    DrawScaleLabels(p, g.price, g.price.lo + (g.price.hi - g.price.lo == 2 ? 1 : 0),
                    g.price.hi - (g.price.hi - g.price.lo == 2 ? 1 : 0), static_cast<int>(g.pane.bottom - g.pane.top),
                    info.decimals, 2, f.area.left() + kChartMargin, f.leftLabels, mono);
  }

  // A notice (a failed news download) at the right of the title line, after the average labels.
  if (!info.notice.isEmpty()) {
    // The notice is cut with an ellipsis to the space between the last title text and the plot's
    // right edge, then right-aligned.
    const QString notice = fm.elidedText(info.notice, Qt::ElideRight, std::max(0, f.plotRight - x - 4));
    p.setPen(Colour(0xFF8080, mono));
    p.drawText(QPoint(f.plotRight - 2 - fm.horizontalAdvance(notice), baseline), notice);
  }

  // Indicator panes.
  for (size_t k = 1; k < f.panes.size(); ++k) {
    const PaneData& pane = m.panes[k - 1];
    const ValueScale& s = f.paneScales[k - 1];
    DrawPane(p, m, pane, f, f.panes[k], s, info, k);
    // Panes are drawn even with no bars in view, but their scale labels are not.
    if (g.shown == 0) continue;
    int64_t lo = 0, hi = 0;
    if (PaneRange(pane, g.first, g.shown, lo, hi) || pane.candles) {
      // MACD: three labels (minimum, middle, maximum) with three decimals.
      const bool macd = pane.kind == 8;
      DrawScaleLabels(p, s, s.lo, s.hi, static_cast<int>(s.bottom - s.top), Decimals(pane.unit, info.decimals),
                      macd ? 3 : Digits(pane.unit), f.area.left() + kChartMargin, f.leftLabels, mono, macd ? 3 : 0);
    }
  }

  // Drawing objects and the cross-hair come last, so they lie over every pane.
  DrawObjects(p, m, g, info.decimals, mono);
  DrawCross(p, m, f, info);
}

}  // namespace pelicart::analysis
