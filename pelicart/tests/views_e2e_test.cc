// The information and market views against rivezd (a child process, fresh home). The simulated
// market starts at 09:39:30 and is paused once the main window is up (before 09:40:00), so what
// the views show can be compared with the simulator's own state; the news test lets the clock run
// on to the news item of 09:40:00.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <set>

#include "feedlink/notify_queue.h"
#include "frame_fixture.h"
#include "gui_wait.h"
#include "login_steps.h"
#include "info/news_views.h"
#include "kova/kova.h"
#include "market/condition_dialog.h"
#include "market/exchange_sort.h"
#include "platform/home.h"
#include "quarry/quote_store.h"
#include "quotes/quote_units.h"
#include "quotes/stock_field.h"
#include "shell/announcement_box.h"
#include "shell/child_frame.h"
#include "shell/core/config.h"
#include "shell/core/user_info.h"
#include "shell/login_box.h"
#include "support/simulator.h"

namespace {
namespace config = pelicart::config;
using pelicart::testing::ScriptedFrame;

constexpr int kNewsLayout = 5;       // the news titles and the news content
constexpr int kRankingsLayout = 12;  // default2: the quote list, the rankings, the large volumes

class ViewsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    pelicart::quotes::RegisterQuoteUnits();
    pelicart::info::RegisterInfoUnits();
    pelicart::market::RegisterMarketUnits();
    platform::MakeDirs(home_.dir() + "/sim");
    platform::SeedHome(PELICART_SHARE_DIR);
    ASSERT_TRUE(sim_.Start()) << sim_.error();
    ASSERT_TRUE(pelicart::testing::UseSimulator(sim_));
    feedlink::NotifyQueue::Install(&queue_);
  }
  void TearDown() override {
    // Requests under way finish, and their replies reach their views, before the views go.
    QThreadPool::globalInstance()->waitForDone(30000);
    QApplication::processEvents();
    frame_.reset();
    pelicart::testing::EndSession(sim_);
  }

  // Logs in as demo through the login box, opens the main window with its session and pauses the
  // market (dump_: its state from then on).
  ScriptedFrame& Start() {
    LoginBox box("Nimbo", &feedlink::NotifyQueue::Notifier);
    box.showMessage = [](QMessageBox::Icon, const QString&) {};
    EXPECT_EQ(pelicart::testing::LogInThroughBox(box), "");
    frame_ = std::make_unique<ScriptedFrame>(&queue_);
    frame_->resize(1600, 1000);
    frame_->show();
    EXPECT_TRUE(PumpUntil([&] { return frame_->session() != nullptr; }, 30000));
    dump_ = sim_.PauseAndDump();
    EXPECT_TRUE(dump_.is_object());
    return *frame_;
  }

  template <class View>
  View* Find() {
    auto views = frame_->findChildren<View*>();
    return views.isEmpty() ? nullptr : views.front();
  }

  // Calls `act` with the active modal window every 20 ms while `poll` lives (modal loops run
  // inside the calls under test).
  void OnModal(QTimer& poll, std::function<void(QWidget*)> act) {
    QObject::connect(&poll, &QTimer::timeout, [act] {
      if (QWidget* modal = QApplication::activeModalWidget()) act(modal);
    });
    poll.start(20);
  }

  void Shot(const char* name) {
    if (const char* dir = std::getenv("PELICART_SHOTS")) frame_->grab().save(QString::fromUtf8(dir) + "/" + name);
  }

  pelicart::testing::TempHome home_;
  e2e::Simulator sim_{home_.dir() + "/sim", {"--start", "09:39:30"}};
  feedlink::NotifyQueue queue_;
  std::unique_ptr<ScriptedFrame> frame_;
  nlohmann::json dump_;
};

TEST_F(ViewsE2e, TheDaysAnnouncementsShowAfterStartUp) {
  ScriptedFrame& frame = Start();
  QString text;
  int page = -1;
  QTimer poll;
  OnModal(poll, [&](QWidget* modal) {
    if (auto* box = qobject_cast<AnnouncementBox*>(modal)) {
      text = box->PageText();
      page = box->Page();
      box->accept();
    }
  });
  bool done = false;
  ShowStartupAnnouncements(&frame, "Nimbo", [&] { done = true; });
  ASSERT_TRUE(PumpUntil([&] { return done; }, 30000));
  // The simulator's three announcements; the box opens on the last page.
  EXPECT_EQ(page, 2);
  EXPECT_TRUE(text.startsWith("3.")) << text.toStdString();
  int titles = 0;
  for (const char* title : {"模拟行情服务公告", "交易时间提示", "在线问答服务上线"})
    titles += text.contains(QString::fromUtf8(title)) ? 1 : 0;
  EXPECT_EQ(titles, 1) << text.toStdString();
}

TEST_F(ViewsE2e, ANewsItemPushedLiveIsListedAndOpens) {
  ScriptedFrame& frame = Start();
  ASSERT_LT(dump_.value("second", 0), 9 * 3600 + 40 * 60) << "the start-up took too long";
  ASSERT_TRUE(frame.ShowLayout(kNewsLayout));
  auto* titles = Find<pelicart::info::CNewsTitle>();
  auto* content = Find<pelicart::info::CNewsContent>();
  ASSERT_TRUE(titles && content);
  // The day's titles so far (the item of 09:30:00) come with the first display.
  ASSERT_TRUE(PumpUntil([&] { return titles->isVisible() && !titles->busy(); }, 30000));
  const int before = titles->timeList()->count();
  ASSERT_GT(before, 0);
  EXPECT_TRUE(titles->timeList()->item(0)->text().endsWith("09:30:00")) << titles->timeList()->item(0)->text().toStdString();

  sim_.TogglePause();  // on to 09:40:00, when the next item is pushed
  ASSERT_TRUE(PumpUntil([&] { return titles->timeList()->count() > before; }, 90000));
  ASSERT_EQ(titles->headList()->count(), before + 1);
  EXPECT_TRUE(titles->timeList()->item(before)->text().endsWith("09:40:00")) << titles->timeList()->item(before)->text().toStdString();
  const QString line = titles->headList()->item(before)->text();  // "<tag> <headline>"
  const QString headline = line.section(' ', 1);
  ASSERT_FALSE(headline.isEmpty());

  QListWidget* heads = titles->headList();
  heads->scrollToItem(heads->item(before));
  QTest::mouseClick(heads->viewport(), Qt::LeftButton, {}, heads->visualItemRect(heads->item(before)).center());
  ASSERT_TRUE(PumpUntil([&] { return content->row() == before && !content->busy() &&
                                     content->browser()->toPlainText().contains(headline); }, 30000))
      << content->row() << " " << content->browser()->toPlainText().left(200).toStdString();
  Shot("news.png");
}

TEST_F(ViewsE2e, ScreeningFromTheMenuListsExactlyTheStocksThatMeetIt) {
  ScriptedFrame& frame = Start();
  // What the market holds: today's close is the last price, yesterday's before the first trade.
  const nlohmann::json& dump = dump_;
  const std::set<std::string> indices = {"000001K", "399001J", "399106J", "000300K"};
  std::set<std::string> expected;
  size_t stocks = 0;
  for (const auto& s : dump["stocks"]) {
    const std::string code = s["code"];
    if (indices.count(code)) continue;
    ++stocks;
    const int close = s["last"].get<int>() > 0 ? s["last"].get<int>() : s["yst"].get<int>();
    if (close >= 1000 && close <= 2000) expected.insert(code);
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_LT(expected.size(), stocks);

  // 选股 / 条件选股…: the price range of the second category, 10 to 20 yuan, all A shares.
  QAction* item = frame.findChild<QAction*>("pelicart.conditions");
  ASSERT_NE(item, nullptr);
  bool submitted = false;
  QStringList messages;
  QTimer poll;
  OnModal(poll, [&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->text();
      box->accept();
      return;
    }
    auto* dialog = qobject_cast<pelicart::market::CConditionDialog*>(modal);
    if (!dialog) return;
    if (!messages.isEmpty()) {
      dialog->reject();
    } else if (!submitted) {
      dialog->Choose(1, 3);
      dialog->field(0)->setText("10");
      dialog->field(1)->setText("20");
      dialog->area()->setCurrentIndex(0);
      if (const char* dir = std::getenv("PELICART_SHOTS")) dialog->grab().save(QString::fromUtf8(dir) + "/conditions.png");
      submitted = dialog->Submit();
      if (!submitted) dialog->reject();
    }
  });
  item->trigger();  // returns when the dialog has closed
  poll.stop();
  ASSERT_TRUE(submitted);
  ASSERT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
  const std::vector<std::string>& result = pelicart::User().intelligentList;
  EXPECT_EQ(std::set<std::string>(result.begin(), result.end()), expected);

  // A quote list shows the result under the intelligent source, its first stock current.
  pelicart::quotes::CStockField* list = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    list = Find<pelicart::quotes::CStockField>();
    return list && list->title().contains(QString::fromUtf8("条件选股"));
  }, 10000));
  const std::vector<std::string>& shown = list->model()->codes();
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), expected);
  EXPECT_FALSE(list->shownCodes().empty());
  EXPECT_EQ(pelicart::User().currentStock, result.front());
  EXPECT_EQ(list->currentStock().toStdString(), result.front());
  // Every stock of the result is quoted (the list subscribed to them).
  std::vector<std::string> unquoted;
  PumpUntil([&] {
    unquoted.clear();
    for (const std::string& code : result)
      if (RdmGetStockYst(RdmGetStockCtxByID(code.c_str())) <= 0) unquoted.push_back(code);
    return unquoted.empty();
  }, 20000);
  EXPECT_TRUE(unquoted.empty()) << unquoted.size() << " of " << result.size() << ", first " << unquoted.front();
  Shot("screening.png");
}

TEST_F(ViewsE2e, ARankingShowsTheRowsTheServerRanks) {
  ScriptedFrame& frame = Start();
  std::set<std::string> names;
  for (const auto& s : dump_["stocks"]) names.insert(s["name"].get<std::string>());

  ASSERT_TRUE(frame.ShowLayout(kRankingsLayout));
  auto* rankings = Find<pelicart::market::CExchangeSort>();
  ASSERT_NE(rankings, nullptr);
  QTableWidget* table = rankings->table();
  ASSERT_TRUE(PumpUntil([&] { return rankings->queries() > 0 && !rankings->busy() && table->rowCount() > 0; }, 30000));
  for (int r = 0; r < table->rowCount(); ++r) {
    EXPECT_TRUE(names.count(table->item(r, 0)->text().toStdString())) << table->item(r, 0)->text().toStdString();
    EXPECT_FALSE(table->item(r, 1)->text().isEmpty());
  }
  // Largest first: the first ranking orders its rows by the order quantity.
  for (int r = 1; r < table->rowCount(); ++r)
    EXPECT_GE(table->item(r - 1, 1)->text().toLongLong(), table->item(r, 1)->text().toLongLong());
  Shot("rankings.png");
}

}  // namespace
