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
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kova/kova.h"
#include "platform/registry.h"
#include "quarry/quarry.h"
#include "zel/zel.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds deadline, std::chrono::milliseconds poll = 5ms) {
  const auto end = Clock::now() + deadline;
  while (!pred()) {
    if (Clock::now() >= end) return pred();
    std::this_thread::sleep_for(poll);
  }
  return true;
}

std::string RivezdPath() {
  if (const char* env = std::getenv("RIVEZD")) return env;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rivezd").string();
}

// A fresh application home for the client, removed at the end.
struct Home {
  std::string path;
  Home() {
    char pattern[] = "/tmp/pelicart-bench-e2e-XXXXXX";
    path = ::mkdtemp(pattern);
    ::setenv("PELICART_HOME", (path + "/").c_str(), 1);
    platform::RegReload();
  }
  ~Home() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// rivezd as a child process that dies with this one.
class Simulator {
 public:
  explicit Simulator(std::string dir) : dir_(std::move(dir)) {}
  ~Simulator() { Kill(); }

  bool Start(const std::vector<std::string>& extra) {
    const std::string log = dir_ + "/rivezd.log";
    std::remove(log.c_str());
    // --no-warm-up: no background history generation beside the measured feed.
    std::vector<std::string> args = {RivezdPath(), "--listen", "127.0.0.1", "--port", "0", "--dump", dir_ + "/dump.json",
                                     "--no-warm-up"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) ::_exit(127);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    static const std::regex listening(R"(rivezd listening on [0-9.]+:([0-9]+))");
    std::smatch m;
    std::string text;
    if (!WaitUntil([&] { return std::regex_search(text = ReadText(log), m, listening); }, 120s)) {
      std::fprintf(stderr, "bench_e2e: %s did not start: %s\n", args[0].c_str(), text.c_str());
      return false;
    }
    port_ = static_cast<uint16_t>(std::stoi(m[1].str()));
    return true;
  }
  void Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  nlohmann::json Dump() {
    const std::string path = dir_ + "/dump.json";
    std::remove(path.c_str());
    ::kill(pid_, SIGUSR1);
    nlohmann::json dump;
    WaitUntil(
        [&] {
          dump = nlohmann::json::parse(ReadText(path), nullptr, false);
          return !dump.is_discarded();
        },
        60s, 1ms);
    return dump.is_discarded() ? nlohmann::json(nullptr) : dump;
  }
  // Sets the market paused or running and returns the dump that confirms it.
  nlohmann::json SetPaused(bool paused) {
    nlohmann::json dump = Dump();
    if (dump.is_object() && dump.value("paused", false) != paused) ::kill(pid_, SIGUSR2);
    WaitUntil([&] { return (dump = Dump()).is_object() && dump.value("paused", false) == paused; }, 60s, 1ms);
    return dump;
  }
  uint16_t port() const { return port_; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

uint32_t FeedSequence(const nlohmann::json& dump, uint32_t id) {
  if (dump.is_object())
    for (const auto& f : dump["feeds"])
      if (f.value("id", 0u) == id) return f.value("sequence", 0u);
  return 0;
}

// The feed's volume record carries 28 bits: larger volumes and amounts (the indices' over a
// long day) arrive saturated.
long Carried(long value) { return std::min(value, 0x0FFFFFFFL); }

// The first security whose quote in the store differs from the dump's, or "" when none does.
std::string StoreMismatch(const nlohmann::json& dump) {
  for (const auto& s : dump["stocks"]) {
    const std::string code = s["code"];
    const int h = RdmGetStockCtxByID(code.c_str());
    if (h == -1) return code + " missing";
    const long last = s["last"], vol = s["volume"], amt = s["amount"], high = s["high"], low = s["low"];
    if (RdmGetStockLast(h) != last || RdmGetStockVol(h) != Carried(vol) || RdmGetStockAmt(h) != Carried(amt) ||
        RdmGetStockHigh(h) != high || RdmGetStockLow(h) != low)
      return code + ": last " + std::to_string(RdmGetStockLast(h)) + "/" + std::to_string(last) + " volume " +
             std::to_string(RdmGetStockVol(h)) + "/" + std::to_string(vol) + " amount " +
             std::to_string(RdmGetStockAmt(h)) + "/" + std::to_string(amt);
  }
  return "";
}

// Logs in and enters the TCP feed for the whole market; 0 or the failing result.
int EnterWholeMarket(uint16_t port, KOVANOTIFIER notifier) {
  int rc = KovaStartup();
  if (rc == 0) rc = KovaSysLogin("127.0.0.1", port, 30, "demo", "demo", nullptr);
  if (rc != 0) return rc;
  KovaAttachZelNotifier(notifier);
  tagRIVEZ_STKQUOHDR header;
  header.flags[0] = header.flags[1] = header.flags[2] = 1;
  return KovaEnterTrade("127.0.0.1", port, 30, 0, "demo", "demo", &header, nullptr, 'A', 1, nullptr, 0);
}

void LeaveFeed() {
  KovaDetachZelNotifier();
  KovaExitTrade(nullptr, 0);
  KovaSysLogout();
  KovaCleanup();
}

// ---- intake at full speed ----

std::atomic<uint64_t> messages{0};
std::atomic<uint64_t> lostFeeds{0};
void CountingNotifier(tagZELNOTIFYMSG* m) {
  messages.fetch_add(1, std::memory_order_relaxed);
  if (m->wMsgCode == zel::kMsgDisconnect) lostFeeds.fetch_add(1);
}

void BM_IntakeFullSpeed(benchmark::State& state) {
  Home home;
  Simulator sim(home.path);
  if (!sim.Start({"--stocks", "5000", "--speed", "0", "--start", "09:30:00"})) return state.SkipWithError("no simulator");
  // Unlimited speed runs through the day when no feed holds it back: hold it until the client is in.
  sim.SetPaused(true);
  messages = 0;
  lostFeeds = 0;
  if (EnterWholeMarket(sim.port(), &CountingNotifier) != 0) return state.SkipWithError("cannot enter the feed");
  const uint32_t id = static_cast<uint32_t>(KovaGetRtNetID());
  const uint32_t stocks = RdmGetStockCount();

  for (auto _ : state) {
    const nlohmann::json before = sim.Dump();
    const uint32_t first = FeedSequence(before, id);
    const uint64_t messagesBefore = messages.load();
    const auto t0 = Clock::now();
    sim.SetPaused(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    const nlohmann::json after = sim.SetPaused(true);
    const uint32_t last = FeedSequence(after, id);
    // Within the feed's read time-out (30 s), so a silent paused market is not a lost feed.
    std::string mismatch;
    const bool matched = WaitUntil([&] { return (mismatch = StoreMismatch(after)).empty(); }, 20s, 10ms);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    if (!matched || lostFeeds.load() != 0) {
      std::fprintf(stderr, "bench_e2e: %s; lost feeds %lu\n", mismatch.c_str(), static_cast<unsigned long>(lostFeeds.load()));
      state.SkipWithError("the store does not hold the simulator's quotes: packets were lost");
      break;
    }
    const double packets = last - first;
    state.counters["packets"] = packets;
    state.counters["packets_per_s"] = packets / seconds;
    state.counters["messages_per_s"] = (messages.load() - messagesBefore) / seconds;
    state.counters["sim_seconds"] = after["second"].get<double>() - before["second"].get<double>();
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
