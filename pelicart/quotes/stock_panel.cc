/*
 * Implements the base of the single-stock panels. SetStock resolves the store handle, records the
 * stock as recently visited, tells the subclass through StockChanged and refills. Notifications
 * only set dirty_, and OnNotesDrained then refills once per batch. Refill asks the subclass's Fill
 * for a fresh grid and swaps it in; it repaints the whole widget when the shape changed and only
 * the changed cells otherwise. CellRect splits the width by the relative column widths below an
 * optional title row, and paintEvent draws on black from the cached grid.
 */
#include "quotes/stock_panel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "feedlink/notify_queue.h"
#include "quarry/quote_store.h"
#include "quarry/stock_table.h"
#include <cstdlib>
#include <cstring>
#include "quotes/quote_common.h"
#include "shell/core/user_info.h"
#include "shell/main_frame.h"
#include "zel/notify.h"

namespace pelicart::quotes {

QString ClockText(int hour, int minute, int second) { return QString::asprintf("%02d:%02d:%02d", hour, minute, second); }
QString MinuteText(int minuteOfDay) { return QString::asprintf("%02d:%02d", minuteOfDay / 60, minuteOfDay % 60); }

CStockPanel::CStockPanel(int kind, const char* section, QWidget* parent) : CUnitView(kind, parent), section_(section) {
  setMinimumSize(120, 60);
  // An empty current stock falls back to the fixed default code.
  const std::string current = User().currentStock.empty() ? std::string("600000K") : User().currentStock;
  code_ = QString::fromStdString(current);
  // Deferred so that the subclass is fully built before SetStock calls its StockChanged and its
  // pure virtual Fill. It is skipped when a stock was already set.
  QTimer::singleShot(0, this, [this] {
    if (handle_ == -1) SetStock(code_);
  });
}

QString CStockPanel::Text(const char* key, const char* fallback) const { return ViewText(section_, key, fallback); }

void CStockPanel::SetStock(const QString& code) {
  code_ = code;
  handle_ = RdmGetStockCtxByID(code.toStdString().c_str());
  if (CMainFrame* frame = FrameOf(this)) frame->recentStocks().Visit(code.toStdString());
  StockChanged(handle_);
  Refill();
}

void CStockPanel::OnViewCommand(int code, const QVariant& arg) {
  if (code == kViewShowStock) {
    const QString stock = arg.toString();
    if (stock.isEmpty()) return;
    SetStock(stock);
    RenewSubscription(this);
  } else if (code == kViewTradeStatus) {
    // A reset of the stock's own market (the number its exchange position starts with).
    const int market = arg.toInt();
    // The exchange position comes from the stock table, or from the store row's exPosition when
    // that lookup returns 0 and the row reads. Its leading number is compared with the market in
    // arg, and an empty position gives -1.
    char position[32] = {};
    quarry::StockRow row;
    if (RdmGetStkTblExPositionAtID(code_.toStdString().c_str(), position, sizeof position) == 0 && handle_ != -1 &&
        quarry::ReadStockRow(handle_, row))
      std::memcpy(position, row.exPosition, sizeof row.exPosition);
    const int own = position[0] ? std::atoi(position) : -1;
    if (own == market && RdmGetTradeStatus(static_cast<unsigned short>(market)) == 0) Refill();
  }
}

void CStockPanel::OnNotify(const feedlink::Note& note) {
  if (note.code == zel::kMsgMarketStatus) {
    OnViewCommand(kViewTradeStatus, static_cast<int>(note.param));
  } else if (note.code == zel::kMsgQuotesLoaded || note.code == zel::kMsgClearDay) {
    dirty_ = true;
  } else if (note.code >= 257 && note.code <= 306 && note.code != zel::kMsgAlert && note.code != zel::kMsgPFrame) {
    // With no handle yet, every such note marks the panel dirty, so a stock that enters the store
    // later is picked up when Refill resolves it again.
    if (note.param == handle_ || handle_ == -1) dirty_ = true;
  }
}

void CStockPanel::OnNotesDrained() {
  if (dirty_) Refill();
}

// Font height plus 4 pixels, but never below 18.
int CStockPanel::RowHeight() const { return std::max(fontMetrics().height() + 4, 18); }

// One row goes to the titles, and at least one data row is reported; for example, height 100 with
// 20-pixel rows gives 4.
int CStockPanel::visibleRows() const {
  const int titleRows = 1;
  return std::max(height() / RowHeight() - titleRows, 1);
}

// The handle is resolved again on each refill, and an unknown stock gives an empty grid. An equal
// grid returns without repainting.
void CStockPanel::Refill() {
  dirty_ = false;
  if (handle_ == -1 || RdmGetStockCtxByID(code_.toStdString().c_str()) != handle_)
    handle_ = RdmGetStockCtxByID(code_.toStdString().c_str());
  PanelGrid next;
  quarry::StockRow row;
  if (handle_ != -1 && quarry::ReadStockRow(handle_, row)) Fill(row, visibleRows(), next);
  if (next == grid_) return;
  // Repaint only the cells that changed (everything when the shape changed).
  const bool sameShape = next.titles == grid_.titles && next.widths == grid_.widths && next.rows.size() == grid_.rows.size();
  // After the swap, next holds the old grid, which the cell-by-cell comparison below uses.
  std::swap(grid_, next);
  if (!sameShape) {
    update();
    return;
  }
  // With the same shape, any cell that differs from the old one, or is missing from the old row,
  // repaints only its own rect.
  for (size_t r = 0; r < grid_.rows.size(); ++r)
    for (size_t c = 0; c < grid_.rows[r].size(); ++c)
      if (c >= next.rows[r].size() || !(grid_.rows[r][c] == next.rows[r][c])) update(CellRect(r, c));
}

QString CStockPanel::CellText(size_t row, size_t column) const {
  if (row >= grid_.rows.size() || column >= grid_.rows[row].size()) return {};
  return QString::fromStdString(grid_.rows[row][column].text);
}

// Columns without a width weigh 1.0, and positions are scaled from the summed weights. For
// example, widths {1,2,1} across 200 pixels put column 1 at x 50, 100 pixels wide.
QRect CStockPanel::CellRect(size_t row, size_t column) const {
  const size_t columns = std::max(grid_.widths.size(), grid_.titles.size());
  if (columns == 0) return rect();
  double total = 0, before = 0;
  for (size_t c = 0; c < columns; ++c) {
    const double w = c < grid_.widths.size() ? grid_.widths[c] : 1.0;
    if (c < column) before += w;
    total += w;
  }
  const double own = column < grid_.widths.size() ? grid_.widths[column] : 1.0;
  const int x = int(width() * before / total), w = int(width() * (before + own) / total) - x;
  const int top = grid_.titles.empty() ? 0 : RowHeight();
  return QRect(x, top + int(row) * RowHeight(), w, RowHeight());
}

// The number of visible rows passed to Fill depends on the height, so a resize refills.
void CStockPanel::resizeEvent(QResizeEvent*) { Refill(); }

// Title cells reuse the column rects moved to the top. Data cells outside the exposed rect, and
// cells with empty text, are skipped.
void CStockPanel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), Qt::black);
  const int rowHeight = RowHeight();
  if (!grid_.titles.empty()) {
    for (size_t c = 0; c < grid_.titles.size(); ++c) {
      QRect r = CellRect(0, c);
      r.moveTop(0);
      p.setPen(QColor(192, 192, 192));
      p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter, grid_.titles[c]);
    }
    p.setPen(QColor(128, 0, 0));
    p.drawLine(0, rowHeight - 1, width(), rowHeight - 1);
  }
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    for (size_t c = 0; c < grid_.rows[r].size(); ++c) {
      const QRect cell = CellRect(r, c);
      if (!event->rect().intersects(cell)) continue;
      const Cell& value = grid_.rows[r][c];
      if (value.text.empty()) continue;
      p.setPen(ToColor(value.colour));
      const bool left = c < grid_.left.size() && grid_.left[c];
      p.drawText(cell.adjusted(3, 0, -3, 0), (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                 QString::fromStdString(value.text));
    }
  }
}

}  // namespace pelicart::quotes
