// The stock selection box (IDD_STKINTRUCTOR): a selection scheme is asked of the gateway ("56",
// when the box first shows and on Select); the reply's time stamp shows after the STOCKTIME label
// and its stocks as rows of code and name (from the stock directory). A double click or Enter on
// a row emits stockChosen with its code. A failure shows its message and leaves the list empty.
#pragma once
#include <QDialog>
#include <vector>

#include "info/core/gwy_catalogue.h"
#include "info/core/gwy_replies.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace pelicart::info {
class GatewayRunner;

class CStkIntructorBox : public QDialog {
  Q_OBJECT
 public:
  explicit CStkIntructorBox(QWidget* parent = nullptr);
  GatewayRunner* runner() const { return runner_; }
  void Query();
  QComboBox* schemes() const { return scheme_; }
  QTableWidget* table() const { return table_; }
  QString stamp() const;
  QString stateText() const;

 signals:
  void stockChosen(const QString& code);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSelection(const GwyReply& reply);
  void Choose(int row);
  QComboBox* scheme_;
  QPushButton* query_;
  QLabel* stamp_;
  QTableWidget* table_;
  QLabel* state_;
  GatewayRunner* runner_;
  bool shown_ = false;
};
}  // namespace pelicart::info
