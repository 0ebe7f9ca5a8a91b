// CStockTab (kind 32000): the single-stock panels behind tabs (detail, records, prices, minutes,
// order book, the best levels' queues at service level "1" only, matches), the inner and outer
// volume above them. Every tab follows the same stock; a notification reaches the shown tab.
#pragma once
#include <vector>

#include "shell/unit_view.h"

class QLabel;
class QTabWidget;

namespace pelicart::quotes {

class CStockPanel;

class CStockTab : public CUnitView {
  Q_OBJECT
 public:
  explicit CStockTab(QWidget* parent = nullptr);

  void OnNotify(const feedlink::Note& note) override;
  void OnNotesDrained() override;
  void OnViewCommand(int code, const QVariant& arg) override;
  QString currentStock() const override;

  QTabWidget* tabs() const { return tabs_; }
  QString volumesText() const;

 private:
  void ShowVolumes();
  QTabWidget* tabs_;
  QLabel* volumes_;
  std::vector<CStockPanel*> panels_;
};

}  // namespace pelicart::quotes
