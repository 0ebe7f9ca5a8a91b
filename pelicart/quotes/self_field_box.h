// The column chooser (IDD_SELFFIELDBOX): the columns of SPriceField.src not yet chosen on the left,
// the chosen ones of SPriceField.dest on the right; move right / left / up / down, sort (by field
// code), default (the shipped choice) and OK, which rewrites SPriceField.dest.
#pragma once
#include <QDialog>
#include <vector>

#include "quotes/core/column_file.h"

class QListWidget;

namespace pelicart::quotes {

class CSelfFieldBox : public QDialog {
  Q_OBJECT
 public:
  explicit CSelfFieldBox(QWidget* parent = nullptr);

  const std::vector<ColumnSpec>& chosen() const { return chosen_; }
  const std::vector<ColumnSpec>& available() const { return available_; }
  // The buttons' actions (rows of the lists).
  void MoveRight(int availableRow);
  void MoveLeft(int chosenRow);
  void MoveUp(int chosenRow);
  void MoveDown(int chosenRow);
  void SortChosen();
  void RestoreDefault();
  // OK: writes SPriceField.dest; false (message shown) when it cannot be written.
  bool Save();

 private:
  void Fill();
  std::vector<ColumnSpec> all_;
  std::vector<ColumnSpec> available_;
  std::vector<ColumnSpec> chosen_;
  QListWidget* left_;
  QListWidget* right_;
};

}  // namespace pelicart::quotes
