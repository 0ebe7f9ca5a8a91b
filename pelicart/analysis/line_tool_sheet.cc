/*
 * Builds a chart's non-modal drawing-tool dialog with one tab page per drawing kind. A page's
 * buttons start a placement tool on the chart, toggle its cross line, or pop up a menu for
 * removing that kind's objects. The sheet keeps only a pointer to its chart, which is also its
 * parent, and it reads and changes the chart's model directly when a clean item is chosen.
 */
#include "analysis/line_tool_sheet.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/tech_analyze.h"
#include "shell/tr.h"

namespace pelicart::analysis {
namespace {
// Indexed by the kind's value, so the four entries must keep the order of DrawKind; each entry
// names the text group for that page's captions.
const char* DialogSection(DrawKind kind) {
  static const char* kSections[] = {"IDD_DIALOG_TREND", "IDD_DIALOG_BOX", "IDD_DIALOG_GOLD", "IDD_DIALOG_GUN"};
  return kSections[kind];
}
}  // namespace

CLineToolSheet::CLineToolSheet(CTechAnalyze* chart) : QDialog(chart), chart_(chart) {
  setWindowFlag(Qt::Tool);
  setWindowTitle(Tr("IDV_HISTORY", "IDR_DRAWLINE_TOOL", "画线工具"));
  auto* tabs = new QTabWidget(this);
  tabs->addTab(Page(kTrend), Tr("IDD_DIALOG_TREND", "CAPTION", "趋势线"));
  tabs->addTab(Page(kBox), Tr("IDD_DIALOG_BOX", "CAPTION", "箱体"));
  tabs->addTab(Page(kGold), Tr("IDD_DIALOG_GOLD", "CAPTION", "黄金分割"));
  tabs->addTab(Page(kGann), Tr("IDD_DIALOG_GUN", "CAPTION", "江恩线"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
}

QWidget* CLineToolSheet::Page(DrawKind kind) {
  auto* page = new QWidget;
  auto* row = new QHBoxLayout(page);
  const char* section = DialogSection(kind);
  auto button = [&](const char* key, const char* label) {
    auto* b = new QPushButton(Tr(section, key, label), page);
    b->setObjectName(QString::fromLatin1(key));
    row->addWidget(b);
    return b;
  };
  auto start = [this](Tool tool) {
    return [this, tool] { chart_->StartTool(tool); };
  };
  switch (kind) {
    case kTrend: connect(button("IDC_BUTTON_TREND", "画趋势线"), &QPushButton::clicked, this, start(Tool::Trend)); break;
    case kBox: connect(button("IDC_BUTTON_BOX", "画箱体"), &QPushButton::clicked, this, start(Tool::Box)); break;
    case kGold: connect(button("IDC_BUTTON_GLODIN", "画黄金分割"), &QPushButton::clicked, this, start(Tool::Gold)); break;
    // Any kind past the first three gets the two Gann buttons, one for a rising placement and one
    // for a falling one.
    default:
      connect(button("IDC_BUTTON_UP", "向上"), &QPushButton::clicked, this, start(Tool::GannUp));
      connect(button("IDC_BUTTON_DOWN", "向下"), &QPushButton::clicked, this, start(Tool::GannDown));
      break;
  }
  connect(button("IDC_BUTTON_CROSSLINE", "十字线"), &QPushButton::clicked, chart_, &CTechAnalyze::ToggleCrossLine);
  QPushButton* clean = button("IDC_TREND_CLEAN", "清除");
  // The menu is rebuilt on every click, so it lists the objects as they are at that moment; when
  // the kind has none, nothing pops up.
  connect(clean, &QPushButton::clicked, this, [this, kind, clean] {
    QMenu menu(this);
    BuildCleanMenu(menu, kind);
    if (!menu.isEmpty()) menu.exec(clean->mapToGlobal(QPoint(0, clean->height())));
  });
  return page;
}

void CLineToolSheet::BuildCleanMenu(QMenu& menu, DrawKind kind) {
  const size_t count = chart_->Model().drawings.Of(kind).size();
  // Each action keeps the index it was built with, and the chart repaints after the removal.
  auto remove = [this, kind](size_t index) {
    return [this, kind, index] {
      chart_->Model().drawings.Remove(kind, index);
      chart_->update();
    };
  };
  for (size_t i = 0; i < count; ++i)
    connect(menu.addAction(QString::asprintf(LabelFormat(kind), static_cast<int>(i + 1))), &QAction::triggered, this,
            remove(i));
  // The clean-all item passes kMaxObjects in place of an object index.
  if (count > 1) {
    menu.addSeparator();
    connect(menu.addAction(Tr(DialogSection(kind), "IDC_CLEAN_ALL", "全部清除")), &QAction::triggered, this,
            remove(kMaxObjects));
  }
}

}  // namespace pelicart::analysis
