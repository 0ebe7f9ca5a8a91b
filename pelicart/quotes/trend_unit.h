// The intraday trend units: kind 50000 shows the current stock, kind 51000 the market's composite
// indices (Shanghai composite, Shenzhen component; a tab bar switches). Drawn with QPainter on
// black: the minute price line (white) and the average-price line (yellow, stocks only) against
// yesterday's close (the middle line), the price axis on the left coloured against the close, the
// percentage axis on the right, the minute volume bars below, and a cross cursor (mouse, or the
// arrow keys; Esc hides it) with the minute's time, price, average and volume.
// Repaints after a batch of notifications that named the shown stock.
#pragma once
#include <QString>

#include "quotes/core/trend_series.h"
#include "shell/unit_view.h"

class QTabBar;

namespace pelicart::quotes {

class CTrendUnit : public CUnitView {
  Q_OBJECT
 public:
  CTrendUnit(int kind, QWidget* parent = nullptr);

  void OnNotify(const feedlink::Note& note) override;
  void OnNotesDrained() override;
  void OnViewCommand(int code, const QVariant& arg) override;
  QString currentStock() const override { return code_; }

  void ShowCode(const QString& code);
  const TrendSeries& series() const { return series_; }
  int cursorSlot() const { return cursor_; }
  // The text of the cursor box ("" without a cursor).
  QString CursorText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Reload();
  QRect ChartRect() const;
  int SlotAt(int x) const;

  QString code_;
  QString name_;
  int handle_ = -1;
  bool dirty_ = false;
  int cursor_ = -1;
  TrendSeries series_;
  QTabBar* tabs_ = nullptr;
};

}  // namespace pelicart::quotes
