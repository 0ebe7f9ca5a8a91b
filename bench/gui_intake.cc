// The resolver's intake with the main window open: the notifier must never wait for the GUI.
//
// In one run, against the simulator rivezd at full speed (--speed 0, 5,000 stocks, a fresh
// simulator and home for each part):
//   (a) headless: the client's notifier only counts, as in bench_e2e's intake;
//   (b) windowed: the notifier also pushes every message into the notification queue, and a real
//       main frame (offscreen unless QT_QPA_PLATFORM says otherwise) showing the workspace with
//       the quote list, the stock trend and the detail drains it on the GUI thread while the feed
//       runs. The feed's entry and the run go on a worker, as the program's login does; the GUI
//       thread opens the frame once the store holds the market, then only pumps events.
// Each part: packets per second from the market's resume until the store holds exactly the
// simulator's quotes. Counters: headless_packets_per_s, gui_packets_per_s, ratio (windowed /
// headless: 1.0 means the window costs the intake nothing), the messages per second of both, the
// records per second the frame drained (gui_drained_per_s), the rows of the quote list, the GUI
// thread's CPU during the run (gui_cpu_pct, % of one core: on a machine with few cores the window
// competes with the reader thread and the simulator for CPU), and the time a sample of pushes
// into the queue took (push_mean_ns, push_max_ns: the notifier's own cost of the window).
// A third part, queued, pushes into the queue with a plain thread draining it every 16 ms and no
// window (queued_packets_per_s, queued_ratio, queued_push_mean_ns): it tells the push's own cost
// from the window's. The order of the parts is the benchmark's argument (0: headless first, 1:
// windowed first), so that a warm-up effect shows as a difference between the two orders.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "e2e_support.h"
#include "analysis/tech_analyze.h"
#include "feedlink/notify_queue.h"
#include "platform/home.h"
#include "quotes/quote_units.h"
#include "quotes/stock_field.h"
#include "quotes/stock_field_model.h"
#include "shell/main_frame.h"

namespace {

using namespace e2ebench;

constexpr auto kRun = std::chrono::milliseconds(10000);

// The windowed half's forwarder: every 256th push into the queue is timed, to show whether the
// notifier ever waits (the queue's lock is shared with the GUI thread's drain).
std::atomic<uint64_t> pushCalls{0}, pushSamples{0}, pushNs{0}, pushMaxNs{0};
void TimedPush(tagZELNOTIFYMSG* m) {
  if ((pushCalls.fetch_add(1, std::memory_order_relaxed) & 255) != 0) return feedlink::NotifyQueue::Notifier(m);
  const auto t0 = Clock::now();
  feedlink::NotifyQueue::Notifier(m);
  const auto ns = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
  pushSamples.fetch_add(1, std::memory_order_relaxed);
  pushNs.fetch_add(ns, std::memory_order_relaxed);
  if (ns > pushMaxNs.load(std::memory_order_relaxed)) pushMaxNs.store(ns, std::memory_order_relaxed);
}

double ThreadCpuSeconds() {
  timespec ts;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct Half {
  Intake intake;
  std::string error;
  double drained = 0;  // records the frame handed to its views during the run
  int rows = 0;        // rows of the quote list at the end
  double guiCpu = 0;   // CPU seconds of the GUI thread during the run
  double pushMeanNs = 0, pushMaxNs = 0;
};

// Starts a fresh simulator held paused; "" or the error.
std::string StartPaused(Simulator& sim) {
  if (!sim.Start(kFullSpeed)) return "no simulator";
  // Unlimited speed runs through the day when no feed holds it back: hold it until the client is in.
  sim.SetPaused(true);
  messages = 0;
  lostFeeds = 0;
  return "";
}

Half Headless() {
  Half half;
  Home home;
  Simulator sim(home.path);
  forward = nullptr;
  if ((half.error = StartPaused(sim)) != "") return half;
  if (EnterWholeMarket(sim.port(), &CountingNotifier) != 0) {
    half.error = "cannot enter the feed";
  } else {
    half.intake = RunIntake(sim, static_cast<uint32_t>(KovaGetRtNetID()), kRun);
    half.error = half.intake.error;
  }
  LeaveFeed();
  return half;
}

// The queue without a window: the notifier pushes into the queue and a plain thread drains it every
// 16 ms, as a console client does. Separates the push's own cost from the window's.
Half Queued() {
  Half half;
  Home home;
  Simulator sim(home.path);
  if ((half.error = StartPaused(sim)) != "") return half;
  feedlink::NotifyQueue queue;
  feedlink::NotifyQueue::Install(&queue);
  forward = &TimedPush;
  std::atomic<bool> done{false};
  std::thread consumer([&] {
    std::vector<feedlink::Note> notes;
    while (!done) {
      std::this_thread::sleep_for(16ms);
      queue.DrainInto(notes);
    }
  });
  if (EnterWholeMarket(sim.port(), &CountingNotifier) != 0) {
    half.error = "cannot enter the feed";
  } else {
    pushSamples = pushNs = pushMaxNs = 0;
    half.intake = RunIntake(sim, static_cast<uint32_t>(KovaGetRtNetID()), kRun);
    half.error = half.intake.error;
    if (pushSamples.load()) half.pushMeanNs = double(pushNs.load()) / pushSamples.load();
    half.pushMaxNs = double(pushMaxNs.load());
  }
  LeaveFeed();
  forward = nullptr;
  done = true;
  consumer.join();
  feedlink::NotifyQueue::Uninstall();
  return half;
}

Half Windowed() {
  Half half;
  Home home;
  // The program's shipped files (column files, layouts), as a first start copies them.
  platform::SeedHome(PELICART_SHARE_DIR);
  Simulator sim(home.path);
  if ((half.error = StartPaused(sim)) != "") return half;

  feedlink::NotifyQueue queue;
  feedlink::NotifyQueue::Install(&queue);
  forward = &TimedPush;
  // The feed side on a worker, as the program's login does it; the GUI thread keeps pumping.
  enum Stage { kEntering, kEntered, kWindowUp, kMeasuring, kOver };
  std::atomic<int> stage{kEntering};
  Intake intake;
  std::string feedError;
  std::thread feed([&] {
    if (EnterWholeMarket(sim.port(), &CountingNotifier) != 0) {
      feedError = "cannot enter the feed";
      stage = kOver;
      return;
    }
    stage = kEntered;
    WaitUntil([&] { return stage.load() == kWindowUp; }, 60s);
    // The registration's full quotes reach the window before the market resumes.
    std::this_thread::sleep_for(1s);
    pushSamples = pushNs = pushMaxNs = 0;
    stage = kMeasuring;
    intake = RunIntake(sim, static_cast<uint32_t>(KovaGetRtNetID()), kRun);
    stage = kOver;
  });
  const auto pumpWhile = [&](int s) {
    while (stage.load() == s) QApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  pumpWhile(kEntering);
  {
    // As in the program, the frame opens once the store holds the market: the quote list picks
    // its stocks from the store's types when it is made. It opens no session of its own, so the
    // feed stays the whole market's as in the headless half.
    pelicart::CMainFrame frame(&queue, false);
    frame.resize(1600, 1000);
    frame.show();
    if (stage.load() == kEntered) {
      if (!frame.ShowLayout(10)) half.error = "layout 10 not shown";  // quote list, stock trend, detail
      stage = kWindowUp;
    }
    double drained = 0;
    QObject::connect(&frame, &pelicart::CMainFrame::notesDrained, [&](int count) {
      if (stage.load() == kMeasuring) drained += count;
    });
    pumpWhile(kWindowUp);
    const double cpu0 = ThreadCpuSeconds();
    pumpWhile(kMeasuring);
    half.guiCpu = ThreadCpuSeconds() - cpu0;
    if (pushSamples.load()) half.pushMeanNs = double(pushNs.load()) / pushSamples.load();
    half.pushMaxNs = double(pushMaxNs.load());
    feed.join();
    half.drained = drained;
    if (!feedError.empty()) half.error = feedError;
    else if (half.error.empty()) half.error = intake.error;
    half.intake = intake;
    for (auto* list : frame.findChildren<pelicart::quotes::CStockField*>())
      half.rows = std::max(half.rows, list->model()->rowCount());
    KovaDetachZelNotifier();
    forward = nullptr;
    QApplication::processEvents();
  }
  LeaveFeed();
  feedlink::NotifyQueue::Uninstall();
  return half;
}

void BM_GuiIntake(benchmark::State& state) {
  for (auto _ : state) {
    Half headless, queued, windowed;
    if (state.range(0) == 0) {
      headless = Headless();
      queued = Queued();
      windowed = Windowed();
    } else {
      windowed = Windowed();
      queued = Queued();
      headless = Headless();
    }
    for (const Half* h : {&headless, &queued, &windowed})
      if (!h->error.empty()) {
        std::fprintf(stderr, "bench_gui_intake: %s: %s\n",
                     h == &headless ? "headless" : h == &queued ? "queued" : "windowed", h->error.c_str());
        state.SkipWithError("a half failed: the store does not hold the simulator's quotes, or no feed");
        return;
      }
    state.SetIterationTime(headless.intake.seconds + queued.intake.seconds + windowed.intake.seconds);
    const double a = headless.intake.packetsPerSecond(), b = windowed.intake.packetsPerSecond();
    state.counters["headless_packets_per_s"] = a;
    state.counters["gui_packets_per_s"] = b;
    state.counters["ratio"] = a > 0 ? b / a : 0;
    state.counters["queued_packets_per_s"] = queued.intake.packetsPerSecond();
    state.counters["queued_ratio"] = a > 0 ? queued.intake.packetsPerSecond() / a : 0;
    state.counters["queued_push_mean_ns"] = queued.pushMeanNs;
    state.counters["headless_messages_per_s"] = headless.intake.messages / headless.intake.seconds;
    state.counters["gui_messages_per_s"] = windowed.intake.messages / windowed.intake.seconds;
    state.counters["gui_drained_per_s"] = windowed.drained / windowed.intake.seconds;
    state.counters["list_rows"] = windowed.rows;
    state.counters["gui_cpu_pct"] = 100 * windowed.guiCpu / windowed.intake.seconds;
    state.counters["push_mean_ns"] = windowed.pushMeanNs;
    state.counters["push_max_ns"] = windowed.pushMaxNs;
  }
}
BENCHMARK(BM_GuiIntake)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A home for the application object; each half makes its own.
  Home home;
  QApplication app(argc, argv);
  pelicart::quotes::RegisterQuoteUnits();
  pelicart::analysis::RegisterAnalysisUnits();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
