// The main window's menu bar and the workspace context menu of a pane.
//
// The tool bar under the menu bar holds the menu bar's own actions (so a language switch
// relabels both): the five layouts, the self-stock box and reconnecting.
//
// Menu bar (positions are the MAIN_MENU keys: MENU_00 is "系统", MENU_01_02 is "大盘走势", …):
//   0 系统: 自选股设置, 重新连接, -, 中文, English, -, 退出 (separators count as positions)
//   1 版面: 行情报价 (1), 个股走势 (2), 大盘走势 (3), 技术分析 (4), 资讯 (5), -, 默认版面一 … 五 (10 … 14),
//           自定义版面 (20)
//   2 模板: 保存模板 (1 … 5), 读取模板 (1 … 5), 清除模板
//   3 窗口: 新建窗口, 层叠, 平铺, 下一窗口
//   4 数据: 条件选股…, 收盘行情导出… (commands the market views register; an item whose command
//           is not registered is disabled)
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "shell/child_frame.h"
#include "shell/core/layout_table.h"
#include "shell/core/template_tree.h"
#include "shell/core/unit_kinds.h"
#include "shell/core/user_info.h"
#include "shell/empty_unit.h"
#include "shell/frame_commands.h"
#include "shell/kav_splitter_wnd.h"
#include "shell/main_frame.h"
#include "shell/main_menu_text.h"
#include "shell/tr.h"
#include "shell/unit_view.h"

namespace pelicart {
namespace {

struct LayoutItem {
  int layout;
  const char* label;
};
const LayoutItem kLayouts[] = {
    {1, "行情报价"}, {2, "个股走势"}, {3, "大盘走势"}, {4, "技术分析"}, {5, "资讯"},
};
const char* const kDefaultNames[] = {"默认版面一", "默认版面二", "默认版面三", "默认版面四", "默认版面五"};

QString TemplateLabel(const char* key, int slot) {
  const std::string k = std::string(key) + std::to_string(slot);
  return Tr("KAV_SPLITTER_WND", k.c_str(), ("模板" + std::to_string(slot + 1)).c_str());
}

// The template sub-menus shared by the menu bar and the pane menu: save 0x8003 …, load 0x8008 ….
void AddTemplateMenus(QMenu* menu, const std::function<void(int)>& run) {
  QMenu* save = menu->addMenu(Tr("KAV_SPLITTER_WND", "SAVETEMPLATE", "保存模板"));
  for (int slot = 0; slot < kSelfTemplates; ++slot)
    QObject::connect(save->addAction(TemplateLabel("SAVETEMPLATE", slot)), &QAction::triggered, menu,
                     [run, slot] { run(kCmdSaveTemplate0 + slot); });
  QMenu* load = menu->addMenu(Tr("KAV_SPLITTER_WND", "LOADTEMPLATE", "读取模板"));
  for (int slot = 0; slot < kSelfTemplates; ++slot)
    QObject::connect(load->addAction(TemplateLabel("LOADTEMPLATE", slot)), &QAction::triggered, menu,
                     [run, slot] { run(kCmdLoadTemplate0 + slot); });
  QObject::connect(menu->addAction(Tr("KAV_SPLITTER_WND", "CLEARTEMPLATE", "清除模板")), &QAction::triggered, menu,
                   [run] { run(kCmdClearTemplate); });
}

}  // namespace

QString LayoutTitle(int layout) {
  for (const auto& item : kLayouts)
    if (item.layout == layout) return QString::fromUtf8(item.label);
  if (layout >= 10 && layout <= 14) return QString::fromUtf8(kDefaultNames[layout - 10]);
  if (layout >= 15 && layout <= 19) return TemplateLabel("LOADTEMPLATE", layout - 15);
  if (layout == kLayoutDesign) return QString::fromUtf8("自定义版面");
  return QString::number(layout);
}

void CMainFrame::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->clear();

  if (!toolBar_) {
    toolBar_ = addToolBar(QString::fromUtf8("工具栏"));
    toolBar_->setObjectName("pelicart.toolbar");
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  toolBar_->clear();

  systemMenu_ = bar->addMenu("系统");
  QAction* selfStock = systemMenu_->addAction("自选股设置…");
  connect(selfStock, &QAction::triggered, this, &CMainFrame::OpenSelfStockBox);
  QAction* reconnect = systemMenu_->addAction("重新连接");
  connect(reconnect, &QAction::triggered, this, [this] {
    if (!leaving_ && !keeper().Busy()) ConnectionBreak(kFeedLost);
  });
  systemMenu_->addSeparator();
  AddLanguageActions(systemMenu_, [this] { RetranslateMenus(); });
  systemMenu_->addSeparator();
  connect(systemMenu_->addAction("退出"), &QAction::triggered, this, &QWidget::close);

  QMenu* layouts = bar->addMenu("版面");
  for (const auto& item : kLayouts) {
    QAction* a = layouts->addAction(QString::fromUtf8(item.label));
    connect(a, &QAction::triggered, this, [this, l = item.layout] { ShowLayout(l); });
    toolBar_->addAction(a);
  }
  toolBar_->addSeparator();
  toolBar_->addAction(selfStock);
  toolBar_->addAction(reconnect);
  layouts->addSeparator();
  for (int l = 10; l <= 14; ++l)
    connect(layouts->addAction(LayoutTitle(l)), &QAction::triggered, this, [this, l] { ShowLayout(l); });
  connect(layouts->addAction(LayoutTitle(kLayoutDesign)), &QAction::triggered, this,
          [this] { ShowLayout(kLayoutDesign); });

  QMenu* templates = bar->addMenu("模板");
  AddTemplateMenus(templates, [this](int command) { WorkspaceCommand(command, nullptr); });

  QMenu* windows = bar->addMenu("窗口");
  connect(windows->addAction("新建窗口"), &QAction::triggered, this, [this] {
    NewChild();
    ShowLayout(kLayoutDesign);
  });
  connect(windows->addAction("层叠"), &QAction::triggered, mdiArea(), &QMdiArea::cascadeSubWindows);
  connect(windows->addAction("平铺"), &QAction::triggered, mdiArea(), &QMdiArea::tileSubWindows);
  connect(windows->addAction("下一窗口"), &QAction::triggered, mdiArea(), &QMdiArea::activateNextSubWindow);

  QMenu* data = bar->addMenu("数据");
  auto command = [this, data](const char* text, const char* objectName, std::string name) {
    QAction* item = data->addAction(text);
    item->setObjectName(objectName);
    item->setEnabled(HasFrameCommand(name));
    connect(item, &QAction::triggered, this, [this, name] { RunFrameCommand(name, *this); });
  };
  command("条件选股…", "pelicart.conditions", kFrameConditionDialog);
  command("收盘行情导出…", "IDM_CLOSE_QUOTE_EXPORT", kFrameCloseQuoteExport);

  // Each item remembers its built-in text, so a language switch can start from it again.
  std::function<void(QMenu*)> remember = [&](QMenu* menu) {
    menu->menuAction()->setProperty("pelicart.builtin", menu->title());
    for (QAction* a : menu->actions()) {
      if (a->menu()) remember(a->menu());
      else if (!a->isSeparator()) a->setProperty("pelicart.builtin", a->text());
    }
  };
  for (QAction* top : bar->actions())
    if (top->menu()) remember(top->menu());
  RelabelMainMenu(bar);
}

void CMainFrame::RetranslateMenus() {
  // Back to the built-in texts, then the texts of the language now chosen. Items others added
  // (the account items of the system menu) keep theirs.
  std::function<void(QMenu*)> reset = [&](QMenu* menu) {
    const QVariant title = menu->menuAction()->property("pelicart.builtin");
    if (title.isValid()) menu->setTitle(title.toString());
    for (QAction* a : menu->actions()) {
      if (a->menu()) reset(a->menu());
      else if (const QVariant text = a->property("pelicart.builtin"); text.isValid()) a->setText(text.toString());
    }
  };
  for (QAction* top : menuBar()->actions())
    if (top->menu()) reset(top->menu());
  RelabelMainMenu(menuBar());
  for (QMdiSubWindow* sub : mdiArea()->subWindowList())
    if (auto* child = qobject_cast<CChildFrame*>(sub->widget())) sub->setWindowTitle(LayoutTitle(child->layoutId()));
}

void CMainFrame::OnPaneMenu(CKavSplitterWnd* pane, const QPoint& globalPos) {
  QMenu menu(this);
  FillPaneMenu(&menu, pane);
  menu.exec(globalPos);
}

void CMainFrame::FillPaneMenu(QMenu* target, CKavSplitterWnd* pane) {
  QMenu& menu = *target;
  QPointer<CKavSplitterWnd> guarded(pane);
  auto run = [this, guarded](int command) {
    if (guarded) WorkspaceCommand(command, guarded);
  };
  connect(menu.addAction(Tr("KAV_SPLITTER_WND", "VERTSPLIT", "左右分割")), &QAction::triggered, this,
          [run] { run(kVertSplit); });
  connect(menu.addAction(Tr("KAV_SPLITTER_WND", "HORISPLIT", "上下分割")), &QAction::triggered, this,
          [run] { run(kHoriSplit); });

  QMenu* insert = menu.addMenu(Tr("KAV_SPLITTER_WND", "INSERTUNIT", "插入单元"));
  const bool basic = !User().FullLevel();
  int count = 0;
  const UnitKindInfo* table = UnitKindTable(&count);
  // The labelled units first (UNIT00 … UNIT09), then every other kind.
  std::vector<const UnitKindInfo*> labelled, others;
  for (int i = 0; i < count; ++i) (table[i].labelKey ? labelled : others).push_back(&table[i]);
  std::sort(labelled.begin(), labelled.end(),
            [](const UnitKindInfo* a, const UnitKindInfo* b) { return std::strcmp(a->labelKey, b->labelKey) < 0; });
  for (const UnitKindInfo* info : labelled) {
    if (basic && info->kind == kUnitExchangeSort) continue;  // not offered at the basic level
    connect(insert->addAction(UnitLabel(info->kind)), &QAction::triggered, this, [run, k = info->kind] { run(k); });
  }
  QMenu* more = insert->addMenu(Tr("KAV_SPLITTER_WND", "MOREUNITS", "更多单元"));
  for (const UnitKindInfo* info : others) {
    if (info->kind == kUnitHtmlView2 || info->kind == kUnitHtmlView3) continue;  // one entry for the web page
    connect(more->addAction(UnitLabel(info->kind)), &QAction::triggered, this, [run, k = info->kind] { run(k); });
  }
  menu.addSeparator();
  AddTemplateMenus(&menu, run);
}

}  // namespace pelicart
