// The settings dialog of the chart: the parameters of every indicator kind, the six price
// averages (period, shown) and the volume averages. Default restores the built-in values, Save
// stores them in the registry; OK applies them to the charts for this run.
#pragma once
#include <QDialog>
#include <vector>

#include "analysis/core/tech_params.h"

class QSpinBox;
class QCheckBox;

namespace pelicart::analysis {

class CSettingDialog : public QDialog {
  Q_OBJECT
 public:
  CSettingDialog(const TechParams& params, QWidget* parent = nullptr);
  TechParams Params() const;
  void Fill(const TechParams& params);

 private:
  TechParams params_;
  std::vector<std::vector<QSpinBox*>> fields_;  // by kind code
  std::vector<QSpinBox*> maPeriods_;
  std::vector<QCheckBox*> maShown_;
  QCheckBox* mvShow1_ = nullptr;
  QCheckBox* mvShow2_ = nullptr;
};

}  // namespace pelicart::analysis
