// The self-stock box (IDD_SELFSTOCKBOX): the groups in a combo box; the stocks of the current
// source on the left (the stock table, or the codes given), the selected group's stocks on the
// right. Add and delete groups, move stocks right, remove, move up or down, sort; OK writes the
// selected group. The rules live in shell/core/self_groups.h.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "shell/core/self_groups.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace pelicart {

class CSelfStockBox : public QDialog {
  Q_OBJECT
 public:
  // source: the codes of the left list (empty: every stock of the stock table).
  CSelfStockBox(SelfGroups& groups, std::vector<std::string> source, QWidget* parent = nullptr);

  // The actions of the buttons (also called by tests).
  void GroupAdd();
  void GroupDel();
  void StockAdd();
  void ChoiceAll();
  void StockDel();
  void MoveUp();
  void MoveDown();
  void StockSort();
  void accept() override;

  QComboBox* groupCombo() const { return combo_; }
  QLineEdit* nameEdit() const { return name_; }
  QListWidget* sourceList() const { return left_; }
  QListWidget* groupList() const { return right_; }
  const std::vector<std::string>& groupStocks() const { return stocks_; }
  // The group OK wrote, or empty.
  QString writtenGroup() const { return written_; }

 signals:
  void message(const QString& text);

 private:
  void SelectGroup(int index);
  void FillRight(int current = -1);
  QString StockText(const std::string& code) const;
  void Warn(const QString& text);

  SelfGroups& groups_;
  QComboBox* combo_;
  QLineEdit* name_;
  QListWidget* left_;
  QListWidget* right_;
  std::vector<std::string> stocks_;
  std::string shown_;  // the group on the right
  bool dirty_ = false;
  QString written_;
};

}  // namespace pelicart
