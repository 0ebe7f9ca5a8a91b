#include "shell/unit_view.h"

#include <QMenu>

#include "shell/kav_splitter_wnd.h"
#include "shell/main_frame.h"
#include "shell/tr.h"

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

void CUnitView::AddWorkspaceMenu(QMenu* menu) {
  auto* frame = qobject_cast<CMainFrame*>(window());
  CKavSplitterWnd* pane = CKavSplitterWnd::LeafOf(this);
  if (!menu || !frame || !pane) return;
  frame->FillPaneMenu(menu->addMenu(Tr("KAV_SPLITTER_WND", "WORKSPACE", "版面设计")), pane);
}

}  // namespace pelicart
