// The client's real-time path end to end, against the simulator rivezd (a child process on
// loopback, bin/rivezd beside this program or $RIVEZD) with 5,000 stocks:
//
// Intake: the simulator at full speed (--speed 0: the market steps as fast as its slowest feed
// reads); one client enters the TCP feed through kova and takes every packet in through the
// reader thread, the resolver and the store. Reported: packets per second from the moment the
// market resumes until the store holds exactly the simulator's quotes (a dump taken once the
// market is paused again), so nothing was lost on the way; a lost feed fails the run.
//
// Latency: the simulator paces the market's own packets at 20,000 a second (--rate) and logs the
// CLOCK_MONOTONIC time each one is handed to the sockets (--send-log). Every trade ('s' frame,
// one packet each) raises exactly one match-detail message at the client's notifier, so a stock's
// n-th message there is its n-th trade frame on the feed; the notifier notes its time (same
// clock) and the volume the store took (checked against the frame's). Reported: median, 99th and
// 99.9th percentile and maximum of send-to-notifier time over every trade packet, in
// microseconds, and the packet rate the log shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace e2ebench;

void BM_IntakeFullSpeed(benchmark::State& state) {
  Home home;
  Simulator sim(home.path);
  if (!sim.Start(kFullSpeed)) return state.SkipWithError("no simulator");
  // Unlimited speed runs through the day when no feed holds it back: hold it until the client is in.
  sim.SetPaused(true);
  messages = 0;
  lostFeeds = 0;
  forward = nullptr;
  if (EnterWholeMarket(sim.port(), &CountingNotifier) != 0) return state.SkipWithError("cannot enter the feed");
  const uint32_t id = static_cast<uint32_t>(KovaGetRtNetID());
  const uint32_t stocks = RdmGetStockCount();

  for (auto _ : state) {
    const Intake run = RunIntake(sim, id, std::chrono::milliseconds(state.range(0)));
    state.SetIterationTime(run.seconds);
    if (!run.error.empty()) {
      std::fprintf(stderr, "bench_e2e: %s\n", run.error.c_str());
      state.SkipWithError("the store does not hold the simulator's quotes: packets were lost");
      break;
    }
    state.counters["packets"] = run.packets;
    state.counters["packets_per_s"] = run.packetsPerSecond();
    state.counters["messages_per_s"] = run.messages / run.seconds;
    state.counters["sim_seconds"] = run.simSeconds;
    state.counters["stocks"] = stocks;
  }
  LeaveFeed();
}
BENCHMARK(BM_IntakeFullSpeed)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---- latency at 20,000 packets per second ----

int64_t MonotonicNs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// One match-detail message: the stock, when the notifier got it, and the volume it stored.
struct Arrival {
  uint16_t stock;
  int64_t at;
  long volume;
};
std::vector<Arrival> arrivals;
std::atomic<size_t> arrivalCount{0};

void MatchNotifier(tagZELNOTIFYMSG* m) {
  if (m->wMsgCode != zel::kMsgMatchDetail) return;
  const int64_t now = MonotonicNs();
  const int h = static_cast<int>(m->lParam);
  const unsigned long n = RdmGetStockMatchDetailCount(h);
  if (arrivals.size() < arrivals.capacity())
    arrivals.push_back({static_cast<uint16_t>(RdmGetStockNo(h)), now, n ? RdmGetStockMatchDetailVolAtIter(h, static_cast<int>(n - 1)) : -1});
  arrivalCount.store(arrivals.size(), std::memory_order_release);
}

// A match frame the simulator sent: its send-log time and volume.
struct Departure {
  int64_t at;
  long volume;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

void BM_Latency20k(benchmark::State& state) {
  const double rate = 20000;
  Home home;
  const std::string log = home.path + "/sent.log";
  Simulator sim(home.path);
  if (!sim.Start({"--stocks", "5000", "--start", "09:35:00", "--rate", std::to_string(static_cast<int>(rate)), "--send-log", log}))
    return state.SkipWithError("no simulator");
  arrivals.clear();
  arrivals.reserve(8 << 20);
  arrivalCount = 0;
  if (EnterWholeMarket(sim.port(), &MatchNotifier) != 0) return state.SkipWithError("cannot enter the feed");
  const int64_t entered = MonotonicNs();

  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  const int64_t measuredUntil = MonotonicNs();
  // Pausing sends what the current second holds back; then the client drains its socket.
  sim.SetPaused(true);
  size_t seen = 0;
  WaitUntil([&] {
    const size_t now = arrivalCount.load(std::memory_order_acquire);
    const bool still = now == seen;
    seen = now;
    return still;
  }, 20s, 500ms);
  LeaveFeed();
  sim.Kill();

  // Each match frame of the full stream, by stock, in the order sent.
  const std::string text = ReadText(log);
  std::vector<std::vector<Departure>> sent(65536);
  size_t packets = 0;
  int64_t firstSend = 0, lastSend = 0;
  for (size_t at = 0; at + 52 <= text.size(); at += 52) {
    const auto* e = reinterpret_cast<const uint8_t*>(text.data() + at);
    int64_t ns = 0;
    for (int i = 0; i < 8; ++i) ns = ns << 8 | e[i];
    const uint8_t* p = e + 8;
    if (ns >= entered && ns < measuredUntil) {
      if (!firstSend) firstSend = ns;
      lastSend = ns;
      ++packets;
    }
    if (p[4] != '0' || p[8] != 's') continue;
    const uint16_t stock = static_cast<uint16_t>(p[9] << 8 | p[10]);
    const long volume = static_cast<long>(static_cast<uint32_t>(p[19]) << 24 | p[20] << 16 | p[21] << 8 | p[22]);
    sent[stock].push_back({ns, volume});
  }
  // The feed loses nothing and keeps each stock's order, so a stock's k arrivals are its last k
  // frames sent (the ones before the registration went to nobody).
  std::vector<std::vector<const Arrival*>> got(65536);
  for (const Arrival& a : arrivals) got[a.stock].push_back(&a);
  std::vector<double> latency;
  size_t mismatched = 0, unmatched = 0;
  for (size_t s = 0; s < got.size(); ++s) {
    if (got[s].size() > sent[s].size()) {
      unmatched += got[s].size();
      continue;
    }
    const size_t offset = sent[s].size() - got[s].size();
    for (size_t k = 0; k < got[s].size(); ++k) {
      const Departure& d = sent[s][offset + k];
      if (got[s][k]->volume != d.volume) {
        ++mismatched;
        continue;
      }
      // The first seconds meet the client still taking in the registration's full quotes.
      if (d.at < entered + 2'000'000'000) continue;
      // Pausing sends the rest of the current second at once: not the paced stream.
      if (d.at >= measuredUntil) continue;
      latency.push_back((got[s][k]->at - d.at) / 1000.0);
    }
  }
  if (latency.empty()) return state.SkipWithError("no match frame was seen by both ends");
  if (mismatched || unmatched)
    std::fprintf(stderr, "bench_e2e: %zu arrivals did not line up with the frames sent, %zu had no frame\n", mismatched, unmatched);
  const double span = (lastSend - firstSend) / 1e9;
  state.counters["packets_per_s"] = span > 0 ? packets / span : 0;
  state.counters["measured"] = static_cast<double>(latency.size());
  state.counters["mismatched"] = static_cast<double>(mismatched + unmatched);
  state.counters["median_us"] = Percentile(latency, 0.5);
  state.counters["p99_us"] = Percentile(latency, 0.99);
  state.counters["p999_us"] = Percentile(latency, 0.999);
  state.counters["max_us"] = Percentile(latency, 1.0);
}
BENCHMARK(BM_Latency20k)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
