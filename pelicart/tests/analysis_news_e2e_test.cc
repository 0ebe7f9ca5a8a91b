// The chart's history news against rivezd (a child process, fresh home): a chart of a stock with
// news marks the bars of its news days, and a double click on a mark opens the history news view
// on that day, which lists the stock's titles and shows the item's body fetched by key.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <regex>

#include "analysis/core/history_context.h"
#include "analysis/history_fill.h"
#include "analysis/tech_analyze.h"
#include "feedlink/notify_queue.h"
#include "frame_fixture.h"
#include "gui_wait.h"
#include "login_steps.h"
#include "info/his_news_view.h"
#include "info/news_views.h"
#include "kova/kova.h"
#include "platform/home.h"
#include "shell/core/config.h"
#include "shell/core/user_info.h"
#include "shell/login_box.h"
#include "support/child.h"
#include "support/simulator.h"

namespace {
namespace config = pelicart::config;
using pelicart::testing::ScriptedFrame;

class ChartNewsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    pelicart::analysis::RegisterAnalysisUnits();
    pelicart::info::RegisterInfoUnits();
    platform::MakeDirs(home_.dir() + "/sim");
    platform::SeedHome(PELICART_SHARE_DIR);
    pelicart::analysis::ReloadContext();
    pelicart::analysis::Context().period = 100;
    ASSERT_TRUE(sim_.Start()) << sim_.error();
    ASSERT_TRUE(pelicart::testing::UseSimulator(sim_));
    feedlink::NotifyQueue::Install(&queue_);
  }
  void TearDown() override {
    pelicart::analysis::WaitForHistoryFills();
    QThreadPool::globalInstance()->waitForDone();
    pelicart::testing::EndSession(sim_);
  }

  void LogIn() {
    LoginBox box("Nimbo", &feedlink::NotifyQueue::Notifier);
    box.showMessage = [](QMessageBox::Icon, const QString&) {};
    ASSERT_EQ(pelicart::testing::LogInThroughBox(box), "");
  }

  pelicart::testing::TempHome home_;
  e2e::Simulator sim_{home_.dir() + "/sim", {"--start", "09:29:45"}};
  feedlink::NotifyQueue queue_;
};

TEST_F(ChartNewsE2e, AMarkOpensTheHistoryNewsOfItsDay) {
  using namespace pelicart;
  LogIn();
  ScriptedFrame frame(&queue_);
  frame.resize(1600, 1000);
  frame.show();
  ASSERT_TRUE(PumpUntil([&] { return frame.session() != nullptr; }, 30000));

  frame.OpenUnit(analysis::kTechAnalyzeKind, "600519K");
  auto charts = frame.findChildren<analysis::CTechAnalyze*>();
  ASSERT_EQ(charts.size(), 1);
  analysis::CTechAnalyze& chart = *charts.front();
  ASSERT_TRUE(PumpUntil([&] { return chart.FillsDone() > 0 && chart.NewsUpdatesDone() > 0; }, 90000));
  ASSERT_GT(chart.Model().Count(), 200u);
  // About one item a month over the past year, each on a day that has a bar.
  const std::vector<analysis::NewsMark> marks = chart.Marks();
  ASSERT_GE(marks.size(), 4u);
  for (const auto& mark : marks) {
    const auto& b = chart.Model().Bars()[mark.bar];
    EXPECT_EQ(b.year * 10000 + b.month * 100 + b.day, mark.day);
  }

  // A double click on a shown mark opens the history news view on that day.
  const analysis::NewsMark mark = marks[marks.size() / 2];
  const QRectF at = analysis::NewsMarkRect(chart.Model(), chart.Frame().geo, mark.bar);
  ASSERT_FALSE(at.isEmpty()) << "the mark is in view";
  QTest::mouseDClick(&chart, Qt::LeftButton, {}, at.center().toPoint());
  info::CHisNewsContent* news = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    auto views = frame.findChildren<info::CHisNewsContent*>();
    news = views.isEmpty() ? nullptr : views.front();
    return news && news->updatesDone() > 0 && news->bodiesShown() > 0 && !news->busy();
  }, 60000));
  EXPECT_EQ(news->currentStock(), "600519K");
  EXPECT_EQ(news->stateText(), QString());
  EXPECT_GE(static_cast<size_t>(news->titles()->count()), marks.size()) << "every marked day has a title";
  ASSERT_GE(news->row(), 0);
  const QString line = news->titles()->item(news->row())->text();
  const QString day = QString::number(mark.day);
  EXPECT_TRUE(line.contains(day.left(4) + "/" + day.mid(4, 2) + "/" + day.mid(6, 2))) << line.toStdString();
  // The body came by key (titles carry none) and shows the headline's article.
  const QString body = news->browser()->toPlainText();
  EXPECT_GT(body.size(), 40) << body.toStdString();
  EXPECT_FALSE(body.contains(QStringLiteral("下载新闻失败")));
  EXPECT_TRUE(body.contains(line.section(' ', 2, -1).left(6))) << body.toStdString();
  if (const char* dir = std::getenv("PELICART_SHOTS")) frame.grab().save(QString::fromUtf8(dir) + "/hisnews.png");
}

}  // namespace
