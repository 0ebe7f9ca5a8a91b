/*
 * Draws one stock's or index's intraday chart from a TrendSeries that Reload reads out of the
 * quote store by handle. ShowCode sets the code and resets the cursor before reloading.
 * Notifications only set dirty_, so OnNotesDrained reloads once per batch. The paint pass lays out
 * a header, price and volume areas and a time axis inside ChartRect, mapping slots to x the same
 * way SlotAt maps x back to slots. The mouse and arrow keys move cursor_, which indexes the series
 * and feeds the cross cursor and its text box.
 */
#include "quotes/trend_unit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>
#include <algorithm>

#include "feedlink/notify_queue.h"
#include "quarry/quote_store.h"
#include "quarry/stock_row.h"
#include "quarry/stock_table.h"
#include "quotes/core/cell_format.h"
#include "quotes/core/field_codes.h"
#include "quotes/quote_common.h"
#include "shell/core/user_info.h"
#include "zel/notify.h"

namespace pelicart::quotes {
namespace {
const QColor kGrid(128, 0, 0);
const QColor kLabel(192, 192, 192);
// Pixel margins around the chart: the two axis columns, the header strip above and the time labels
// below.
constexpr int kLeftAxis = 64, kRightAxis = 56, kHeader = 22, kTimeAxis = 18;

QString Price(int64_t value, int decimals) { return QString::fromStdString(PriceText(value, decimals)); }

// Converts a chart slot into clock text; a slot with no minute gives an empty string.
QString MinuteText(int slot) {
  const int m = MinuteOfSlot(slot);
  return m < 0 ? QString() : QString::asprintf("%02d:%02d", m / 60, m % 60);
}
}  // namespace

CTrendUnit::CTrendUnit(int kind, QWidget* parent) : CUnitView(kind, parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(200, 120);
  // The index unit gets a two-tab bar whose tabs switch between two fixed index codes and start on
  // the first. Any other kind starts on the user's current stock, or a default code when there is
  // none.
  if (kind == 51000) {
    tabs_ = new QTabBar(this);
    tabs_->addTab(ViewText("IDV_PLATEINFO", "SHINDEX", "上证指数"));
    tabs_->addTab(ViewText("IDV_PLATEINFO", "SZINDEX", "深证成指"));
    tabs_->setStyleSheet("QTabBar::tab { color: white; background: #202020; padding: 1px 10px; }"
                         "QTabBar::tab:selected { color: rgb(255,255,102); background: #400000; }");
    tabs_->setFocusPolicy(Qt::NoFocus);
    connect(tabs_, &QTabBar::currentChanged, this,
            [this](int index) { ShowCode(index == 0 ? QStringLiteral("000001K") : QStringLiteral("399001J")); });
    ShowCode(QStringLiteral("000001K"));
  } else {
    ShowCode(QString::fromStdString(User().currentStock.empty() ? std::string("600000K") : User().currentStock));
  }
}

void CTrendUnit::ShowCode(const QString& code) {
  code_ = code;
  char name[64] = {};
  // The table name fills the 64-byte buffer; an unknown code leaves it empty, and Reload then
  // takes the name from the row.
  RdmGetStkTblNameAtID(code.toStdString().c_str(), name, sizeof name);
  name_ = QString::fromUtf8(name);
  cursor_ = -1;
  Reload();
}

void CTrendUnit::Reload() {
  handle_ = RdmGetStockCtxByID(code_.toStdString().c_str());
  quarry::StockRow row;
  // An unknown code, or a row that cannot be read, leaves an empty series, so the chart shows only
  // its grid.
  if (handle_ != -1 && quarry::ReadStockRow(handle_, row)) {
    if (name_.isEmpty()) name_ = QString::fromUtf8(row.name);
    // Indices have no meaningful average price.
    const bool stock = kind() == 50000 && FieldValue(row, kFieldAverage) != 0;
    series_ = ReadTrend(handle_, stock);
  } else {
    series_ = TrendSeries{};
  }
  // Cleared here, so a dirty flag set by notifications is satisfied by any reload, including one
  // from a view command.
  dirty_ = false;
  update();
}

void CTrendUnit::OnNotify(const feedlink::Note& note) {
  const uint16_t code = note.code;
  // Day-wide events mark the chart dirty whatever it shows. The per-stock range counts only when
  // the note names this handle, or when no handle resolved, so the next drain can pick the stock
  // up.
  if (code == zel::kMsgQuotesLoaded || code == zel::kMsgClearDay || code == zel::kMsgMarketStatus) {
    dirty_ = true;
  } else if (((code >= 257 && code <= 306 && code != zel::kMsgAlert && code != zel::kMsgPFrame) ||
              code == zel::kMsgLastTime || code == zel::kMsgIndex5Sec) &&
             (note.param == handle_ || handle_ == -1)) {
    dirty_ = true;
  }
}

void CTrendUnit::OnNotesDrained() {
  if (dirty_) Reload();
}

void CTrendUnit::OnViewCommand(int code, const QVariant& arg) {
  // Only the stock unit follows a stock selection, and only to a new non-empty code; a
  // trade-status command reloads either kind.
  if (code == kViewShowStock && kind() == 50000 && !arg.toString().isEmpty() && arg.toString() != code_)
    ShowCode(arg.toString());
  else if (code == kViewTradeStatus)
    Reload();
}

void CTrendUnit::resizeEvent(QResizeEvent*) {
  // Keeps the tab bar at the right end of the header strip, 178 pixels wide.
  if (tabs_) tabs_->setGeometry(width() - 180, 1, 178, kHeader - 2);
}

QRect CTrendUnit::ChartRect() const {
  // Never smaller than 10 by 10 pixels, so the scales below never divide by a zero width or
  // height.
  return QRect(kLeftAxis, kHeader, std::max(width() - kLeftAxis - kRightAxis, 10),
               std::max(height() - kHeader - kTimeAxis, 10));
}

int CTrendUnit::SlotAt(int x) const {
  const QRect r = ChartRect();
  if (x < r.left() || x > r.right()) return -1;
  // Maps x linearly across the chart: the left edge gives slot 0 and the right edge kTrendSlots -
  // 1. The max guards a chart one pixel wide.
  const int slot = qRound((x - r.left()) * double(kTrendSlots - 1) / std::max(r.width() - 1, 1));
  return std::clamp(slot, 0, kTrendSlots - 1);
}

QString CTrendUnit::CursorText() const {
  // Empty for no cursor or a slot beyond the filled part of the series.
  if (cursor_ < 0 || cursor_ >= series_.used) return {};
  const TrendPoint& p = series_.points[cursor_];
  QString text = MinuteText(cursor_) + QStringLiteral("  ") + ViewText("IDV_STOCKINFO", "PRICE", "价格") + QStringLiteral(" ") +
                 Price(p.price, series_.decimals);
  if (p.average) text += QStringLiteral("  ") + ViewText("IDV_STOCKINFO", "AVERAGE", "均价") + QStringLiteral(" ") + Price(p.average, series_.decimals);
  text += QStringLiteral("  ") + ViewText("IDV_STOCKINFO", "VOLUME", "成交量") + QStringLiteral(" ") + QString::number(p.volume);
  return text;
}

void CTrendUnit::mouseMoveEvent(QMouseEvent* event) {
  const int slot = SlotAt(event->position().toPoint().x());
  // Slots past the filled part hide the cursor; a repaint happens only when the shown slot
  // changes.
  const int shown = slot >= 0 && slot < series_.used ? slot : -1;
  if (shown != cursor_) {
    cursor_ = shown;
    update();
  }
}

void CTrendUnit::leaveEvent(QEvent*) {
  if (cursor_ != -1) {
    cursor_ = -1;
    update();
  }
}

void CTrendUnit::keyPressEvent(QKeyEvent* event) {
  // Without data, arrows and Esc go to the base view.
  if (series_.used == 0) return CUnitView::keyPressEvent(event);
  switch (event->key()) {
    // From no cursor, Left jumps to the newest minute and Right to the first; both then stop at
    // the ends.
    case Qt::Key_Left: cursor_ = cursor_ < 0 ? series_.used - 1 : std::max(cursor_ - 1, 0); break;
    case Qt::Key_Right: cursor_ = cursor_ < 0 ? 0 : std::min(cursor_ + 1, series_.used - 1); break;
    case Qt::Key_Escape: cursor_ = -1; break;
    default: return CUnitView::keyPressEvent(event);
  }
  update();
}

void CTrendUnit::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);
  const QRect chart = ChartRect();
  // Price gets 70% of the chart and volume the rest after a 4-pixel gap: a 300-pixel chart gives
  // 210 for prices and 86 for volume.
  const int priceHeight = chart.height() * 7 / 10;
  const QRect priceRect(chart.left(), chart.top(), chart.width(), priceHeight);
  const QRect volumeRect(chart.left(), chart.top() + priceHeight + 4, chart.width(), chart.height() - priceHeight - 4);

  // Header: name, code, last, change, percentage.
  PriceContext context;
  context.decimals = series_.decimals;
  context.yst = series_.yst;
  quarry::StockRow row;
  // The header starts from the series' decimals and close; a readable row replaces them with its
  // full price context.
  const bool known = handle_ != -1 && quarry::ReadStockRow(handle_, row);
  if (known) context = ContextOf(row);
  p.setPen(ToColor(kYellow));
  int x = 4;
  const QString title = (name_.isEmpty() ? code_ : name_ + QStringLiteral(" ") + code_);
  p.drawText(QRect(x, 0, 240, kHeader), Qt::AlignVCenter | Qt::AlignLeft, title);
  x += p.fontMetrics().horizontalAdvance(title) + 16;
  if (known) {
    // Each field is coloured by its formatter and placed after the previous one's text width plus
    // 12 pixels.
    for (uint32_t code : {uint32_t(kFieldLast), uint32_t(kFieldChange), uint32_t(kFieldChangePct)}) {
      const Cell cell = FormatCell(code, FieldValue(row, code), context);
      const QString text = QString::fromStdString(cell.text);
      p.setPen(ToColor(cell.colour));
      p.drawText(QRect(x, 0, 120, kHeader), Qt::AlignVCenter | Qt::AlignLeft, text);
      x += p.fontMetrics().horizontalAdvance(text) + 12;
    }
  }

  // Grid: the close in the middle, quarter lines, and the hours.
  p.setPen(QPen(kGrid, 1));
  p.drawRect(priceRect.adjusted(0, 0, -1, -1));
  p.drawRect(volumeRect.adjusted(0, 0, -1, -1));
  const PriceAxis axis = AxisFor(series_);
  const RowScale price{double(priceRect.top()), double(priceRect.bottom()), axis.bottom, axis.top};
  p.setPen(QPen(kGrid, 1, Qt::DotLine));
  // Seven dotted lines divide the price area into eighths.
  for (int k = 1; k < 8; ++k) {
    const int y = priceRect.top() + priceRect.height() * k / 8;
    p.drawLine(priceRect.left(), y, priceRect.right(), y);
  }
  auto slotX = [&](double slot) { return chart.left() + slot * (chart.width() - 1) / (kTrendSlots - 1); };
  // Hour lines at slots 60, 120 and 180; the middle one, where the two sessions meet, is solid.
  for (int slot : {60, 120, 180}) {
    const int gx = qRound(slotX(slot));
    p.setPen(QPen(kGrid, 1, slot == 120 ? Qt::SolidLine : Qt::DotLine));
    p.drawLine(gx, priceRect.top(), gx, volumeRect.bottom());
  }
  // Axes: prices against the close on the left, percentages on the right.
  if (series_.yst > 0) {
    for (int k = 0; k <= 8; ++k) {
      const int64_t value = axis.top - (axis.top - axis.bottom) * k / 8;
      // Kept 8 pixels inside the price area so the top and bottom labels are not cut off.
      const int y = std::clamp(qRound(price.Y(double(value))), priceRect.top() + 8, priceRect.bottom() - 8);
      const QColor colour = value > series_.yst ? ToColor(kRed) : value < series_.yst ? ToColor(kGreen) : ToColor(kWhite);
      p.setPen(colour);
      p.drawText(QRect(0, y - 8, kLeftAxis - 4, 16), Qt::AlignRight | Qt::AlignVCenter, Price(value, series_.decimals));
      const double pct = double(value - series_.yst) * 100.0 / double(series_.yst);
      p.drawText(QRect(chart.right() + 4, y - 8, kRightAxis - 4, 16), Qt::AlignLeft | Qt::AlignVCenter,
                 QString::asprintf("%.2f%%", pct));
    }
    p.setPen(QPen(ToColor(kWhite), 1));
    const int yc = qRound(price.Y(double(series_.yst)));
    p.drawLine(priceRect.left(), yc, priceRect.right(), yc);
  }
  p.setPen(kLabel);
  const struct {
    int slot;
    const char* text;
  } times[] = {{0, "09:30"}, {60, "10:30"}, {120, "11:30/13:00"}, {180, "14:00"}, {240, "15:00"}};
  for (const auto& t : times) {
    const int tx = qRound(slotX(t.slot));
    const int w = 80;
    // Each 80-pixel label is centred on its slot but held inside the chart, so the outer labels
    // shift inward.
    const int left = std::clamp(tx - w / 2, chart.left(), chart.right() - w);
    p.drawText(QRect(left, chart.bottom() + 2, w, kTimeAxis - 2), Qt::AlignCenter, QString::fromLatin1(t.text));
  }

  // Volume bars, the price line and the average line.
  if (series_.used > 0) {
    // The scale reaches at least 1, so a day with no volume still has a nonzero range.
    const RowScale volume{double(volumeRect.top() + 2), double(volumeRect.bottom()), 0,
                          std::max<int64_t>(series_.maxVolume, 1)};
    p.setPen(QPen(ToColor(kYellow), 1));
    for (int i = 0; i < series_.used; ++i) {
      if (series_.points[i].volume <= 0) continue;
      const int bx = qRound(slotX(i));
      p.drawLine(bx, volumeRect.bottom(), bx, qRound(volume.Y(double(series_.points[i].volume))));
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath line, average;
    bool hasAverage = false;
    // The average path begins at the first minute with a nonzero average; later zero averages are
    // skipped, so the line joins across them.
    for (int i = 0; i < series_.used; ++i) {
      const QPointF pt(slotX(i), price.Y(double(series_.points[i].price)));
      if (i == 0) line.moveTo(pt);
      else line.lineTo(pt);
      if (series_.points[i].average) {
        const QPointF pa(slotX(i), price.Y(double(series_.points[i].average)));
        if (!hasAverage) average.moveTo(pa);
        else average.lineTo(pa);
        hasAverage = true;
      }
    }
    p.setPen(QPen(ToColor(kWhite), 1.2));
    p.drawPath(line);
    // A path with one point draws nothing, so a short mark stands in for it.
    if (series_.used == 1) {  // one minute so far: a mark where the line will start
      const QPointF pt(slotX(0), price.Y(double(series_.points[0].price)));
      p.drawLine(pt + QPointF(-2, 0), pt + QPointF(3, 0));
    }
    if (hasAverage) {
      p.setPen(QPen(ToColor(kYellow), 1.2));
      p.drawPath(average);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
  } else {
    p.setPen(kLabel);
    // Without data, shows the code only when no row could be read.
    p.drawText(priceRect, Qt::AlignCenter, known ? QString() : code_);
  }

  // Cross cursor with the minute's figures.
  if (cursor_ >= 0 && cursor_ < series_.used) {
    const int cx = qRound(slotX(cursor_));
    const int cy = qRound(price.Y(double(series_.points[cursor_].price)));
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawLine(cx, chart.top(), cx, chart.bottom());
    p.drawLine(chart.left(), cy, chart.right(), cy);
    const QString text = CursorText();
    const int w = p.fontMetrics().horizontalAdvance(text) + 10;
    // The box goes right of the cursor when it fits before the chart edge; otherwise it goes left,
    // held to the chart's left edge.
    const int bx = cx + w + 8 < chart.right() ? cx + 8 : std::max(cx - w - 8, chart.left());
    const QRect box(bx, chart.top() + 2, w, 18);
    p.fillRect(box, QColor(0, 0, 96));
    p.setPen(ToColor(kWhite));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.drawText(box, Qt::AlignCenter, text);
  }
}

}  // namespace pelicart::quotes
