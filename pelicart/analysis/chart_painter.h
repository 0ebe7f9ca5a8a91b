// Painting the K-line chart from a ChartModel: the pixel layout of the panes (price pane first,
// its title line, the scale label areas left and right of the plot) and the drawing of candles,
// averages, indicator panes, the cross line with its information box and the drawing objects.
// Colours on black; the 12-pixel chart font.
#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

#include "analysis/core/chart_geometry.h"
#include "analysis/core/chart_model.h"
#include "analysis/core/news_marks.h"

class QPainter;

namespace pelicart::analysis {

struct ChartFrame {
  QRect area;                // the whole chart
  int plotLeft = 0, plotRight = 0;
  int leftLabels = 0;        // width of the left label area ("999999.99")
  int rightLabels = 0;       // width of the right area ("00000000000000000")
  std::vector<QRect> panes;  // price pane first; each includes its label line
  ChartGeometry geo;         // price pane: slots and scale
  std::vector<ValueScale> paneScales;  // per indicator pane
};

struct PaintInfo {
  QString name;        // the stock's name
  int decimals = 2;    // the stock's price decimals
  bool monochrome = false;
  int crossPrice = 3;  // the cross line's arm: 0 open, 1 high, 2 low, 3 close
  QStringList kindNames;  // display names by kind code (index = code)
  QString periodText;     // "(5分)", "(日线)", ...
  QString revExText;      // shown after the period when the right adjustment applies
  QStringList boxCaptions;  // date, open, high, low, close, volume, amount
  QString amountUnit;       // unit text of the amount (ten thousand)
  int selectedPane = -1;
  std::vector<NewsMark> newsMarks;  // bars with stored news (all bars; the shown ones are drawn)
  QString notice;                   // a short message at the right of the title line
};

inline constexpr int kChartMargin = 4;
inline constexpr int kLabelLine = 16;

QFont ChartFont();
// Plot width for a chart of `size` (what FitCount divides by the bar step).
int PlotWidth(const QSize& size);
// The layout of the chart for the model's visible range.
ChartFrame LayoutChart(const ChartModel& m, const QRect& area);
void PaintChart(QPainter& p, const ChartModel& m, const ChartFrame& f, const PaintInfo& info);
// Where the news mark of a shown bar sits: just below its low, or above its high when the low is
// near the pane's bottom. Empty for a bar not shown.
QRectF NewsMarkRect(const ChartModel& m, const ChartGeometry& g, size_t bar);
inline constexpr uint32_t kNewsMark = 0xFFFF00;

// Colours of the chart.
QColor Rgb(uint32_t rgb);
inline constexpr uint32_t kRise = 0xFF5050;   // rising candle and volume bar
inline constexpr uint32_t kFall = 0x66FF66;   // falling
inline constexpr uint32_t kText = 0xE0E0E0;
inline constexpr uint32_t kFrameLine = 0x800000;

}  // namespace pelicart::analysis
