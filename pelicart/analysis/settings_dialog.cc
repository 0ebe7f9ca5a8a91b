/*
 * Lays out an indicator-parameter dialog and converts between its widgets and a TechParams value.
 * The constructor builds spin boxes for each indicator kind, six average rows, two volume check
 * boxes and, when pane kinds are given, a reorderable pane list, then fills them from the given
 * params. Fill copies a TechParams into the widgets, Params reads them back on top of the copy
 * kept at construction, and PaneOrder reads the list. The Default button only refills the widgets,
 * while Save writes Params() out without closing the dialog.
 */
#include "analysis/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/tr.h"

namespace pelicart::analysis {

CSettingDialog::CSettingDialog(const TechParams& params, QWidget* parent, const std::vector<int>& paneKinds)
    : QDialog(parent), params_(params) {
  const char* section = "IDD_DIALOG_SETTING";
  setWindowTitle(Tr(section, "TITLE", "指标参数设置"));
  auto* layout = new QVBoxLayout(this);

  auto* lines = new QGroupBox(Tr(section, "IDC_STATIC_SHOWLINE", "指标参数"), this);
  auto* grid = new QGridLayout(lines);
  // Slot 0 stays empty so that kind codes, which start at 1, index the table directly; skipped
  // kinds keep empty lists, which Fill and Params pass over.
  fields_.resize(kKindCount + 1);
  int row = 0;
  for (int code = 1; code <= kKindCount; ++code) {
    const KindInfo& k = Kind(code);
    if (k.params.empty() || code == 2 || code == 3 || code == 6) continue;  // shared groups shown once
    grid->addWidget(new QLabel(Tr("IDV_HISTORY", k.key, k.name), lines), row, 0);
    for (size_t i = 0; i < k.params.size(); ++i) {
      auto* box = new QSpinBox(lines);
      // Every parameter is limited to 1..999, so out-of-range values in the params are clamped by
      // the spin box when Fill sets them.
      box->setRange(1, 999);
      box->setPrefix(QString::fromLatin1(k.params[i].name) + QLatin1Char(' '));
      grid->addWidget(box, row, static_cast<int>(i) + 1);
      fields_[static_cast<size_t>(code)].push_back(box);
    }
    ++row;
  }
  layout->addWidget(lines);

  auto* ma = new QGroupBox(Tr(section, "IDC_SETTING_MA", "均线"), this);
  auto* maGrid = new QGridLayout(ma);
  // Two rows of three: average i sits on row i/3, its check box in column (i%3)*2 and its period
  // beside it, so MA5 (i=4) takes row 1, columns 2 and 3.
  for (int i = 0; i < 6; ++i) {
    auto* show = new QCheckBox(QStringLiteral("MA%1").arg(i + 1), ma);
    auto* period = new QSpinBox(ma);
    period->setRange(1, 999);
    maGrid->addWidget(show, i / 3, (i % 3) * 2);
    maGrid->addWidget(period, i / 3, (i % 3) * 2 + 1);
    maShown_.push_back(show);
    maPeriods_.push_back(period);
  }
  mvShow1_ = new QCheckBox(QStringLiteral("vol1"), ma);
  mvShow2_ = new QCheckBox(QStringLiteral("vol2"), ma);
  // The volume boxes form a third row, under the first and second averages' check boxes.
  maGrid->addWidget(mvShow1_, 2, 0);
  maGrid->addWidget(mvShow2_, 2, 2);
  layout->addWidget(ma);

  if (!paneKinds.empty()) {
    auto* order = new QGroupBox(Tr(section, "IDC_PANE_ORDER", "指标窗口顺序"), this);
    auto* row = new QHBoxLayout(order);
    panes_ = new QListWidget(order);
    panes_->setObjectName(QStringLiteral("panes"));
    for (int code : paneKinds) {
      auto* item = new QListWidgetItem(Tr("IDV_HISTORY", Kind(code).key, Kind(code).name), panes_);
      item->setData(Qt::UserRole, code);
    }
    // The first pane starts selected so the move buttons work at once, and the list is capped at
    // about four rows' height.
    panes_->setCurrentRow(0);
    panes_->setMaximumHeight(panes_->sizeHintForRow(0) * 4 + 2 * panes_->frameWidth() + 4);
    auto* moves = new QVBoxLayout;
    QPushButton* up = new QPushButton(Tr(section, "IDC_MOVE_UP", "上移"), order);
    QPushButton* down = new QPushButton(Tr(section, "IDC_MOVE_DOWN", "下移"), order);
    up->setObjectName(QStringLiteral("IDC_MOVE_UP"));
    down->setObjectName(QStringLiteral("IDC_MOVE_DOWN"));
    connect(up, &QPushButton::clicked, this, [this] { MovePane(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MovePane(1); });
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch();
    row->addWidget(panes_, 1);
    row->addLayout(moves);
    layout->addWidget(order);
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* defaults = buttons->addButton(Tr(section, "IDC_SETTING_DEFAULT", "默认值"), QDialogButtonBox::ResetRole);
  QPushButton* save = buttons->addButton(Tr(section, "IDC_SETTING_SAVE", "保存"), QDialogButtonBox::ApplyRole);
  buttons->addButton(Tr("SYSTEM", "IDOK", "确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(Tr("SYSTEM", "IDCANCEL", "取消"), QDialogButtonBox::RejectRole);
  defaults->setObjectName(QStringLiteral("IDC_SETTING_DEFAULT"));
  save->setObjectName(QStringLiteral("IDC_SETTING_SAVE"));
  connect(defaults, &QPushButton::clicked, this, [this] { Fill(DefaultParams()); });
  connect(save, &QPushButton::clicked, this, [this] { SaveTechParams(Params()); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  Fill(params);
}

// Removes the current item and reinserts it one place away, keeping it selected. Moves past either
// end, or with nothing selected, do nothing; for example, moving the top item up gives to = -1 and
// is ignored.
void CSettingDialog::MovePane(int delta) {
  if (!panes_) return;
  const int from = panes_->currentRow();
  const int to = from + delta;
  if (from < 0 || to < 0 || to >= panes_->count()) return;
  QListWidgetItem* item = panes_->takeItem(from);
  panes_->insertItem(to, item);
  panes_->setCurrentRow(to);
}

std::vector<int> CSettingDialog::PaneOrder() const {
  std::vector<int> kinds;
  if (panes_)
    for (int r = 0; r < panes_->count(); ++r) kinds.push_back(panes_->item(r)->data(Qt::UserRole).toInt());
  return kinds;
}

void CSettingDialog::Fill(const TechParams& params) {
  for (int code = 1; code <= kKindCount; ++code)
    for (size_t i = 0; i < fields_[static_cast<size_t>(code)].size(); ++i)
      fields_[static_cast<size_t>(code)][i]->setValue(params.Param(code, i));
  for (size_t i = 0; i < 6; ++i) {
    maPeriods_[i]->setValue(params.ma[i].period);
    maShown_[i]->setChecked(params.ma[i].show);
  }
  mvShow1_->setChecked(params.mvShow1);
  mvShow2_->setChecked(params.mvShow2);
}

TechParams CSettingDialog::Params() const {
  // Starting from the construction copy keeps every field the dialog does not show.
  TechParams p = params_;
  for (int code = 1; code <= kKindCount; ++code)
    for (size_t i = 0; i < fields_[static_cast<size_t>(code)].size(); ++i)
      p.params[static_cast<size_t>(code)][i] = fields_[static_cast<size_t>(code)][i]->value();
  // Kinds that share a group take the values of the kind shown.
  p.params[2] = p.params[3] = p.params[1];
  p.params[6] = p.params[5];
  for (size_t i = 0; i < 6; ++i) {
    p.ma[i].period = maPeriods_[i]->value();
    p.ma[i].show = maShown_[i]->isChecked();
  }
  p.mvShow1 = mvShow1_->isChecked();
  p.mvShow2 = mvShow2_->isChecked();
  return p;
}

}  // namespace pelicart::analysis
