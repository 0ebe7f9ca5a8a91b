// The settings dialog of the chart: the parameters of every indicator kind, the six price
// averages (period, shown) and the volume averages. Default restores the built-in values, Save
// stores them in the registry; OK applies them to the charts for this run. The indicator panes of
// the chart (top to bottom) are listed too: Move up/Move down change their order.
#pragma once
#include <QDialog>
#include <vector>

#include "analysis/core/tech_params.h"

class QSpinBox;
class QCheckBox;
class QListWidget;

namespace pelicart::analysis {

class CSettingDialog : public QDialog {
  Q_OBJECT
 public:
  // paneKinds: the kinds of the chart's indicator panes, top to bottom (none: no pane list).
  CSettingDialog(const TechParams& params, QWidget* parent = nullptr, const std::vector<int>& paneKinds = {});
  TechParams Params() const;
  // The pane kinds in the order the user left them.
  std::vector<int> PaneOrder() const;
  // Moves the selected pane one place up (-1) or down (+1).
  void MovePane(int delta);
  void Fill(const TechParams& params);

 private:
  TechParams params_;
  std::vector<std::vector<QSpinBox*>> fields_;  // by kind code
  std::vector<QSpinBox*> maPeriods_;
  std::vector<QCheckBox*> maShown_;
  QCheckBox* mvShow1_ = nullptr;
  QCheckBox* mvShow2_ = nullptr;
  QListWidget* panes_ = nullptr;
};

}  // namespace pelicart::analysis
