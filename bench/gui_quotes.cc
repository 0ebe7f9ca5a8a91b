// The quote list under a full-speed feed, offscreen: 5,000 stocks listed, 20 columns and 40 rows
// visible, sorted by the change percentage. A feeder thread hands real-time packets (four
// last-price records each) to the resolver at 20,000 changes a second; the resolver writes the
// store and notifies the queue; the GUI thread drains the queue at most 60 times a second into the
// list (OnNotify for every message, OnNotesDrained once) and paints.
//   BM_QuoteListFeed   two seconds of feed with the list signalling only changed cells, then two
//                      seconds repainting the whole visible table after every drain.
// Counters: gui_cpu_pct (GUI-thread CPU per second of feed, % of one core), whole_cpu_pct (the
// same when the whole table repaints on each drain), ratio (whole / changed), drains, notes/s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <random>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "feedlink/notify_queue.h"
#include "quarry/quarry.h"
#include "quotes/core/column_file.h"
#include "quotes/core/field_codes.h"
#include "quotes/stock_field.h"
#include "rivez/quote.h"
#include "zel/zel.h"

namespace {
using namespace pelicart::quotes;
constexpr int kStocks = 5000;
constexpr int kChangesPerSecond = 20000;

void Put32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

std::string Code(int i) { return std::to_string(600000 + i) + "K"; }

// The registration reply of 5,000 stocks: numbers 1 .. 5,000, closes 5.00 .. 55.00.
void LoadStore() {
  namespace q = rivez::stkquo;
  std::vector<unsigned char> reply(16, 0);
  Put32(reply.data(), 7);
  Put32(reply.data() + 4, kStocks);
  for (int i = 0; i < kStocks; ++i) {
    std::vector<unsigned char> r(q::kSize, 0);
    const std::string code = Code(i);
    std::memcpy(r.data(), code.data(), code.size());
    std::memcpy(r.data() + 16, code.data(), code.size());
    r[32] = 'K';
    Put32(r.data() + 80, static_cast<uint32_t>(i + 1));
    const uint32_t yst = 500 + (i * 7919) % 5000;
    Put32(r.data() + q::kYst, yst);
    Put32(r.data() + q::kLast, yst);
    Put32(r.data() + q::kVol, 1000);
    Put32(r.data() + q::kAmt, yst * 10);
    Put32(r.data() + q::kUpStop, yst + yst / 10);
    Put32(r.data() + q::kDnStop, yst - yst / 10);
    r[q::kDeciPoint] = 2;
    r[q::kOpenHour] = 9, r[q::kOpenMin] = 30, r[q::kCloseHour] = 15;
    reply.insert(reply.end(), r.begin(), r.end());
  }
  uint32_t netId = 0;
  CZelResolver::ZelResolver(1006, reply.data(), reply.size(), &netId);
}

// Sends packets of four last-price records at kChangesPerSecond until stopped.
void Feed(std::atomic<bool>& stop, std::atomic<long>& sent) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> stock(0, kStocks - 1), move(-50, 50);
  auto next = std::chrono::steady_clock::now();
  constexpr int kBatch = kChangesPerSecond / 100;  // every 10 ms
  while (!stop) {
    for (int n = 0; n < kBatch; n += 4) {
      unsigned char packet[44] = {};
      packet[7] = 4;
      for (int k = 0; k < 4; ++k) {
        const int i = stock(rng);
        const uint16_t no = static_cast<uint16_t>(i + 1);
        const uint32_t yst = 500 + (i * 7919) % 5000;
        const uint32_t price = yst + static_cast<uint32_t>(move(rng) * static_cast<int>(yst) / 1000);
        unsigned char* r = packet + 8 + 9 * k;
        r[1] = 's';
        r[2] = uint8_t(no >> 8), r[3] = uint8_t(no);
        r[4] = uint8_t(price >> 16), r[5] = uint8_t(price >> 8), r[6] = uint8_t(price);
        r[7] = 3;
      }
      CZelResolver::ZelResolver(0x10000000, packet, sizeof packet, nullptr);
      sent += 4;
    }
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
  }
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Run {
  double cpuPct = 0;
  long drains = 0, notes = 0;
  double seconds = 0;
};

// Two seconds of feed into the list; `whole` repaints the whole visible table after each drain.
Run FeedList(CStockField& list, feedlink::NotifyQueue& queue, bool whole) {
  queue.Drain();
  list.model()->NoteAll();
  list.OnNotesDrained();
  QApplication::processEvents();
  Run run;
  std::vector<feedlink::Note> notes;
  QTimer drain;
  drain.setInterval(16);  // at most 60 drains a second
  QObject::connect(&drain, &QTimer::timeout, [&] {
    if (!queue.DrainInto(notes)) return;
    ++run.drains;
    run.notes += static_cast<long>(notes.size());
    for (const feedlink::Note& note : notes) list.OnNotify(note);
    list.OnNotesDrained();
    if (whole) list.table()->viewport()->update();
  });
  std::atomic<bool> stop{false};
  std::atomic<long> sent{0};
  const double cpu0 = ThreadCpuSeconds();
  QElapsedTimer clock;
  clock.start();
  std::thread feeder(Feed, std::ref(stop), std::ref(sent));
  drain.start();
  QEventLoop loop;  // the GUI thread sleeps between events, as in the program
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);
  loop.exec();
  stop = true;
  feeder.join();
  drain.stop();
  run.seconds = clock.elapsed() / 1000.0;
  run.cpuPct = (ThreadCpuSeconds() - cpu0) / run.seconds * 100.0;
  return run;
}

void BM_QuoteListFeed(benchmark::State& state) {
  const std::string home = std::filesystem::temp_directory_path() / ("bench_gui_quotes_" + std::to_string(::getpid()));
  std::filesystem::create_directories(home + "/Config");
  ::setenv("PELICART_HOME", home.c_str(), 1);
  WriteColumnFile(ChosenColumnsPath(), DefaultColumns());  // 20 columns
  std::ofstream(home + "/Config/System.ini") << "[PRICEFIELD]\nCOUNTPERPAGE=40\n";

  feedlink::NotifyQueue queue;
  LoadStore();
  feedlink::NotifyQueue::Install(&queue);
  CZelResolver::AttachNotifier(&feedlink::NotifyQueue::Notifier);
  std::vector<std::string> codes;
  for (int i = 0; i < kStocks; ++i) codes.push_back(Code(i));

  CStockField list;
  list.resize(1600, 900);
  list.show();
  list.ShowStocks("bench", codes);
  list.SortBy(4, Qt::DescendingOrder);  // the change percentage
  Run changed, whole;
  for (auto _ : state) {
    changed = FeedList(list, queue, false);
    whole = FeedList(list, queue, true);
  }
  CZelResolver::AttachNotifier(nullptr);
  feedlink::NotifyQueue::Uninstall();
  state.counters["gui_cpu_pct"] = changed.cpuPct;
  state.counters["whole_cpu_pct"] = whole.cpuPct;
  state.counters["ratio"] = changed.cpuPct > 0 ? whole.cpuPct / changed.cpuPct : 0;
  state.counters["drains"] = double(changed.drains);
  state.counters["notes_per_s"] = double(changed.notes) / changed.seconds;
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_QuoteListFeed)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
