// CStockField (kind 10000): the quote list. A table of the stocks of one source (a stock type, an
// industry, a smart group, the last screening result or a self group) with the chosen columns,
// paged, on black. View command 9 with kCmdScreeningResult shows the screening result.
//   - header click sorts by the column (again: the other direction); Ctrl+click on the header,
//     or "Columns..." in the context menu, opens the column chooser
//   - PgUp / PgDn and the buttons page; arrows move the selection (across pages); the selected
//     stock becomes the current stock of the other views
//   - Enter or a double click shows the stock's trend layout
//   - the context menu: source, columns, font, the stock's other layouts and unit windows, self
//     groups
// Notifications mark the stocks they name; after each batch only changed cells repaint, and the
// sorted order is brought up to date at most once a second.
#pragma once
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <string>
#include <vector>

#include "quotes/core/paging.h"
#include "quotes/core/source_catalog.h"
#include "quotes/stock_field_model.h"
#include "shell/unit_view.h"

namespace pelicart::quotes {

// Shows the rows of one page of the sorted list.
class PageProxy : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetPage(int first, int count);

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  int first_ = 0, count_ = kDefaultRowsPerPage;
};

// Paints a cell: its text in its colour on black (dark blue when selected).
class QuoteCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class CStockField : public CUnitView {
  Q_OBJECT
 public:
  explicit CStockField(QWidget* parent = nullptr);

  void OnNotify(const feedlink::Note& note) override;
  void OnNotesDrained() override;
  void OnViewCommand(int code, const QVariant& arg) override;
  QString currentStock() const override;

  // Shows a source chosen by its menu command (10300 ...); false for an unknown command.
  bool RunSourceCommand(int command);
  // Shows the given stocks under a title (tests and the self-group source).
  void ShowStocks(const QString& title, const std::vector<std::string>& codes);
  void PageUp();
  void PageDown();
  void SortBy(int column, Qt::SortOrder order);
  void OpenColumnChooser();
  // The sorted order follows the feed at most this often (a re-sort repaints the whole page; in
  // between only changed cells repaint). 0: after every batch.
  void SetResortInterval(int milliseconds) { resortInterval_ = milliseconds; }
  void ChooseFont();
  // Opens a window of the frame holding one unit of the kind for the selected stock (the order
  // statistics, the simulated opening); a window that already shows such a unit is brought forward.
  void OpenUnitWindow(int kind);

  StockFieldModel* model() const { return model_; }
  QTableView* table() const { return table_; }
  QString title() const;
  QString pageIndicator() const;
  // The stocks of the current page in their shown order.
  std::vector<std::string> shownCodes() const;

 signals:
  // Enter or double click on a stock (the frame's trend layout follows when there is a frame).
  void trendRequested(const QString& code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ApplyColumns();
  void Repage();
  void SelectRow(int pageRow);
  void OnCurrentChanged(const QModelIndex& current);
  void OpenTrend(const QModelIndex& index);
  void OnSectionResized(int column, int oldSize, int newSize);
  void OnHeaderClicked(int column);
  void BuildSourceMenu(QMenu* menu);
  void LoadGroupSource(const SourceItem& item);
  void Relabel();
  void ShowLayout(int layout);
  void AddToSelfGroup(const QString& group);
  void DeleteFromSelfGroup();

  StockFieldModel* model_;
  QSortFilterProxyModel* sorter_;
  void PublishOrder();  // sets the "pelicart.stocks" property to the codes in the order shown
  PageProxy* pager_;
  QTableView* table_;
  QLabel* title_;
  QLabel* indicator_;
  QPushButton* sourceButton_;
  QPushButton* pageUp_;
  QPushButton* pageDown_;
  QTimer* saveWidths_;
  Paging paging_;
  QString sourceLabel_;
  std::string selfGroup_;  // the shown self group, empty for other sources
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
  bool selecting_ = false;
  int loadSerial_ = 0;
  int resortInterval_ = 1000;
  QElapsedTimer sinceSort_;
};

// Registers the quote views' start-up step "CreateStockPriceInfo" (SPriceField.dest must exist).
void RegisterStockFieldStartup();

}  // namespace pelicart::quotes
