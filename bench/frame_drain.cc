// The notifier's cost while the main window is open: the resolver's thread pushes notifier
// records flat out into the notification queue while (a) a plain thread drains it every 16 ms,
// as a console client does, or (b) the main frame drains it on the GUI thread at most 60 times a
// second and hands every record to the views of a three-pane workspace. The GUI must not make the
// notifier wait: compare the time per record of (b) with (a).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "feedlink/notify_queue.h"
#include "shell/main_frame.h"
#include "zel/notify.h"

namespace {

constexpr int kRecords = 2'000'000;

// Pushes kRecords quote-change records as fast as it can; returns the seconds it took.
double PushAll(feedlink::NotifyQueue& queue) {
  const auto start = std::chrono::steady_clock::now();
  tagZELNOTIFYMSG m{};
  for (int i = 0; i < kRecords; ++i) {
    m.wMsgCode = static_cast<uint16_t>(zel::kMsgLast + (i & 7));
    m.lParam = i & 0xFFF;
    queue.Push(m);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_NotifierPlainConsumer(benchmark::State& state) {
  for (auto _ : state) {
    feedlink::NotifyQueue queue;
    std::atomic<bool> done{false};
    std::thread consumer([&] {
      size_t seen = 0;
      std::vector<feedlink::Note> notes;
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        queue.DrainInto(notes);
        seen += notes.size();
      }
      benchmark::DoNotOptimize(seen);
    });
    state.SetIterationTime(PushAll(queue));
    done = true;
    consumer.join();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_NotifierPlainConsumer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NotifierMainFrame(benchmark::State& state) {
  for (auto _ : state) {
    feedlink::NotifyQueue queue;
    pelicart::CMainFrame frame(&queue, false);
    frame.resize(1200, 800);
    frame.show();
    frame.ShowLayout(10);  // quote list, trend and detail
    std::atomic<double> seconds{0};
    std::atomic<bool> done{false};
    std::thread pusher([&] {
      seconds = PushAll(queue);
      done = true;
    });
    while (!done) QApplication::processEvents(QEventLoop::AllEvents, 5);
    pusher.join();
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_NotifierMainFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // A fresh home: the frame reads and writes its layout files there.
  const auto home = std::filesystem::temp_directory_path() / ("bench_frame_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "Config");
  ::setenv("PELICART_HOME", home.c_str(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(home);
  return 0;
}
