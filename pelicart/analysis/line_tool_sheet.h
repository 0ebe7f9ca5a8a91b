// The drawing-tool sheet: one page per kind (trend line, box, golden section, Gann fan). The
// first button(s) of a page start placing an object of the page's kind on the chart; the cross
// line button toggles the chart's cross line; the clean button pops up one item per object
// ("Trend1", ...) and, for two or more objects, a separator and a "clean all" item.
#pragma once
#include <QDialog>

#include "analysis/core/drawings.h"

class QMenu;

namespace pelicart::analysis {

class CTechAnalyze;

class CLineToolSheet : public QDialog {
  Q_OBJECT
 public:
  explicit CLineToolSheet(CTechAnalyze* chart);
  // Fills `menu` with the clean items of a kind; choosing one deletes that object (the last item
  // deletes all of them).
  void BuildCleanMenu(QMenu& menu, DrawKind kind);

 private:
  QWidget* Page(DrawKind kind);
  CTechAnalyze* chart_;
};

}  // namespace pelicart::analysis
