// The chart's tool bar, context menu, pop-up menus, stock list, printing and dialogs.
#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <QVBoxLayout>

#include "analysis/core/history_context.h"
#include "analysis/core/periods.h"
#include "analysis/line_tool_sheet.h"
#include "analysis/settings_dialog.h"
#include "analysis/tech_analyze.h"
#include "quarry/quote_store.h"
#include "shell/core/layout_table.h"
#include "shell/core/unit_kinds.h"
#include "shell/main_frame.h"
#include "shell/tr.h"
#include "shell/unit_factory.h"

namespace pelicart::analysis {
namespace {
// Layout numbers that the context menu's layout items hand to CMainFrame::ShowLayout, next to
// kLayoutMarketTrend.
constexpr int kLayoutStockImage = 2;  // stockimage.tmp
constexpr int kLayoutF10 = 5;         // f10view.tmp
}  // namespace

// Each action's object name is its command key, so tests can find it; labels and tooltips come
// from Tr, with the given Chinese text as the fallback. The bar is placed at the top, across the
// widget's width at build time, as tall as its size hint.
void CTechAnalyze::BuildToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setStyleSheet(QStringLiteral("QToolBar{background:#202020;border:0;spacing:2px}"
                                         "QToolButton{color:#e0e0e0;padding:1px 4px}"
                                         "QToolButton:hover{background:#404040}"));
  // Takes any callable as the slot and returns the action, so callers could adjust it further.
  auto add = [this](const char* command, const char* label, const char* tip, auto slot) {
    QAction* a = toolBar_->addAction(Tr("HIS_TOOLBAR", command, label));
    a->setObjectName(QString::fromLatin1(command));
    a->setToolTip(Tr("HIS_TOOLTIP", command, tip));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // The minute menu is rebuilt on each click from kMinutePeriods, with the current period checked;
  // it is modal and lives on the stack, so its actions go away once exec returns.
  add("IDR_DAYTYPE_MIN", "分钟", "分钟线", [this] {
    QMenu menu(this);
    for (int period : kMinutePeriods) {
      QAction* a = menu.addAction(QStringLiteral("%1%2").arg(period).arg(Tr("IDV_HISTORY", "TAL_MIN", "分钟")));
      a->setCheckable(true);
      a->setChecked(model_.Period() == period);
      connect(a, &QAction::triggered, this, [this, period] { SetPeriod(period); });
    }
    menu.exec(QCursor::pos());
  });
  add("IDR_DAYTYPE_DAY", "日", "日线", [this] { SetPeriod(kPeriodDay); });
  add("IDR_DAYTYPE_WEEK", "周", "周线", [this] { SetPeriod(kPeriodWeek); });
  add("IDR_DAYTYPE_MONTH", "月", "月线", [this] { SetPeriod(kPeriodMonth); });
  toolBar_->addSeparator();
  add("IDR_DRAWLINE_TOOL", "画线", "画线工具", [this] { OpenDrawingTools(); });
  add("IDR_SEL_VIEW", "指标", "选择指标", [this] { ChooseViewMenu(QCursor::pos()); });
  // A positive delta widens the K lines and a negative one narrows them, as the two labels read.
  add("IDR_ZOOMOUT", "放大", "放大 (K 线变宽)", [this] { Zoom(2); });
  add("IDR_ZOOMIN", "缩小", "缩小 (K 线变窄)", [this] { Zoom(-2); });
  add("IDR_PRIVIOUS", "上一只", "上一只股票", [this] { StepStock(-1); });
  add("IDR_NEXT", "下一只", "下一只股票", [this] { StepStock(1); });
  add("IDR_CROSSLINE", "十字线", "十字线 (F2)", [this] { ToggleCrossLine(); });
  add("IDR_REVSEREX", "复权", "复权 (End)", [this] { ToggleRevEx(); });
  add("IDR_HISNEWS", "新闻", "个股历史新闻", [this] { OpenHistoryNews(); });
  add("IDR_SETTING", "设置", "指标参数设置", [this] { OpenSettings(); });
  toolBar_->setGeometry(0, 0, width(), toolBar_->sizeHint().height());
}

// Offers layouts 0-4 and checks the one in model_.layout; SetLayout does the switch.
void CTechAnalyze::ChooseLayoutMenu(const QPoint& at) {
  QMenu menu(this);
  const char* keys[] = {"IDR_MENU_SINGLE", "IDR_MENU_SECOND", "IDR_MENU_THIRD", "IDR_MENU_FOUR", "IDR_MENU_FIVE"};
  const char* labels[] = {"单窗口", "双窗口", "三窗口", "四窗口", "五窗口"};
  for (int layout = 0; layout < 5; ++layout) {
    QAction* a = menu.addAction(Tr("ID_HIS_MENU", keys[layout], labels[layout]));
    a->setCheckable(true);
    a->setChecked(model_.layout == layout);
    connect(a, &QAction::triggered, this, [this, layout] { SetLayout(layout); });
  }
  menu.exec(at);
}

void CTechAnalyze::ChooseViewMenu(const QPoint& at) {
  QMenu menu(this);
  // selectedPane_ is clamped into 0-3 before it indexes paneKinds and is captured for SetPaneKind.
  const int pane = std::clamp(selectedPane_, 0, 3);
  QMenu* overlay = menu.addMenu(Tr("IDV_HISTORY", "TALINE_MAUP", "主图叠加"));
  // Overlay choices run from kPlainK through kKindCount inclusive. A choice goes to the model, to
  // Context().params.lineLayout and to StoreLineLayout, then the series are recomputed and the
  // chart repainted.
  for (int code = kPlainK; code <= kKindCount; ++code) {
    QAction* a = overlay->addAction(Tr("IDV_HISTORY", Kind(code).key, Kind(code).name));
    a->setCheckable(true);
    a->setChecked(model_.overlay == code);
    connect(a, &QAction::triggered, this, [this, code] {
      model_.overlay = code;
      Context().params.lineLayout = code;
      StoreLineLayout(code);
      model_.Recompute();
      update();
    });
  }
  menu.addSeparator();
  // Pane indicator kinds start at 1. The pane is captured when the menu is built, so the choice
  // lands on the pane that was selected then.
  for (int code = 1; code <= kKindCount; ++code) {
    QAction* a = menu.addAction(Tr("IDV_HISTORY", Kind(code).key, Kind(code).name));
    a->setCheckable(true);
    a->setChecked(model_.paneKinds[static_cast<size_t>(pane)] == code);
    connect(a, &QAction::triggered, this, [this, pane, code] { SetPaneKind(pane, code); });
  }
  menu.exec(at);
}

// The items stay disabled without a main frame or a shown stock. The stock code is captured as the
// menu is built.
void CTechAnalyze::AddOpenViewItems(QMenu* menu) {
  auto* frame = qobject_cast<CMainFrame*>(window());
  const QString code = currentStock();
  const bool usable = frame && !code.isEmpty();
  // Leaving this chart's layout deletes the chart: the frame acts once the menu has returned.
  auto later = [frame](std::function<void(CMainFrame*)> act) {
    // The QPointer and the frame as timer context both drop the action if the frame is destroyed
    // before the zero-delay timer fires.
    QPointer<CMainFrame> target(frame);
    QTimer::singleShot(0, frame, [target, act] {
      if (target) act(target);
    });
  };
  auto layoutItem = [&](const char* key, const char* label, int layout) {
    QAction* a = menu->addAction(Tr("IDV_HISTORY", key, label));
    a->setObjectName(QString::fromLatin1(key));
    a->setEnabled(usable);
    connect(a, &QAction::triggered, this, [later, layout, code] {
      later([layout, code](CMainFrame* f) {
        // The stock is passed on only when ShowLayout reports success.
        if (f->ShowLayout(layout)) f->ShowStock(code);
      });
    });
  };
  auto unitItem = [&](const char* key, const char* label, int kind) {
    QAction* a = menu->addAction(Tr("IDV_HISTORY", key, label));
    a->setObjectName(QString::fromLatin1(key));
    // Kind 0 stands for no view, which keeps the item disabled whatever else holds.
    a->setEnabled(usable && kind != 0 && IsUnitRegistered(kind));
    connect(a, &QAction::triggered, this, [later, kind, code] {
      later([kind, code](CMainFrame* f) { f->OpenUnit(kind, code); });
    });
  };
  // No view shows a past day's quotes or minute path yet: those two items stay disabled.
  unitItem("IDM_HISQUO", "历史行情", 0);
  unitItem("IDM_HISPATH1", "历史回忆", 0);
  {
    // Calls OpenHistoryNews with its default day 0, so it uses the cursor's bar when the cross
    // line is on and the latest news otherwise.
    QAction* a = menu->addAction(Tr("IDV_HISTORY", "IDM_SHOW_NEWS", "个股新闻"));
    a->setObjectName(QStringLiteral("IDM_SHOW_NEWS"));
    a->setEnabled(usable && IsUnitRegistered(kUnitHisNewsContent));
    connect(a, &QAction::triggered, this, [this] { OpenHistoryNews(); });
  }
  layoutItem("IDM_STOCKIMAGE", "个股走势", kLayoutStockImage);
  layoutItem("IDM_PLATEIMAGE", "大盘走势", kLayoutMarketTrend);
  layoutItem("ID_DOWNVIEW", "个股资料", kLayoutF10);
}

void CTechAnalyze::FillContextMenu(QMenu* menu, const QPoint& globalPos) {
  // crossPrice_ indexes open, high, low and close as 0-3; its initial value 3 selects close.
  QMenu* pos = menu->addMenu(Tr("IDV_HISTORY", "CROSSLINE_POS", "十字线位置"));
  const char* keys[] = {"IDR_CROSSPOS_OPEN", "IDR_CROSSPOS_HIGH", "IDR_CROSSPOS_LOW", "IDR_CROSSPOS_CLOSE"};
  const char* labels[] = {"开盘价", "最高价", "最低价", "收盘价"};
  for (int k = 0; k < 4; ++k) {
    QAction* a = pos->addAction(Tr("IDV_HISTORY", keys[k], labels[k]));
    a->setObjectName(QString::fromLatin1(keys[k]));
    a->setCheckable(true);
    a->setChecked(crossPrice_ == k);
    connect(a, &QAction::triggered, this, [this, k] {
      crossPrice_ = k;
      update();
    });
  }
  QMenu* print = menu->addMenu(Tr("IDV_HISTORY", "PRINT", "打印"));
  QAction* colour = print->addAction(Tr("IDV_HISTORY", "ID_PRINT_COLOR", "彩色打印"));
  QAction* mono = print->addAction(Tr("IDV_HISTORY", "ID_PRINT_MONOCHROME", "黑白打印"));
  colour->setObjectName(QStringLiteral("ID_PRINT_COLOR"));
  mono->setObjectName(QStringLiteral("ID_PRINT_MONOCHROME"));
  // No PDF path is given, so Print goes through the system print dialog.
  connect(colour, &QAction::triggered, this, [this] { Print(false); });
  connect(mono, &QAction::triggered, this, [this] { Print(true); });
  menu->addSeparator();
  AddOpenViewItems(menu);
  menu->addSeparator();
  // The view menu opens at the point where the context menu was requested, not at the cursor's
  // later position.
  connect(menu->addAction(Tr("IDV_HISTORY", "IDR_SEL_VIEW", "选择指标")), &QAction::triggered, this,
          [this, globalPos] { ChooseViewMenu(globalPos); });
  connect(menu->addAction(Tr("IDV_HISTORY", "IDR_DRAWLINE_TOOL", "画线工具")), &QAction::triggered, this,
          [this] { OpenDrawingTools(); });
  connect(menu->addAction(Tr("IDV_HISTORY", "IDD_DIALOG_SETTING", "指标参数设置")), &QAction::triggered, this,
          [this] { OpenSettings(); });
}

void CTechAnalyze::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  FillContextMenu(&menu, event->globalPos());
  menu.exec(event->globalPos());
}

// Returns false when the dialog is cancelled or the painter cannot start; otherwise it returns the
// result of ending the painter.
bool CTechAnalyze::Print(bool monochrome, const QString& pdfPath) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setColorMode(monochrome ? QPrinter::GrayScale : QPrinter::Color);
  if (!pdfPath.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
  } else {
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  QPainter p;
  if (!p.begin(&printer)) return false;
  // Lay the chart out at the widget's size and scale it onto the page.
  const QRect area(QPoint(0, 0), ChartArea().size());
  const QRect page = p.viewport();
  const double scale = std::min(page.width() / double(area.width()), page.height() / double(area.height()));
  p.scale(scale, scale);
  Render(p, area, monochrome);
  return p.end();
}

// Lists every stock in the directory as "code  name" and keeps the code in UserRole. Typing in the
// filter hides rows whose text does not contain the filter text, ignoring case; an empty filter
// shows all rows. A double click accepts like OK, and accepting with no current row shows nothing.
void CTechAnalyze::ChooseStock() {
  QDialog dialog(this);
  dialog.setWindowTitle(Tr("IDV_HISTORY", "STOCK_LIST", "选择股票"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* filter = new QLineEdit(&dialog);
  auto* list = new QListWidget(&dialog);
  layout->addWidget(filter);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(Tr("SYSTEM", "IDOK", "确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Tr("SYSTEM", "IDCANCEL", "取消"));
  layout->addWidget(buttons);
  const int count = static_cast<int>(RdmGetStockCount());
  for (int row = 0; row < count; ++row) {
    const int h = RdmGetStockCtxByIter(row);
    // Zero-filled so both stay terminated strings if a call writes nothing; the sizes go in as
    // capacities.
    char id[32] = {}, name[64] = {};
    unsigned long idSize = sizeof id, nameSize = sizeof name;
    // Rows whose ID cannot be read are skipped entirely.
    if (!RdmGetStockID(h, id, &idSize)) continue;
    RdmGetStockName(h, name, &nameSize);
    auto* item = new QListWidgetItem(QStringLiteral("%1  %2").arg(QString::fromLatin1(id), QString::fromUtf8(name)));
    item->setData(Qt::UserRole, QString::fromLatin1(id));
    list->addItem(item);
  }
  connect(filter, &QLineEdit::textChanged, list, [list](const QString& text) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setHidden(!list->item(i)->text().contains(text, Qt::CaseInsensitive));
  });
  connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted || !list->currentItem()) return;
  ShowStock(list->currentItem()->data(Qt::UserRole).toString());
}

// One sheet per chart: an existing child sheet is shown and raised again instead of making a
// second one.
void CTechAnalyze::OpenDrawingTools() {
  auto* sheet = findChild<CLineToolSheet*>();
  if (!sheet) sheet = new CLineToolSheet(this);
  sheet->show();
  sheet->raise();
}

void CTechAnalyze::OpenSettings() {
  // The layout number counts the indicator panes shown, clamped to 0 and paneKinds' size, so the
  // dialog sees only those panes' kinds. Example: layout 2 passes paneKinds[0] and paneKinds[1].
  const size_t shown = std::min<size_t>(static_cast<size_t>(std::max(model_.layout, 0)), model_.paneKinds.size());
  CSettingDialog dialog(Context().params, this,
                        std::vector<int>(model_.paneKinds.begin(), model_.paneKinds.begin() + static_cast<long>(shown)));
  if (dialog.exec() != QDialog::Accepted) return;
  Context().params = dialog.Params();
  const std::vector<int> order = dialog.PaneOrder();
  // Copies only as many kinds as both the returned order and paneKinds hold; panes beyond the
  // order keep their kinds.
  for (size_t i = 0; i < order.size() && i < model_.paneKinds.size(); ++i) model_.paneKinds[i] = order[i];
  model_.Recompute();
  // The frame is laid out again after the recompute, since the pane kinds may have changed.
  frame_ = LayoutChart(model_, ChartArea());
  update();
}

}  // namespace pelicart::analysis
