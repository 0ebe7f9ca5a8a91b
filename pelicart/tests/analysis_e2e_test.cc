// The chart against the simulator: showing a stock fetches its day file through the session
// API and paints it; live trades of the day move today's bar; a minute chart fetches the
// one-minute file and adds the day's minutes.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>

#include "analysis/core/history_context.h"
#include "analysis/core/store_source.h"
#include "analysis/history_fill.h"
#include "analysis/tech_analyze.h"
#include "feedlink/notify_queue.h"
#include "support/e2e_fixture.h"

namespace pelicart::analysis {
namespace {

class ChartE2eTest : public e2e::E2eTest {};

// Runs the event loop and hands the drained notes to the chart until pred holds or the deadline
// passes.
template <class Pred>
bool Pump(feedlink::NotifyQueue& queue, CTechAnalyze& chart, Pred pred, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  std::vector<feedlink::Note> notes;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (queue.DrainInto(notes)) {
      for (const auto& n : notes) chart.OnNotify(n);
      chart.OnNotesDrained();
    }
  }
  return true;
}

TEST_F(ChartE2eTest, DayFileIsFetchedAndTodaysBarFollowsTheTrades) {
  static int argc = 1;
  static char name[] = "analysis_e2e_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ReloadContext();
  Context().period = 100;

  e2e::Simulator sim(simDir, {"--start", "09:30:00", "--speed", "5"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  feedlink::NotifyQueue queue;
  feedlink::NotifyQueue::Install(&queue);
  // Whatever assertion ends the test, the feed stops pushing into the queue before it goes.
  struct Detach {
    ~Detach() {
      KovaDetachZelNotifier();
      feedlink::NotifyQueue::Uninstall();
    }
  } detach;
  ASSERT_EQ(EnterTcp(sim.port()), 0);
  KovaAttachZelNotifier(&feedlink::NotifyQueue::Notifier);

  CTechAnalyze chart;
  chart.resize(1000, 700);
  chart.ShowStock("600000K");
  ASSERT_TRUE(Pump(queue, chart, [&] { return chart.FillsDone() > 0; }, std::chrono::seconds(60)));
  ChartModel& m = chart.Model();
  // Ten years of day bars, fetched into the history directory in the 88-byte format.
  EXPECT_GT(m.Count(), 2000u);
  EXPECT_TRUE(std::filesystem::exists(Context().dir + "/600000K.day"));
  const QImage first = chart.grab().toImage();
  EXPECT_FALSE(first.isNull());
  EXPECT_GT(chart.Frame().geo.shown, 100u);

  // Trades arrive: today's bar is combined and its volume grows with the day's.
  const int handle = RdmGetStockCtxByID("600000K");
  ASSERT_NE(handle, -1);
  auto todayVol = [&] {
    const auto& bars = m.Bars();
    const SimpleDate d = TradeDate();
    if (bars.empty() || bars.back().year != d.year || bars.back().month != d.month || bars.back().day != d.day) return -1;
    return bars.back().vol;
  };
  ASSERT_TRUE(Pump(queue, chart, [&] { return todayVol() > 0; }, std::chrono::seconds(60)))
      << "today's bar never appeared";
  const int32_t before = todayVol();
  ASSERT_TRUE(Pump(queue, chart, [&] { return todayVol() > before; }, std::chrono::seconds(60)));
  const auto& today = m.Bars().back();
  EXPECT_GT(today.close, 0);
  EXPECT_LE(today.low, today.close);
  EXPECT_GE(today.high, today.close);
  // The view follows the new last bar.
  EXPECT_EQ(m.range.f + m.range.Shown(), m.Count());

  // Five-minute bars: thirty days of one-minute history, then the day's minutes from the tape.
  chart.SetPeriod(5);
  ASSERT_TRUE(Pump(queue, chart, [&] { return chart.FillsDone() > 1; }, std::chrono::seconds(60)));
  EXPECT_GT(m.Count(), 20u * 48);
  ASSERT_TRUE(Pump(queue, chart, [&] { return todayVol() > 0; }, std::chrono::seconds(60)))
      << "the day's minutes never appeared";
  const auto& last = m.Bars().back();
  EXPECT_EQ(last.minute % 5, 0);  // stamped with the end of its five-minute slot

  WaitForHistoryFills();
}

}  // namespace
}  // namespace pelicart::analysis
