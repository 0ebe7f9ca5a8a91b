// A node of a workspace tree: either a leaf holding one unit, or a split (QSplitter) into two
// child nodes side by side (1036, two columns) or one above the other (1035, two rows).
// Templates are read and written here (shell/core/template_tree.h): edges are the client
// rectangle of the node or pane (left and top 0); loading applies the stored sizes as they are,
// with a minimum of 1 pixel.
#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "shell/core/template_tree.h"

class QSplitter;

namespace pelicart {

class CUnitView;

class CKavSplitterWnd : public QWidget {
  Q_OBJECT
 public:
  explicit CKavSplitterWnd(QWidget* parent = nullptr);

  bool IsLeaf() const { return split_ == 0; }
  int split() const { return split_; }  // 0, kVertSplit or kHoriSplit
  CUnitView* unit() const { return unit_; }
  CKavSplitterWnd* child(int index) const;
  QSplitter* splitter() const { return splitter_; }
  CKavSplitterWnd* parentNode() const;

  // Makes this node a leaf holding a new unit of the kind (the old unit or subtree is dropped).
  void SetUnit(int kind);
  // Splits this leaf: its unit moves into the first pane, the second pane gets a new unit of the
  // same kind. A node that is already split is left alone (false).
  bool Split(int split);

  // The units in pre-order (the view order of the workspace).
  void CollectUnits(std::vector<CUnitView*>& units) const;
  std::unique_ptr<TemplateNode> ToTemplate() const;
  // Replaces this node's content with the tree.
  void ApplyTemplate(const TemplateNode& node);

  // The leaf whose unit contains widget w, or null.
  static CKavSplitterWnd* LeafOf(QWidget* w);

 signals:
  void contextMenuRequested(pelicart::CKavSplitterWnd* pane, const QPoint& globalPos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Clear();

  int split_ = 0;
  CUnitView* unit_ = nullptr;
  QSplitter* splitter_ = nullptr;
};

}  // namespace pelicart
