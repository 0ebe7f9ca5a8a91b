#include "shell/unit_view.h"

namespace pelicart {

CUnitView::CUnitView(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, QColor(192, 192, 192));
  setPalette(p);
}

void CUnitView::OnNotify(const feedlink::Note&) {}
void CUnitView::OnNotesDrained() {}
void CUnitView::OnReport(const tagREPORTMSG&) {}
void CUnitView::OnViewCommand(int, const QVariant&) {}
QString CUnitView::currentStock() const { return {}; }

}  // namespace pelicart
