/*
 * Implements the unit view base: a black pane with grey text whose virtual hooks do nothing by
 * default. Its constructor listens to its own viewCommand, so a stock list that makes a stock
 * current leaves its order in one process-wide list, which StockOrder returns.
 */
#include "shell/unit_view.h"

#include <QMenu>

#include "shell/kav_splitter_wnd.h"
#include "shell/main_frame.h"
#include "shell/tr.h"

namespace pelicart {
namespace {
// One list shared by all views; it outlives the view that set it.
QStringList& RecordedOrder() {
  static QStringList order;
  return order;
}
}  // namespace

CUnitView::CUnitView(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, QColor(192, 192, 192));
  setPalette(p);
  connect(this, &CUnitView::viewCommand, this, [this](int code, const QVariant& arg) {
    if (code != kViewShowStock) return;
    const QVariant listed = property("pelicart.stocks");
    // A view without the stocks property never records an order, whatever it emits.
    if (!listed.isValid()) return;
    const QStringList codes = listed.toStringList();
    // An arg outside the list leaves the previous order untouched.
    if (codes.contains(arg.toString())) RecordedOrder() = codes;
  });
}

QStringList CUnitView::StockOrder() { return RecordedOrder(); }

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
