// The quote views against rivezd (a child process, fresh home): after the login, the workspace
// with the quote list and the trend units shows the simulator's stocks and its values move; the
// single-stock layout's panels follow the stock chosen on the list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <regex>

#include "feedlink/notify_queue.h"
#include "frame_fixture.h"
#include "gui_wait.h"
#include "login_steps.h"
#include "kova/kova.h"
#include "platform/home.h"
#include "quotes/detail_panels.h"
#include "quotes/quote_units.h"
#include "quotes/stock_field.h"
#include "quotes/trend_unit.h"
#include "shell/child_frame.h"
#include "shell/core/config.h"
#include "shell/core/user_info.h"
#include "shell/login_box.h"
#include "support/child.h"
#include "support/simulator.h"

namespace {
namespace config = pelicart::config;
using pelicart::testing::ScriptedFrame;
using namespace pelicart::quotes;

class QuotesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterQuoteUnits();
    platform::MakeDirs(home_.dir() + "/sim");
    platform::SeedHome(PELICART_SHARE_DIR);
    ASSERT_TRUE(sim_.Start()) << sim_.error();
    ASSERT_TRUE(pelicart::testing::UseSimulator(sim_));
    feedlink::NotifyQueue::Install(&queue_);
  }
  void TearDown() override {
    pelicart::testing::EndSession(sim_);
  }

  void LogIn() {
    LoginBox box("Nimbo", &feedlink::NotifyQueue::Notifier);
    box.showMessage = [](QMessageBox::Icon, const QString&) {};
    ASSERT_EQ(pelicart::testing::LogInThroughBox(box), "");
  }

  template <class View>
  View* Find(ScriptedFrame& frame) {
    auto views = frame.findChildren<View*>();
    return views.isEmpty() ? nullptr : views.front();
  }

  // The texts of the list's shown cells.
  static QStringList Texts(CStockField& list) {
    QStringList texts;
    const QAbstractItemModel* m = list.table()->model();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c) texts << m->index(r, c).data().toString();
    return texts;
  }

  pelicart::testing::TempHome home_;
  e2e::Simulator sim_{home_.dir() + "/sim", {"--start", "09:29:45"}};
  feedlink::NotifyQueue queue_;
};

TEST_F(QuotesE2e, TheWorkspaceShowsMovingQuotes) {
  LogIn();
  ScriptedFrame frame(&queue_);
  frame.resize(1600, 1000);
  frame.show();
  ASSERT_TRUE(PumpUntil([&] { return frame.session() != nullptr; }, 30000));
  ASSERT_TRUE(frame.ShowLayout(14));  // default4: the market trend, the stock trend, the list

  CStockField* list = Find<CStockField>(frame);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return list->model()->rowCount() > 0; }, 30000)) << list->title().toStdString();
  EXPECT_NE(list->pageIndicator(), " 0/ 0");
  // Prices arrive and move.
  ASSERT_TRUE(PumpUntil([&] { return Texts(*list).filter(QRegularExpression("^[0-9]+\\.[0-9]+$")).size() > 5; }, 60000));
  const QStringList first = Texts(*list);
  ASSERT_TRUE(PumpUntil([&] { return Texts(*list) != first; }, 60000));

  CTrendUnit* market = nullptr;
  for (CTrendUnit* t : frame.findChildren<CTrendUnit*>())
    if (t->kind() == 51000) market = t;
  ASSERT_NE(market, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return market->series().used > 0; }, 60000));

  if (const char* dir = std::getenv("PELICART_SHOTS")) frame.grab().save(QString::fromUtf8(dir) + "/workspace.png");

  // The single-stock layout follows the stock chosen on the list.
  const std::string chosen = list->shownCodes().at(1);
  list->table()->setCurrentIndex(list->table()->model()->index(1, 0));
  QTest::keyClick(list->table(), Qt::Key_Return);
  CStockDetail* detail = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (detail = Find<CStockDetail>(frame)) != nullptr; }, 10000));
  ASSERT_TRUE(PumpUntil([&] { return detail->currentStock().toStdString() == chosen && !detail->CellText(0, 1).isEmpty(); },
                        30000))
      << detail->currentStock().toStdString();
  // The stock trend of the new layout shows it too (the old layout's views are going away).
  auto trendOf = [&]() -> CTrendUnit* {
    for (CTrendUnit* t : frame.findChildren<CTrendUnit*>())
      if (t->kind() == 50000 && t->currentStock().toStdString() == chosen) return t;
    return nullptr;
  };
  EXPECT_TRUE(PumpUntil([&] { return trendOf() != nullptr; }, 10000));
  if (const char* dir = std::getenv("PELICART_SHOTS")) {
    PumpUntil([&] { return trendOf() && trendOf()->series().used > 0; }, 20000);
    frame.grab().save(QString::fromUtf8(dir) + "/stock.png");
  }
  // Requests under way finish, and their reports reach the frame, before it goes.
  QThreadPool::globalInstance()->waitForDone(30000);
  QApplication::processEvents();
}

}  // namespace
