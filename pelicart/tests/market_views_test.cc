// The rankings view over a directory file in a scratch home and scripted replies.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frame_fixture.h"
#include "gui_wait.h"
#include "market/condition_dialog.h"
#include "market/exchange_sort.h"
#include "platform_testing/temp_home.h"
#include "shell/core/user_info.h"

namespace pelicart::market {
namespace {
std::string Record(std::string_view name, uint32_t a, uint32_t b, uint32_t c) {
  std::string r(kRankingRecordSize, '\0');
  r.replace(20, name.size(), name);
  for (auto [at, v] : {std::pair{52, a}, {56, b}, {60, c}})
    for (int i = 0; i < 4; ++i) r[at + i] = static_cast<char>(v >> (24 - 8 * i));
  return r;
}

TEST(ExchangeSortView, ListQueryAndRows) {
  const auto home = std::filesystem::temp_directory_path() / ("pelicart_rank_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "sys");
  setenv("PELICART_HOME", home.c_str(), 1);
  std::ofstream(home / "sys" / "stk000.dat") << "20260310 header\n501,委托买入总量\n505,最大撤买单\n000001,平安银行\n";

  CExchangeSort view;
  view.resize(600, 300);
  view.show();
  ASSERT_EQ(view.rankings()->count(), 2);
  EXPECT_EQ(view.rankings()->itemText(1), "505-最大撤买单");

  // Without a session the query fails and the list stays empty.
  view.Query(0);
  ASSERT_TRUE(PumpUntil([&] { return !view.busy(); }));
  EXPECT_EQ(view.table()->rowCount(), 0);

  view.ShowReply(505, 0, Record("浦发银行", 300, 10250, 93005) + Record("万科A", 200, 8000, 143000) + "cut");
  ASSERT_EQ(view.table()->rowCount(), 2);
  ASSERT_EQ(view.table()->columnCount(), 5);
  EXPECT_EQ(view.table()->item(0, 0)->text(), "浦发银行");
  EXPECT_EQ(view.table()->item(0, 1)->text(), "09:30:05");
  EXPECT_EQ(view.table()->item(1, 2)->text(), "200");
  EXPECT_EQ(view.table()->item(1, 2)->foreground().color(), QColor(0xFF, 0x50, 0x50));  // rise colour
  EXPECT_EQ(view.table()->item(0, 3)->text(), "10.250");
  // A failed query empties the list.
  view.ShowReply(505, 2007, "");
  EXPECT_EQ(view.table()->rowCount(), 0);

  // A view that is only shown asks for the ranking it names by itself.
  CExchangeSort fresh;
  fresh.show();
  EXPECT_TRUE(PumpUntil([&] { return fresh.queries() == 1 && !fresh.busy(); }));
  std::filesystem::remove_all(home);
}
TEST(ConditionDialog, RangeCheckQueryAndResult) {
  CConditionDialog dialog(nullptr);
  // The tree shows the condition the dialog opens with, and follows a choice made elsewhere.
  auto* tree = dialog.findChild<QTreeWidget*>();
  ASSERT_TRUE(tree && tree->currentItem());
  EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8("强势上涨"));
  dialog.Choose(1, 3);
  EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8("价格区间"));
  dialog.Choose(0, 0);  // the first condition: days back, and today's change in percent (1..99)
  dialog.field(0)->setText("3");
  dialog.field(1)->setText("0.5");
  EXPECT_FALSE(dialog.Submit());
  EXPECT_TRUE(dialog.lastMessage().endsWith("1 ~ 99!"));
  EXPECT_FALSE(dialog.busy());

  // In range: the query goes out (no session here, so it fails and the dialog stays).
  dialog.field(1)->setText("12.5");
  ASSERT_TRUE(dialog.Submit());
  ASSERT_TRUE(PumpUntil([&] { return !dialog.busy(); }));
  EXPECT_FALSE(dialog.lastMessage().isEmpty());
  EXPECT_EQ(dialog.result(), 0);

  dialog.OnReply(0, "");
  EXPECT_EQ(dialog.result(), 0);  // nothing met the condition: the dialog stays
  EXPECT_TRUE(dialog.codes().empty());

  std::string code(16, '\0');
  code.replace(0, 7, "600036K");
  dialog.OnReply(0, code);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.firstStock(), "600036K");
  EXPECT_EQ(User().intelligentList, (std::vector<std::string>{"600036K"}));
  EXPECT_EQ(User().currentStock, "600036K");
}

// A closed session: the frame is asked to reconnect and the dialog waits, busy; when no session
// comes back it says the connection is gone, and it asked only once.
TEST(ConditionDialog, AClosedSessionAsksTheFrameToReconnectAndWaits) {
  platform_testing::TempHome home;
  feedlink::NotifyQueue queue;
  pelicart::testing::ScriptedFrame frame(&queue, false);
  frame.answers = {QMessageBox::Yes};
  CConditionDialog dialog(nullptr, &frame);
  dialog.Choose(0, 0);
  dialog.field(0)->setText("3");
  dialog.field(1)->setText("12.5");
  ASSERT_TRUE(dialog.Submit());
  ASSERT_TRUE(PumpUntil([&] { return frame.asked.size() == 1; }));
  EXPECT_TRUE(frame.keeper().Busy());
  EXPECT_TRUE(dialog.busy());
  frame.keeper().Cancel();
  ASSERT_TRUE(PumpUntil([&] { return !dialog.busy(); }));
  EXPECT_EQ(frame.asked.size(), 1u);
  EXPECT_EQ(dialog.lastMessage(), QString::fromUtf8("与服务器的连接已断开，请重新连接后再试。"));
  EXPECT_EQ(dialog.result(), 0);
}
}  // namespace
}  // namespace pelicart::market
