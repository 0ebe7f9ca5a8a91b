#include "analysis/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/tr.h"

namespace pelicart::analysis {

CSettingDialog::CSettingDialog(const TechParams& params, QWidget* parent) : QDialog(parent), params_(params) {
  const char* section = "IDD_DIALOG_SETTING";
  setWindowTitle(Tr(section, "TITLE", "指标参数设置"));
  auto* layout = new QVBoxLayout(this);

  auto* lines = new QGroupBox(Tr(section, "IDC_STATIC_SHOWLINE", "指标参数"), this);
  auto* grid = new QGridLayout(lines);
  fields_.resize(kKindCount + 1);
  int row = 0;
  for (int code = 1; code <= kKindCount; ++code) {
    const KindInfo& k = Kind(code);
    if (k.params.empty() || code == 2 || code == 3 || code == 6) continue;  // shared groups shown once
    grid->addWidget(new QLabel(Tr("IDV_HISTORY", k.key, k.name), lines), row, 0);
    for (size_t i = 0; i < k.params.size(); ++i) {
      auto* box = new QSpinBox(lines);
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
  maGrid->addWidget(mvShow1_, 2, 0);
  maGrid->addWidget(mvShow2_, 2, 2);
  layout->addWidget(ma);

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
