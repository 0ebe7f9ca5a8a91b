// The base of the single-stock panels: the stock shown (code, store handle, stock-table number), a
// grid of cells (text and colour on black) filled from the store, and the common handling:
//   view command 2   takes the stock (records it as recently viewed, renews the subscription)
//   view command 7   a market reset: refills when the stock belongs to that market and its trade
//                    status is 0
//   notify 7         passed on as view command 7
//   notify 257..306  for the panel's stock: refilled after the batch; only the cells whose text or
//                    colour changed are repainted
// A stock that is not in the store leaves the panel empty.
#pragma once
#include <QString>
#include <string>
#include <vector>

#include "quarry/stock_row.h"
#include "quotes/core/cell_format.h"
#include "shell/unit_view.h"

namespace pelicart::quotes {

struct PanelGrid {
  std::vector<QString> titles;              // column titles (empty: no title row)
  std::vector<double> widths;               // relative column widths (empty: equal)
  std::vector<std::vector<Cell>> rows;      // rows of cells, each as wide as the titles or widths
  std::vector<bool> left;                   // columns drawn left-aligned (titles), else right
  bool operator==(const PanelGrid&) const = default;
};

class CStockPanel : public CUnitView {
  Q_OBJECT
 public:
  CStockPanel(int kind, const char* section, QWidget* parent = nullptr);

  void OnNotify(const feedlink::Note& note) override;
  void OnNotesDrained() override;
  void OnViewCommand(int code, const QVariant& arg) override;
  QString currentStock() const override { return code_; }

  void SetStock(const QString& code);
  const PanelGrid& grid() const { return grid_; }
  // The text of a cell ("" outside the grid).
  QString CellText(size_t row, size_t column) const;
  // Refills now (tests and the tab view).
  void Refill();

 protected:
  // Fills the grid for the stock (`row` is its whole-row read; the stock is known). `visibleRows`
  // is how many data rows fit.
  virtual void Fill(const quarry::StockRow& row, int visibleRows, PanelGrid& grid) = 0;
  // Called when the stock changes, with the store handle (-1 when unknown): panels that request
  // data for their stock do it here.
  virtual void StockChanged(int) {}
  int visibleRows() const;
  const char* section() const { return section_; }
  int handle() const { return handle_; }
  QString Text(const char* key, const char* fallback) const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect CellRect(size_t row, size_t column) const;
  int RowHeight() const;

  const char* section_;
  QString code_;
  int handle_ = -1;
  bool dirty_ = false;
  PanelGrid grid_;
};

// "%02d:%02d:%02d" of HHMMSS parts, "%02d:%02d" of a minute of the day.
QString ClockText(int hour, int minute, int second);
QString MinuteText(int minuteOfDay);

}  // namespace pelicart::quotes
