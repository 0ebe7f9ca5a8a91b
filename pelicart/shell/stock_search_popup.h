// The type-ahead search box of the main window: opened by the first digit or letter typed, it
// lists the stocks whose code, name initials or name match what has been typed; Enter (or a
// click) shows the chosen stock, Escape closes it. The table of codes, names and initials is
// built from the store when the box first opens, and again when the store's stock count changed.
#pragma once
#include <QFrame>
#include <memory>

#include "shell/core/stock_search.h"

class QLineEdit;
class QListWidget;

namespace pelicart {

class StockSearchPopup : public QFrame {
  Q_OBJECT
 public:
  explicit StockSearchPopup(QWidget* parent);
  // Opens with the first typed text.
  void Begin(const QString& text);
  QLineEdit* edit() const { return edit_; }
  QListWidget* list() const { return list_; }
  // For tests and start-up: the table to search.
  void SetTable(StockSearch table);

 signals:
  void chosen(const QString& code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refill();
  void Choose();

  QLineEdit* edit_;
  QListWidget* list_;
  std::unique_ptr<StockSearch> table_;
  unsigned long tableCount_ = 0;
};

}  // namespace pelicart
