/*
 * Backs the column chooser dialog with three column lists: all_ (every column of the source file),
 * chosen_ (from the chosen file) and available_ (all_ minus any column whose field code chosen_
 * already holds). Every button action edits chosen_ and then calls Fill, which rebuilds available_
 * and both list widgets from scratch, so the widgets hold no state of their own. Save writes
 * chosen_ back to the chosen column file, and OK closes the dialog only when that write succeeds.
 */
#include "quotes/self_field_box.h"

#include <QGridLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "quotes/quote_common.h"

namespace pelicart::quotes {
namespace {
constexpr const char* kSection = "IDD_SELFFIELDBOX";
QString T(const char* key, const char* fallback) { return ViewText(kSection, key, fallback); }
// Matches by field code only, so two specs with the same code but a different title or width count
// as the same column.
bool Listed(const std::vector<ColumnSpec>& columns, uint32_t code) {
  return std::any_of(columns.begin(), columns.end(), [code](const ColumnSpec& c) { return c.code == code; });
}
}  // namespace

CSelfFieldBox::CSelfFieldBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(T("CAPTION", "栏目设置"));
  // A missing, unreadable or empty file falls back to the default columns, for each of the two
  // lists on its own.
  if (!ReadColumnFile(SourceColumnsPath(), all_) || all_.empty()) all_ = DefaultColumns();
  if (!ReadColumnFile(ChosenColumnsPath(), chosen_) || chosen_.empty()) chosen_ = DefaultColumns();
  left_ = new QListWidget(this);
  right_ = new QListWidget(this);
  auto* grid = new QGridLayout(this);
  grid->addWidget(left_, 0, 0, 7, 1);
  grid->addWidget(right_, 0, 2, 7, 1);
  struct Button {
    const char* key;
    const char* fallback;
    std::function<void()> action;
  };
  const Button buttons[] = {
      {"RIGHT", "加入 >>", [this] { MoveRight(left_->currentRow()); }},
      {"LEFT", "<< 删除", [this] { MoveLeft(right_->currentRow()); }},
      {"UP", "上移", [this] { MoveUp(right_->currentRow()); }},
      {"DOWN", "下移", [this] { MoveDown(right_->currentRow()); }},
      {"SORT", "排序", [this] { SortChosen(); }},
      {"DEFAULT", "默认", [this] { RestoreDefault(); }},
      {"OK", "确定", [this] { if (Save()) accept(); }},
  };
  // The seven buttons stack in the middle grid column, one row each in the order of buttons, while
  // both lists span rows 0 to 6 beside them.
  int row = 0;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(T(b.key, b.fallback), this);
    connect(button, &QPushButton::clicked, this, b.action);
    grid->addWidget(button, row++, 1);
  }
  connect(left_, &QListWidget::itemDoubleClicked, this, [this] { MoveRight(left_->currentRow()); });
  connect(right_, &QListWidget::itemDoubleClicked, this, [this] { MoveLeft(right_->currentRow()); });
  Fill();
}

void CSelfFieldBox::Fill() {
  available_.clear();
  for (const ColumnSpec& c : all_)
    if (!Listed(chosen_, c.code)) available_.push_back(c);
  // Rows are read before clear resets them, then clamped to the refilled lists, e.g. row 5 in a
  // list now of 3 items becomes 2; a row of -1 stays -1, so no selection.
  const int leftRow = left_->currentRow(), rightRow = right_->currentRow();
  left_->clear();
  right_->clear();
  for (const ColumnSpec& c : available_) left_->addItem(QString::fromStdString(c.title));
  for (const ColumnSpec& c : chosen_) right_->addItem(QString::fromStdString(c.title));
  left_->setCurrentRow(std::min(leftRow, left_->count() - 1));
  right_->setCurrentRow(std::min(rightRow, right_->count() - 1));
}

void CSelfFieldBox::MoveRight(int availableRow) {
  // Out-of-range rows are ignored, and once chosen_ holds kMaxColumns columns this path adds
  // nothing more.
  if (availableRow < 0 || availableRow >= static_cast<int>(available_.size()) || chosen_.size() >= kMaxColumns) return;
  chosen_.push_back(available_[availableRow]);
  Fill();
  right_->setCurrentRow(right_->count() - 1);
}

void CSelfFieldBox::MoveLeft(int chosenRow) {
  if (chosenRow < 0 || chosenRow >= static_cast<int>(chosen_.size())) return;
  chosen_.erase(chosen_.begin() + chosenRow);
  Fill();
}

void CSelfFieldBox::MoveUp(int chosenRow) {
  // Row 0 has nothing above it, so it is ignored like a row out of range.
  if (chosenRow <= 0 || chosenRow >= static_cast<int>(chosen_.size())) return;
  std::swap(chosen_[chosenRow], chosen_[chosenRow - 1]);
  Fill();
  // Fill restores the old row number, so the selection is moved on to follow the swapped column.
  right_->setCurrentRow(chosenRow - 1);
}

void CSelfFieldBox::MoveDown(int chosenRow) {
  // The last row cannot move down: with 4 chosen columns, row 3 gives 3 + 1 >= 4 and returns.
  if (chosenRow < 0 || chosenRow + 1 >= static_cast<int>(chosen_.size())) return;
  std::swap(chosen_[chosenRow], chosen_[chosenRow + 1]);
  Fill();
  right_->setCurrentRow(chosenRow + 1);
}

void CSelfFieldBox::SortChosen() {
  // Sorts by number; stable_sort keeps the current order among columns of equal number.
  std::stable_sort(chosen_.begin(), chosen_.end(),
                   [](const ColumnSpec& a, const ColumnSpec& b) { return a.number < b.number; });
  Fill();
}

void CSelfFieldBox::RestoreDefault() {
  chosen_ = DefaultColumns();
  Fill();
}

bool CSelfFieldBox::Save() {
  if (WriteColumnFile(ChosenColumnsPath(), chosen_)) return true;
  QMessageBox::warning(this, windowTitle(), QStringLiteral("Open %1 Error!!!").arg(QString::fromStdString(ChosenColumnsPath())));
  return false;
}

}  // namespace pelicart::quotes
