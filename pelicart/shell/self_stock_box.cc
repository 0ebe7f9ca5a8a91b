/*
 * Edits the stock groups of a SelfGroups store. stocks_ is the edit buffer of group shown_, and
 * the right list is rebuilt from it by FillRight after every change. dirty_ marks unsaved edits:
 * SelectGroup writes them before showing another group, and OK writes the current group. Every
 * error goes through Warn, which emits message and, unless the "quiet" property is set, shows a
 * box.
 */
#include "shell/self_stock_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "quarry/stock_table.h"
#include "shell/tr.h"

namespace pelicart {
namespace {
constexpr const char* kSection = "IDD_SELFSTOCKBOX";
}

CSelfStockBox::CSelfStockBox(SelfGroups& groups, std::vector<std::string> source, QWidget* parent)
    : QDialog(parent), groups_(groups) {
  setObjectName("selfStockBox");
  setWindowTitle(Tr(kSection, "CAPTION", "自选股设置"));
  combo_ = new QComboBox(this);
  name_ = new QLineEdit(this);
  name_->setPlaceholderText(Tr(kSection, "GROUPNAME", "新组名"));
  left_ = new QListWidget(this);
  right_ = new QListWidget(this);
  left_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  right_->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // The object name is the key so buttons can be found by it; autoDefault off keeps Enter from
  // being taken by these buttons.
  auto button = [this](const char* key, const char* fallback, void (CSelfStockBox::*slot)()) {
    auto* b = new QPushButton(Tr(kSection, key, fallback), this);
    b->setObjectName(key);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  auto* top = new QHBoxLayout;
  top->addWidget(combo_, 1);
  top->addWidget(name_, 1);
  top->addWidget(button("GROUPADD", "新建组", &CSelfStockBox::GroupAdd));
  top->addWidget(button("GROUPDEL", "删除组", &CSelfStockBox::GroupDel));

  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(button("STOCKADD", "加入 >>", &CSelfStockBox::StockAdd));
  middle->addWidget(button("CHOICEALL", "全选", &CSelfStockBox::ChoiceAll));
  middle->addWidget(button("STOCKDEL", "<< 移除", &CSelfStockBox::StockDel));
  middle->addWidget(button("MOVEUP", "上移", &CSelfStockBox::MoveUp));
  middle->addWidget(button("MOVEDOWN", "下移", &CSelfStockBox::MoveDown));
  middle->addWidget(button("STOCKSORT", "排序", &CSelfStockBox::StockSort));
  middle->addStretch();

  auto* lists = new QHBoxLayout;
  lists->addWidget(left_, 1);
  lists->addLayout(middle);
  lists->addWidget(right_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // This connects to the overridden accept, so OK saves before closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &CSelfStockBox::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* box = new QVBoxLayout(this);
  box->addLayout(top);
  box->addLayout(lists, 1);
  box->addWidget(buttons);
  resize(640, 480);

  // The left list: the given codes, or the stock table.
  if (source.empty()) {
    char code[32];
    const unsigned long count = RdmGetCountOfAllStocks();
    for (unsigned long row = 0; row < count; ++row)
      if (RdmGetStkTblIDAtRow(static_cast<int>(row), code, sizeof code)) source.emplace_back(code);
  }
  for (const auto& code : source) {
    auto* item = new QListWidgetItem(StockText(code), left_);
    // UserRole holds the bare code; StockAdd reads this rather than the display text.
    item->setData(Qt::UserRole, QString::fromStdString(code));
  }
  for (const auto& name : groups_.names()) combo_->addItem(QString::fromStdString(name));
  // Connected after filling, so the additions don't each trigger SelectGroup; it is then called
  // once by hand (with -1 when there are no groups).
  connect(combo_, &QComboBox::currentIndexChanged, this, &CSelfStockBox::SelectGroup);
  SelectGroup(combo_->currentIndex());
}

QString CSelfStockBox::StockText(const std::string& code) const {
  // Zero-filled, so a failed name lookup gives just the code and two spaces.
  char name[128] = {};
  RdmGetStkTblNameAtID(code.c_str(), name, sizeof name);
  return QString::fromStdString(code) + "  " + QString::fromUtf8(name);
}

void CSelfStockBox::Warn(const QString& text) {
  emit message(text);
  if (!property("quiet").toBool()) QMessageBox::warning(this, windowTitle(), text);
}

void CSelfStockBox::SelectGroup(int index) {
  // Edits of the group shown so far are kept before another group is shown.
  if (dirty_ && groups_.Contains(shown_) && !groups_.WriteGroup(shown_, stocks_))
    Warn(QString::asprintf("Save %s Error !!!", groups_.GroupPath(shown_).c_str()));
  shown_.clear();
  stocks_.clear();
  dirty_ = false;
  // Index -1 (an empty combo) leaves shown_ and the right list empty.
  if (index >= 0) {
    const std::string name = combo_->itemText(index).toStdString();
    shown_ = name;
    if (!groups_.ReadGroup(name, stocks_))
      Warn(QString::fromStdString(groups_.GroupPath(name)));  // a group whose file cannot be read stays empty
  }
  FillRight();
}

void CSelfStockBox::FillRight(int current) {
  right_->clear();
  for (const auto& code : stocks_) right_->addItem(StockText(code));
  // -1 or an out-of-range row leaves no current row.
  if (current >= 0 && current < right_->count()) right_->setCurrentRow(current);
}

void CSelfStockBox::GroupAdd() {
  const std::string name = name_->text().trimmed().toStdString();
  // A name that is empty after trimming is ignored.
  if (name.empty()) return;
  switch (groups_.AddGroup(name)) {
    case SelfGroups::AddResult::kBadName:
      Warn(Tr(kSection, "ERRORFILENAME", "组名不能包含下列字符：/ \\ : * ? \" < > |"));
      return;
    case SelfGroups::AddResult::kCreateFailed:
      Warn(QString::asprintf("Save %s Error !!!", groups_.GroupPath(name).c_str()));
      return;
    case SelfGroups::AddResult::kSaveFailed:
      Warn(QString::asprintf("Save %s Error !!!", groups_.ListPath().c_str()));
      // The group exists but the list was not saved; this only warns and then still tries to
      // select it by name.
      break;
    case SelfGroups::AddResult::kExists:
      break;  // listed already: selected below, nothing added
    case SelfGroups::AddResult::kAdded:
      combo_->addItem(QString::fromStdString(name));
      break;
  }
  // For kExists this selects the existing entry.
  combo_->setCurrentIndex(combo_->findText(QString::fromStdString(name)));
  name_->clear();
}

void CSelfStockBox::GroupDel() {
  const int index = combo_->currentIndex();
  if (index < 0) return;
  const std::string name = combo_->itemText(index).toStdString();
  if (!groups_.DeleteGroup(name)) Warn(QString::asprintf("Save %s Error !!!", groups_.ListPath().c_str()));
  // Must come before removeItem: removing emits currentIndexChanged, and SelectGroup would
  // otherwise try to save the deleted group.
  dirty_ = false;  // its edits go with it
  combo_->removeItem(index);
}

void CSelfStockBox::StockAdd() {
  // With no group shown there is nowhere to add.
  if (combo_->currentIndex() < 0) return;
  std::vector<std::string> codes;
  for (int row = 0; row < left_->count(); ++row)
    if (left_->item(row)->isSelected()) codes.push_back(left_->item(row)->data(Qt::UserRole).toString().toStdString());
  if (AddStocks(stocks_, codes)) dirty_ = true;
  // Selects the last row, e.g. row 2 when three stocks result; dirty_ stays unchanged if AddStocks
  // reports nothing added.
  FillRight(static_cast<int>(stocks_.size()) - 1);
}

void CSelfStockBox::ChoiceAll() { left_->selectAll(); }

void CSelfStockBox::StockDel() {
  std::vector<int> rows;
  for (int row = 0; row < right_->count(); ++row)
    if (right_->item(row)->isSelected()) rows.push_back(row);
  if (rows.empty()) return;
  RemoveRows(stocks_, rows);
  dirty_ = true;
  // Rows are ascending. With 5 stocks and rows 3 and 4 removed, min(3, 2) = 2 is selected;
  // removing everything gives -1, so no row is selected.
  FillRight(std::min(rows.front(), static_cast<int>(stocks_.size()) - 1));
}

void CSelfStockBox::MoveUp() {
  const int row = right_->currentRow();
  const int to = MoveRow(stocks_, row, -1);
  // MoveRow returning the same row (e.g. Up on the top row) leaves dirty_ as it was.
  dirty_ = dirty_ || to != row;
  FillRight(to);
}

void CSelfStockBox::MoveDown() {
  const int row = right_->currentRow();
  const int to = MoveRow(stocks_, row, +1);
  dirty_ = dirty_ || to != row;
  FillRight(to);
}

void CSelfStockBox::StockSort() {
  SortByCode(stocks_);
  // Marks dirty even if the order was already sorted.
  dirty_ = true;
  FillRight();
}

void CSelfStockBox::accept() {
  const int index = combo_->currentIndex();
  if (index >= 0) {
    const std::string name = combo_->itemText(index).toStdString();
    if (!groups_.WriteGroup(name, stocks_)) {
      Warn(QString::asprintf("Save %s Error !!!", groups_.GroupPath(name).c_str()));
      // A failed write keeps the dialog open.
      return;
    }
    // With no group selected, the dialog accepts and written_ stays empty.
    written_ = QString::fromStdString(name);
  }
  QDialog::accept();
}

}  // namespace pelicart
