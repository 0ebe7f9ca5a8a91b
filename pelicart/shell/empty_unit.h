// The pane of a kind the program does not build (yet): black, with the kind's name and number.
#pragma once
#include "shell/unit_view.h"

namespace pelicart {

class CEmptyUnit : public CUnitView {
  Q_OBJECT
 public:
  explicit CEmptyUnit(int kind, QWidget* parent = nullptr);
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The insert-unit label of a kind ("行情报价"), from KAV_SPLITTER_WND when it has a key.
QString UnitLabel(int kind);

}  // namespace pelicart
