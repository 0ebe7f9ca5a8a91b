/*
 * Offers a type-ahead stock search in a popup frame with an edit and a list. Begin refreshes the
 * search table when the store's stock count changed, places the popup near the parent's
 * bottom-right and fills the list. Each edit change refills the list with up to 50 matches. Enter,
 * a click or activation calls Choose, which hides the popup and emits the code; an event filter on
 * the edit handles Enter, Escape and the arrow keys.
 */
#include "shell/stock_search_popup.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "quarry/stock_table.h"

namespace pelicart {

// Qt::Popup makes the frame close on a click outside it.
StockSearchPopup::StockSearchPopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setObjectName("stockSearch");
  setFrameStyle(QFrame::Box);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  edit_ = new QLineEdit(this);
  list_ = new QListWidget(this);
  list_->setMinimumHeight(260);
  box->addWidget(edit_);
  box->addWidget(list_);
  setStyleSheet("QFrame#stockSearch{background:black;border:1px solid #808080;}"
                "QLineEdit,QListWidget{background:black;color:#ffff00;}"
                "QListWidget::item:selected{background:#000080;color:white;}");
  resize(260, 300);
  // The filter lets the arrow keys move the list selection while focus stays in the edit.
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textChanged, this, &StockSearchPopup::Refill);
  connect(list_, &QListWidget::itemActivated, this, &StockSearchPopup::Choose);
  connect(list_, &QListWidget::itemClicked, this, &StockSearchPopup::Choose);
}

void StockSearchPopup::SetTable(StockSearch table) {
  table_ = std::make_unique<StockSearch>(std::move(table));
  // The count is remembered so Begin can tell that the store changed.
  tableCount_ = RdmGetCountOfAllStocks();
}

void StockSearchPopup::Begin(const QString& text) {
  if (!table_ || tableCount_ != RdmGetCountOfAllStocks()) SetTable(StockSearch::FromStockTable());
  if (QWidget* owner = parentWidget()) {
    const QRect area = owner->rect();
    // For a parent of 800x600 (right 799, bottom 599) and a 260x300 popup, the local point is
    // (531, 259), which is then mapped to global.
    move(owner->mapToGlobal(QPoint(area.right() - width() - 8, area.bottom() - height() - 40)));
  }
  show();
  edit_->setFocus();
  edit_->setText(text);
  // setText emits textChanged only when the text differs, so this explicit Refill covers reopening
  // with the same text.
  Refill();
}

void StockSearchPopup::Refill() {
  list_->clear();
  if (!table_) return;
  for (const StockEntry* e : table_->Match(edit_->text().toStdString(), 50)) {
    auto* item = new QListWidgetItem(QString::fromStdString(e->code) + "  " + QString::fromStdString(e->name) + "  " +
                                     QString::fromStdString(e->initials), list_);
    item->setData(Qt::UserRole, QString::fromStdString(e->code));
  }
  // Making the first row current lets Enter pick the top match.
  if (list_->count()) list_->setCurrentRow(0);
}

void StockSearchPopup::Choose() {
  QListWidgetItem* item = list_->currentItem();
  if (!item) return;
  const QString code = item->data(Qt::UserRole).toString();
  hide();
  emit chosen(code);
}

bool StockSearchPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Choose();
        return true;
      case Qt::Key_Escape:
        hide();
        return true;
      case Qt::Key_Down:
      case Qt::Key_Up: {
        // Out-of-range targets are ignored: Up on row 0 does nothing, and Down with no current row
        // (-1) goes to row 0.
        const int row = list_->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1);
        if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
        return true;
      }
      default:
        break;
    }
  }
  // Other keys go on to the edit as usual.
  return QFrame::eventFilter(watched, event);
}

}  // namespace pelicart
