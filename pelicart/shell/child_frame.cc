/*
 * Hosts one splitter tree that fills the window with no margin, tracks the active leaf pane from
 * focus changes and context-menu clicks, and relays each view's commands to all other views.
 * WireViews connects each view once, marking it with a dynamic property, and BroadcastViewCommand
 * rewires first so views inserted since are reached too. ShowTemplate replaces the tree and clears
 * the active pane, so activePane falls back to the first leaf until a pane is focused or clicked.
 */
#include "shell/child_frame.h"

#include <QApplication>
#include <QVBoxLayout>

#include "shell/kav_splitter_wnd.h"
#include "shell/unit_view.h"

namespace pelicart {

CChildFrame::CChildFrame(QWidget* parent) : QWidget(parent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  root_ = new CKavSplitterWnd(this);
  box->addWidget(root_);
  // The pane becomes active before the menu signal goes out, so a handler that asks activePane()
  // gets this pane.
  connect(root_, &CKavSplitterWnd::contextMenuRequested, this, [this](CKavSplitterWnd* pane, const QPoint& pos) {
    SetActivePane(pane);
    emit paneMenuRequested(pane, pos);
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

void CChildFrame::OnFocusChanged(QWidget* now) {
  // Focus moving to a widget outside this frame, such as another child frame, leaves this frame's
  // active pane unchanged.
  if (!now || !isAncestorOf(now)) return;
  if (CKavSplitterWnd* leaf = CKavSplitterWnd::LeafOf(now)) active_ = leaf;
}

CKavSplitterWnd* CChildFrame::activePane() const {
  // active_ is a QPointer, so a deleted pane reads as null; a pane that has been split since (no
  // longer a leaf) or is no longer inside this frame is skipped too.
  if (active_ && active_->IsLeaf() && isAncestorOf(active_)) return active_;
  // Fallback: follow child 0 down from the root to the first leaf in view order.
  CKavSplitterWnd* node = root_;
  while (node && !node->IsLeaf()) node = node->child(0);
  return node;
}

void CChildFrame::SetActivePane(CKavSplitterWnd* pane) { active_ = pane; }

void CChildFrame::ShowTemplate(const TemplateNode& tree, int layout) {
  root_->ApplyTemplate(tree);
  layoutId_ = layout;
  // The old active pane may belong to the replaced tree, so it is dropped and activePane() falls
  // back to the first leaf.
  active_ = nullptr;
  WireViews();
}

std::unique_ptr<TemplateNode> CChildFrame::Template() const { return root_->ToTemplate(); }

std::vector<CUnitView*> CChildFrame::Views() const {
  std::vector<CUnitView*> views;
  root_->CollectUnits(views);
  return views;
}

void CChildFrame::WireViews() {
  for (CUnitView* view : Views()) {
    // Connected once per view: a view that stays across WireViews() calls keeps one connection.
    if (view->property("pelicart.wired").toBool()) continue;
    view->setProperty("pelicart.wired", true);
    connect(view, &CUnitView::viewCommand, this, [this, view](int code, const QVariant& arg) {
      BroadcastViewCommand(code, arg, view);
      // The other views get the command first; only then is the stock code passed on to the
      // frame's listeners.
      if (code == kViewShowStock) emit stockShown(arg.toString());
    });
  }
}

void CChildFrame::BroadcastViewCommand(int code, const QVariant& arg, CUnitView* from) {
  WireViews();  // views inserted since the last call
  for (CUnitView* view : Views())
    if (view != from) view->OnViewCommand(code, arg);
}

}  // namespace pelicart
