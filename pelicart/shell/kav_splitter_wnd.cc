/*
 * Builds the workspace as a binary tree of nodes. A leaf holds one unit in its vertical layout,
 * and a split holds a QSplitter whose two widgets are nodes again. Split turns a leaf into two
 * leaves, and SetUnit turns any node back into a leaf. ToTemplate and ApplyTemplate walk the tree
 * recursively to write a template or to rebuild from one. Context-menu requests from a leaf are
 * re-emitted by each parent's signal, so they climb to the root.
 */
#include "shell/kav_splitter_wnd.h"

#include <QContextMenuEvent>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/unit_factory.h"

namespace pelicart {

CKavSplitterWnd::CKavSplitterWnd(QWidget* parent) : QWidget(parent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
}

CKavSplitterWnd* CKavSplitterWnd::child(int index) const {
  // Returns null for a leaf, for an index out of range, or when the widget at that index is not a
  // node.
  if (!splitter_ || index < 0 || index >= splitter_->count()) return nullptr;
  return qobject_cast<CKavSplitterWnd*>(splitter_->widget(index));
}

CKavSplitterWnd* CKavSplitterWnd::parentNode() const {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (auto* node = qobject_cast<CKavSplitterWnd*>(w)) return node;
  return nullptr;
}

void CKavSplitterWnd::Clear() {
  // Each widget is taken out of the layout and hidden at once. deleteLater destroys it only after
  // control returns to the event loop.
  if (unit_) {
    layout()->removeWidget(unit_);
    unit_->hide();
    unit_->deleteLater();
    unit_ = nullptr;
  }
  if (splitter_) {
    layout()->removeWidget(splitter_);
    splitter_->hide();
    splitter_->deleteLater();
    splitter_ = nullptr;
  }
  split_ = 0;
}

void CKavSplitterWnd::SetUnit(int kind) {
  Clear();
  unit_ = CreateUnit(kind, this);
  layout()->addWidget(unit_);
  unit_->show();
}

bool CKavSplitterWnd::Split(int split) {
  if (!IsLeaf() || (split != kVertSplit && split != kHoriSplit)) return false;
  // The kind is 0 when the leaf has no unit, and both panes then get a new unit of kind 0.
  const int kind = unit_ ? unit_->kind() : 0;
  // The size is read before the splitter is added, so the halves come from the leaf's current
  // extent.
  const QSize size = this->size();
  auto* splitter = new QSplitter(split == kVertSplit ? Qt::Horizontal : Qt::Vertical, this);
  splitter->setChildrenCollapsible(false);
  splitter->setHandleWidth(3);
  splitter->setStyleSheet("QSplitter::handle { background: #505050; }");
  auto* first = new CKavSplitterWnd(splitter);
  auto* second = new CKavSplitterWnd(splitter);
  // The existing unit is moved into the first pane rather than recreated, so that pane keeps the
  // same unit object.
  if (unit_) {
    layout()->removeWidget(unit_);
    unit_->setParent(first);
    first->layout()->addWidget(unit_);
    first->unit_ = unit_;
    unit_->show();
    unit_ = nullptr;
  } else {
    first->SetUnit(kind);
  }
  second->SetUnit(kind);
  splitter->addWidget(first);
  splitter->addWidget(second);
  // Each child's signal is chained to this node's signal, so a request from a deep leaf reaches
  // the root.
  for (auto* c : {first, second})
    connect(c, &CKavSplitterWnd::contextMenuRequested, this, &CKavSplitterWnd::contextMenuRequested);
  const int total = split == kVertSplit ? size.width() : size.height();
  // The odd pixel goes to the second pane. For example, a vertical split 301 pixels wide gives 150
  // and 151. A size of 0 still gives 1 and 1.
  splitter->setSizes({std::max(1, total / 2), std::max(1, total - total / 2)});
  split_ = split;
  splitter_ = splitter;
  layout()->addWidget(splitter_);
  splitter_->show();
  return true;
}

void CKavSplitterWnd::CollectUnits(std::vector<CUnitView*>& units) const {
  if (IsLeaf()) {
    if (unit_) units.push_back(unit_);
    return;
  }
  for (int i = 0; i < 2; ++i)
    if (CKavSplitterWnd* c = child(i)) c->CollectUnits(units);
}

std::unique_ptr<TemplateNode> CKavSplitterWnd::ToTemplate() const {
  auto node = std::make_unique<TemplateNode>();
  // Only the right and bottom edges are set, from this node's current width and height.
  node->right = width();
  node->bottom = height();
  if (IsLeaf()) {
    node->value = unit_ ? unit_->kind() : 0;
    return node;
  }
  node->value = split_;
  CKavSplitterWnd* a = child(0);
  CKavSplitterWnd* b = child(1);
  // A child that cannot be found is written as MakeUnit(0, 0, 0), so a stored split always has two
  // branches.
  node->first = a ? a->ToTemplate() : MakeUnit(0, 0, 0);
  node->second = b ? b->ToTemplate() : MakeUnit(0, 0, 0);
  return node;
}

void CKavSplitterWnd::ApplyTemplate(const TemplateNode& node) {
  // A node that is not a split, or lacks either branch, becomes a leaf, and its value is passed to
  // SetUnit as a unit kind.
  if (!node.IsSplit() || !node.first || !node.second) {
    SetUnit(node.value);
    return;
  }
  // SetUnit first drops any old content, which is needed because Split refuses a node that is
  // already split.
  SetUnit(0);  // a leaf to split
  Split(node.value);
  child(0)->ApplyTemplate(*node.first);
  child(1)->ApplyTemplate(*node.second);
  // The stored sizes as they are: widths of the columns, heights of the rows, at least 1.
  if (node.value == kVertSplit)
    splitter_->setSizes({std::max(1, node.first->Width()), std::max(1, node.second->Width())});
  else
    splitter_->setSizes({std::max(1, node.first->Height()), std::max(1, node.second->Height())});
}

// The search stops at the nearest enclosing node. If that node is a split, the result is null
// rather than a node further up.
CKavSplitterWnd* CKavSplitterWnd::LeafOf(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* node = qobject_cast<CKavSplitterWnd*>(w)) return node->IsLeaf() ? node : nullptr;
  return nullptr;
}

void CKavSplitterWnd::contextMenuEvent(QContextMenuEvent* event) {
  // Events a unit does not take arrive at its leaf; a split passes them up unchanged.
  if (!IsLeaf()) {
    event->ignore();
    return;
  }
  emit contextMenuRequested(this, event->globalPos());
  event->accept();
}

}  // namespace pelicart
