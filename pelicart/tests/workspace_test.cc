// The workspace widgets: templates shown and saved back through real splitters, the workspace
// commands, layouts and the start-up restore, the leaving questions, the self-stock box.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QSplitter>

#include "frame_fixture.h"
#include "platform/home.h"
#include "shell/core/language.h"
#include <QMenuBar>
#include "shell/child_frame.h"
#include "shell/core/builtin_layouts.h"
#include "shell/core/layout_table.h"
#include "shell/core/unit_kinds.h"
#include "shell/empty_unit.h"
#include "shell/kav_splitter_wnd.h"
#include "shell/self_stock_box.h"
#include "shell/stock_search_popup.h"
#include "shell/core/user_info.h"
#include <QTableWidget>
#include "shell/unit_factory.h"

namespace pelicart {
namespace {

using testing::ScriptedFrame;
using testing::TempHome;

std::string Kinds(const TemplateNode& n) {
  if (!n.IsSplit()) return std::to_string(n.value);
  return std::to_string(n.value) + "(" + Kinds(*n.first) + "," + Kinds(*n.second) + ")";
}

TEST(Workspace, TemplateShownAndSavedBackWithItsSizesAndUnknownKinds) {
  TempHome home;
  CChildFrame child;
  child.resize(1000, 520);
  child.show();
  // A column of 600 and one of 400 split in rows of 300 and 200; 99000 is a kind nobody builds.
  auto tree = ParseTemplate(
      "0\n0\n1000\n500\n1036\n"
      "0\n0\n600\n500\n50000\n"
      "0\n0\n400\n500\n1035\n"
      "0\n0\n400\n300\n99000\n"
      "0\n0\n400\n200\n13000\n");
  ASSERT_TRUE(tree);
  child.ShowTemplate(*tree, kLayoutDesign);
  QApplication::processEvents();

  auto* root = child.root();
  ASSERT_EQ(root->split(), kVertSplit);
  EXPECT_EQ(root->splitter()->orientation(), Qt::Horizontal);
  const QList<int> columns = root->splitter()->sizes();
  ASSERT_EQ(columns.size(), 2);
  // The stored widths, scaled by the splitter only to the space there is.
  EXPECT_NEAR(double(columns[0]) / columns[1], 600.0 / 400.0, 0.05);

  auto* unknown = qobject_cast<CEmptyUnit*>(root->child(1)->child(0)->unit());
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->kind(), 99000);
  EXPECT_TRUE(unknown->text().contains("99000"));

  auto saved = child.Template();
  EXPECT_EQ(Kinds(*saved), "1036(50000,1035(99000,13000))");
  EXPECT_EQ(saved->right, child.root()->width());
  EXPECT_EQ(child.Views().size(), 3u);
  EXPECT_EQ(child.Views()[1]->kind(), 99000);  // view order is the pre-order of the tree
}

TEST(Workspace, SplitInsertSaveLoadAndClear) {
  TempHome home;
  ScriptedFrame frame(nullptr, false);
  frame.resize(1200, 800);
  frame.show();
  ASSERT_TRUE(frame.ShowLayout(1));
  CChildFrame* child = frame.activeChild();
  ASSERT_TRUE(child);
  EXPECT_EQ(Kinds(*child->Template()), "10000");

  frame.WorkspaceCommand(kVertSplit, child->activePane());
  EXPECT_EQ(Kinds(*child->Template()), "1036(10000,10000)");
  EXPECT_EQ(child->layoutId(), kLayoutDesign);  // a changed workspace is the user's design
  EXPECT_TRUE(std::filesystem::exists(home.Config("design.tmp")));

  frame.WorkspaceCommand(kHoriSplit, child->root()->child(1));
  frame.WorkspaceCommand(kUnitStockDetail, child->root()->child(1)->child(1));
  EXPECT_EQ(Kinds(*child->Template()), "1036(10000,1035(10000,13000))");

  frame.WorkspaceCommand(kCmdSaveTemplate0 + 2, nullptr);  // self2.tmp
  auto stored = LoadTemplateFile(home.Config("self2.tmp"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(Kinds(*stored), "1036(10000,1035(10000,13000))");

  frame.WorkspaceCommand(kCmdClearTemplate, child->root()->child(1)->child(1));
  EXPECT_EQ(Kinds(*child->Template()), "13000");

  frame.WorkspaceCommand(kCmdLoadTemplate0 + 2, nullptr);
  EXPECT_EQ(Kinds(*child->Template()), "1036(10000,1035(10000,13000))");
  EXPECT_EQ(child->layoutId(), 17);

  // A template that is not there: the message names it and the workspace stays.
  frame.WorkspaceCommand(kCmdLoadTemplate0 + 4, nullptr);
  ASSERT_EQ(frame.told.size(), 1u);
  EXPECT_TRUE(frame.told[0].contains("self4.tmp"));
  EXPECT_EQ(Kinds(*child->Template()), "1036(10000,1035(10000,13000))");
  frame.close();
}

// A view with its own context menu offers its pane's workspace items through AddWorkspaceMenu.
TEST(Workspace, ViewsWithTheirOwnMenuReachThePaneItems) {
  TempHome home;
  ScriptedFrame frame(nullptr, false);
  frame.resize(1000, 700);
  frame.show();
  ASSERT_TRUE(frame.ShowLayout(1));
  CChildFrame* child = frame.activeChild();
  CUnitView* view = child->Views().at(0);
  QMenu menu;
  view->AddWorkspaceMenu(&menu);
  ASSERT_EQ(menu.actions().size(), 1);
  QMenu* workspace = menu.actions()[0]->menu();
  ASSERT_TRUE(workspace);
  workspace->actions()[0]->trigger();  // split left/right
  EXPECT_EQ(Kinds(*child->Template()), "1036(10000,10000)");

  QMenu outside;
  CEmptyUnit loose(10000);
  loose.AddWorkspaceMenu(&outside);  // not in a workspace: nothing added
  EXPECT_TRUE(outside.actions().isEmpty());
  frame.answers = {QMessageBox::Ok, QMessageBox::No};
  frame.close();
}

// Typing a digit over a view (here a table that would search its own rows) opens the stock
// search with it; Enter shows the chosen stock in the views and records it as recently viewed.
TEST(Workspace, TypeAheadSearch) {
  TempHome home;
  ScriptedFrame frame(nullptr, false);
  frame.resize(1000, 700);
  frame.show();
  ASSERT_TRUE(frame.ShowLayout(1));
  auto* popup = frame.findChild<StockSearchPopup*>();
  ASSERT_TRUE(popup);
  StockSearch table;
  table.Add("600000K", "浦发银行");
  table.Add("000002J", "万科A");
  popup->SetTable(std::move(table));
  auto* list = new QTableWidget(3, 3, frame.activeChild()->Views().at(0));
  list->show();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_6);
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->edit()->text(), "6");
  QTest::keyClicks(popup->edit(), "00");
  ASSERT_EQ(popup->list()->count(), 1);
  QTest::keyClick(popup->edit(), Qt::Key_Return);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(User().currentStock, "600000K");
  EXPECT_EQ(frame.recentStocks().codes().front(), "600000K");
  // Initials work the same way.
  QTest::keyClick(list, Qt::Key_W);
  QTest::keyClicks(popup->edit(), "k");
  ASSERT_EQ(popup->list()->count(), 1);
  EXPECT_TRUE(popup->list()->item(0)->text().startsWith("000002J"));
  QTest::keyClick(popup->edit(), Qt::Key_Escape);
  frame.answers = {QMessageBox::Ok, QMessageBox::No};
  frame.close();
}

TEST(Workspace, StartUpRestoreFollowsLastTmp) {
  const struct {
    const char* last;  // null: no file
    int shown;         // -1: nothing restored
  } cases[] = {{nullptr, 3}, {"0\n", 3}, {"3\n", 3}, {"2\n", 2}, {"7\n", -1}, {"21\n", -1},
               {"junk", 3}, {"17\n", 17}, {"16\n", -1}};
  for (const auto& c : cases) {
    TempHome home;
    ASSERT_TRUE(platform::WriteFileAtomic(home.Config("self2.tmp"), "0\n0\n10\n10\n35000\n"));
    if (c.last) ASSERT_TRUE(platform::WriteFileAtomic(home.Config("last.tmp"), c.last));
    ScriptedFrame frame(nullptr, false);
    frame.RestoreLastLayout();
    CChildFrame* child = frame.activeChild();
    if (c.shown < 0) {
      EXPECT_FALSE(child && child->layoutId() != 0) << (c.last ? c.last : "none");
    } else {
      ASSERT_TRUE(child) << (c.last ? c.last : "none");
      EXPECT_EQ(child->layoutId(), c.shown) << (c.last ? c.last : "none");
    }
    // self1.tmp (16) does not exist: one message, nothing shown.
    if (c.last && std::string(c.last) == "16\n") EXPECT_EQ(frame.told.size(), 1u);
    frame.answers = {QMessageBox::Ok, QMessageBox::No};
    frame.close();
  }
}

TEST(Workspace, LeavingQuestions) {
  TempHome home;
  {
    ScriptedFrame frame(nullptr, false);
    frame.show();
    frame.ShowLayout(2);
    frame.answers = {QMessageBox::Cancel};  // "really exit?" Cancel: keeps running
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(frame.asked.size(), 1u);
    EXPECT_TRUE(frame.asked[0].text.endsWith("?"));

    std::filesystem::remove(home.Config("last.tmp"));
    frame.answers = {QMessageBox::Ok, QMessageBox::Yes};  // exit, keep the layout
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(ReadLastLayout(home.Config("last.tmp")), 2);
  }
  {
    ScriptedFrame frame(nullptr, false);
    frame.show();
    frame.ShowLayout(1);
    std::filesystem::remove(home.Config("last.tmp"));
    frame.answers = {QMessageBox::Ok, QMessageBox::No};  // exit, do not keep the layout
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(ReadLastLayout(home.Config("last.tmp")));
  }
}

// The menus follow a language switch and come back, and items added by others stay.
TEST(Workspace, MenusFollowTheLanguage) {
  TempHome home;
  for (const char* file : {"Language.ini", "Language.en.ini"})
    std::filesystem::copy_file(std::string(PELICART_SHARE_DIR) + "/Config/" + file, home.Config(file));
  ScriptedFrame frame(nullptr, false);
  QAction* extra = frame.systemMenu()->addAction("extra");
  auto titles = [&] {
    QStringList out;
    for (QAction* a : frame.menuBar()->actions()) out << a->text();
    return out;
  };
  EXPECT_EQ(titles(), (QStringList{"系统", "版面", "模板", "窗口", "数据"}));
  ASSERT_TRUE(SetLanguage(Language::English));
  frame.RetranslateMenus();
  EXPECT_EQ(titles(), (QStringList{"System", "Layout", "Templates", "Window", "Data"}));
  const QList<QAction*> data = frame.menuBar()->actions().last()->menu()->actions();
  ASSERT_EQ(data.size(), 2);
  EXPECT_EQ(data[0]->text(), "Stock Screening…");
  EXPECT_EQ(data[1]->text(), "Export Closing Quotes…");
  EXPECT_EQ(frame.systemMenu()->actions().first()->text(), "Self-Stock Groups…");
  ASSERT_TRUE(SetLanguage(Language::Chinese));
  frame.RetranslateMenus();
  EXPECT_EQ(titles(), (QStringList{"系统", "版面", "模板", "窗口", "数据"}));
  EXPECT_EQ(frame.systemMenu()->actions().first()->text(), "自选股设置…");
  EXPECT_TRUE(frame.systemMenu()->actions().contains(extra));
  frame.answers = {QMessageBox::Ok, QMessageBox::No};
  frame.close();
}

TEST(SelfStockBox, GroupsAndStocks) {
  TempHome home;
  SelfGroups groups(home.dir() + "/Config/");
  ASSERT_EQ(groups.AddGroup("tech"), SelfGroups::AddResult::kAdded);
  CSelfStockBox box(groups, {"600000K", "000001K", "000002J"});
  box.setProperty("quiet", true);
  QStringList messages;
  QObject::connect(&box, &CSelfStockBox::message, [&](const QString& m) { messages << m; });

  box.nameEdit()->setText("a:b");
  box.GroupAdd();
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(box.groupCombo()->count(), 1);
  EXPECT_FALSE(std::filesystem::exists(home.Config("a:b.ssf")));

  box.nameEdit()->setText("tech");  // listed already: no second entry
  box.GroupAdd();
  EXPECT_EQ(box.groupCombo()->count(), 1);

  box.nameEdit()->setText("银行");
  box.GroupAdd();
  EXPECT_EQ(box.groupCombo()->count(), 2);
  EXPECT_EQ(box.groupCombo()->currentText(), "银行");
  EXPECT_TRUE(box.nameEdit()->text().isEmpty());

  box.ChoiceAll();
  box.StockAdd();
  box.StockAdd();  // twice: no duplicates
  EXPECT_EQ(box.groupStocks(), (std::vector<std::string>{"600000K", "000001K", "000002J"}));
  box.groupList()->setCurrentRow(0);
  box.MoveDown();
  box.StockSort();
  box.groupList()->clearSelection();
  box.groupList()->item(2)->setSelected(true);
  box.StockDel();
  EXPECT_EQ(box.groupStocks(), (std::vector<std::string>{"000001K", "000002J"}));

  // Switching groups keeps the edits of the one shown.
  box.groupCombo()->setCurrentIndex(0);
  std::string text;
  platform::ReadFile(home.Config("银行.ssf"), text);
  EXPECT_EQ(text, "000001K\n000002J\n");

  box.groupCombo()->setCurrentIndex(1);
  box.GroupDel();
  EXPECT_FALSE(std::filesystem::exists(home.Config("银行.ssf")));
  platform::ReadFile(home.Config("selfgroup.sgf"), text);
  EXPECT_EQ(text, "tech\n");

}

}  // namespace
}  // namespace pelicart
