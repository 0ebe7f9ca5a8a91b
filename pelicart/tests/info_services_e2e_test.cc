// The service windows of the main window's menu against rivezd: the articles of the last days and
// one article's text; a stock selection with the stocks' names, the chosen stock shown by the
// frame; a question asked, listed and read back with the simulator's answer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "frame_fixture.h"
#include "gui_wait.h"
#include "info/expert_article_box.h"
#include "info/gateway_runner.h"
#include "info/news_views.h"
#include "info/question_box.h"
#include "info/question_form.h"
#include "info/question_list.h"
#include "info/services_menu.h"
#include "info/stk_intructor_box.h"
#include "shell/child_frame.h"
#include "shell/core/user_info.h"
#include "shell/tr.h"
#include "support/e2e_fixture.h"

namespace pelicart::info {
namespace {

// Fixture that points the shipped configuration at a running simulator before any service window
// opens.
class ServicesE2e : public e2e::E2eTest {
 protected:
  // The shipped configuration, with the simulator as the login server's gateway.
  void UseSimulator(uint16_t port) {
    // The shipped Config tree is copied first and Config.ini written after it, because the
    // recursive copy with overwrite_existing would replace an ini written earlier.
    std::filesystem::copy(PELICART_SHARE_DIR "/Config", home / "Config",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The server list has a single loopback entry on the simulator's port, and the gateway's
    // CONNECT_LOCAL names that same port, so quote and gateway requests both reach the simulator.
    std::ofstream(home / "Config/Config.ini")
        << "[USER_INFO]\nTYPE=5\nSOURCE=FENWA\n[SERVER_CONNECT_L1]\nTCPHOST1=sim\nTCPADDR1=127.0.0.1\nTCPPORT1="
        << port << "\nTCPLOGIN1=LOCAL\n[GATEWAY_CONNECT]\nCONNECT_LOCAL=127.0.0.1;" << port << "\nCONNECT_TIMEOUT=20\n";
    // The user is filled in directly, so no login dialog is needed; level and source match TYPE
    // and SOURCE in the ini, and index 0 picks its only server entry.
    UserInfo& u = User();
    u.level = "5";
    u.source = "FENWA";
    u.account = "demo";
    u.password = "demo";
    u.serverIndex = 0;
  }
};

// Finds a menu action by its object name; it returns null when no action has that name.
QAction* Item(QMenuBar* bar, const char* name) { return bar->findChild<QAction*>(name); }

// The three parts run in order and depend on each other: the question names the stock that the
// selection part picked as `first`.
TEST_F(ServicesE2e, ArticlesSelectionAndQuestionsShowTheSimulatorsContent) {
  // QApplication keeps references to argc and argv, so they are static to outlive it.
  static int argc = 1;
  static char name[] = "info_services_e2e_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  // The simulator's clock starts at 10:00:00.
  e2e::Simulator sim(simDir, {"--start", "10:00:00"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_EQ(EnterTcp(sim.port()), 0);
  UseSimulator(sim.port());
  pelicart::testing::ScriptedFrame frame(nullptr, false);
  AddServicesMenu(frame.menuBar(), &frame);
  frame.show();

  // Articles: two a trading day; the first line's article is an HTML page of the corpus.
  Item(frame.menuBar(), "IDM_EXPERT_ARTICLE")->trigger();
  auto* articles = frame.findChild<CExpertArticleBox*>();
  ASSERT_NE(articles, nullptr);
  // The wait gives up after 30000 ms; on a timeout the box's state text is printed.
  ASSERT_TRUE(PumpUntil([&] { return !articles->runner()->busy() && articles->titles()->count() > 0; }, 30000))
      << articles->stateText().toStdString();
  // Two articles a trading day, so the count is even.
  EXPECT_EQ(articles->titles()->count() % 2, 0);
  EXPECT_TRUE(articles->titles()->item(0)->text().startsWith("1."));
  articles->titles()->setCurrentRow(0);
  ASSERT_TRUE(PumpUntil([&] { return !articles->runner()->busy() && !articles->browser()->toPlainText().isEmpty(); },
                        30000))
      << articles->stateText().toStdString();
  // For a line such as "1.2026/03/10 08:30:00 早盘策略|A017", section(' ', 2) keeps everything from
  // the third space-separated field, "早盘策略|A017", so spaces inside a title survive; section('|',
  // 0, 0) then drops the code and leaves "早盘策略".
  const QString title = articles->titles()->item(0)->text().section(' ', 2).section('|', 0, 0);
  EXPECT_TRUE(articles->browser()->toPlainText().contains(title)) << title.toStdString();

  // Selection: the day's leaders by amount, each with its name from the directory.
  Item(frame.menuBar(), "IDM_STKINTRUCTOR")->trigger();
  auto* selection = frame.findChild<CStkIntructorBox*>();
  ASSERT_NE(selection, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !selection->runner()->busy() && selection->table()->rowCount() > 0; }, 30000))
      << selection->stateText().toStdString();
  // Nineteen characters is a stamp such as "2026-03-10 10:15:00".
  EXPECT_EQ(selection->stamp().size(), 19);
  // Column 1 holds the name from the stock directory and stays empty for a code the directory
  // lacks, so this checks that every leader is known.
  for (int row = 0; row < selection->table()->rowCount(); ++row)
    EXPECT_FALSE(selection->table()->item(row, 1)->text().isEmpty()) << row;
  const QString first = selection->table()->item(0, 0)->text();
  selection->table()->setCurrentCell(0, 0);
  // Enter on the current row sets the user's current stock and makes the frame show it in a child
  // with layout 2.
  QTest::keyClick(selection->table(), Qt::Key_Return);
  EXPECT_EQ(User().currentStock, first.toStdString());
  ASSERT_NE(frame.activeChild(), nullptr);
  EXPECT_EQ(frame.activeChild()->layoutId(), 2);

  // A question about the first stock: sent, listed as answered, read back with the answer.
  Item(frame.menuBar(), "IDM_QUESTION")->trigger();
  auto* questions = frame.findChild<CQuestionBox*>();
  ASSERT_NE(questions, nullptr);
  CQuestionForm* form = questions->form();
  std::vector<QString> told;
  // Both the form and the list record their messages instead of opening a box, so a refusal cannot
  // block the test.
  form->showMessage = questions->list()->showMessage = [&](QWidget*, const QString&, const QString& text) {
    told.push_back(text);
  };
  form->name()->setText("王先生");
  for (int i = 0; i < 3; ++i) form->choice(i)->setCurrentIndex(0);
  form->phone()->setText("021-12345678");
  form->mobile()->setText("13900001111");
  // Title and text start with the first six characters of the chosen code, e.g. "600000" for
  // "600000K".
  form->title()->setText(first.left(6) + " 后市如何");
  form->text()->setPlainText("请问 " + first.left(6) + " 后市如何操作？");
  // Send returns true once the form's checks pass; the reply arrives later.
  ASSERT_TRUE(form->Send());
  CQuestionList* list = questions->list();
  // After a send the box turns to the list, so the wait is for the list to be visible, idle and
  // filled.
  ASSERT_TRUE(PumpUntil([&] { return list->isVisible() && !list->runner()->busy() && list->list()->topLevelItemCount() > 0; },
                        30000))
      << list->stateText().toStdString();
  // The streamed told[0] is evaluated only when the check fails, which means told is not empty.
  EXPECT_TRUE(told.empty()) << told[0].toStdString();
  // The list runs from oldest to newest, so the last row is taken as the question just sent.
  QTreeWidgetItem* asked = list->list()->topLevelItem(list->list()->topLevelItemCount() - 1);
  EXPECT_TRUE(asked->text(2).startsWith(first.left(6)));
  list->list()->setCurrentItem(asked);
  ASSERT_TRUE(PumpUntil([&] { return !list->runner()->busy() && !list->browser()->toPlainText().isEmpty(); }, 30000));
  const QString page = list->browser()->toPlainText();
  EXPECT_TRUE(page.contains("后市如何操作")) << page.toStdString();
  // The page must not carry the no-answer text, so the simulator has answered.
  EXPECT_FALSE(page.contains(Tr(kQuestionSection, "NOANSWER", "尚未回答，请稍后再来查看。"))) << page.toStdString();
}
}  // namespace
}  // namespace pelicart::info
