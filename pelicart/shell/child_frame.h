// A child window of the main frame: one workspace (a CKavSplitterWnd tree) and the layout
// identifier it shows (0 … 20). It knows the active pane (the one last clicked or focused),
// hands notifier records and session reports to its views in view order, and relays the view
// commands between its views.
#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "shell/core/template_tree.h"

namespace pelicart {

class CKavSplitterWnd;
class CUnitView;

class CChildFrame : public QWidget {
  Q_OBJECT
 public:
  explicit CChildFrame(QWidget* parent = nullptr);

  int layoutId() const { return layoutId_; }
  void SetLayoutId(int layout) { layoutId_ = layout; }
  CKavSplitterWnd* root() const { return root_; }
  // The active leaf; the first leaf when none was chosen.
  CKavSplitterWnd* activePane() const;
  void SetActivePane(CKavSplitterWnd* pane);

  // Replaces the workspace with the tree and remembers the layout it stands for.
  void ShowTemplate(const TemplateNode& tree, int layout);
  std::unique_ptr<TemplateNode> Template() const;
  // The views in view order (pre-order of the tree).
  std::vector<CUnitView*> Views() const;
  // View command to every view but `from`.
  void BroadcastViewCommand(int code, const QVariant& arg, CUnitView* from = nullptr);
  // Connects the view commands of views added since (after a split or an inserted unit).
  void WireViews();

 signals:
  void paneMenuRequested(pelicart::CKavSplitterWnd* pane, const QPoint& globalPos);
  // A view showed another stock (view command 2).
  void stockShown(const QString& code);

 private:
  void OnFocusChanged(QWidget* now);

  int layoutId_ = 0;
  CKavSplitterWnd* root_ = nullptr;
  QPointer<CKavSplitterWnd> active_;
};

}  // namespace pelicart
