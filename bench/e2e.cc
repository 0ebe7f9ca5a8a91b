// The client's real-time path end to end, against the simulator rivezd (a child process on
// loopback, bin/rivezd beside this program or $RIVEZD) with 5,000 stocks:
//
// Intake: the simulator at full speed (--speed 0: the market steps as fast as its slowest feed
// reads); one client enters the TCP feed through kova and takes every packet in through the
// reader thread, the resolver and the store. Reported: packets per second from the moment the
// market resumes until the store holds exactly the simulator's quotes (a dump taken once the
// market is paused again), so nothing was lost on the way; a lost feed fails the run.
//
// Latency: the simulator at the speed that makes about 20,000 packets per second. It sends each
// simulated second's packets in one burst, to the multicast group first and then to the TCP
// feeds. A sniffer on the group takes the kernel's receive time of every datagram (on loopback
// the moment of the simulator's send); the last datagram of a burst marks the moment the TCP
// feed's copy is handed to the socket. The client's notifier notes the time of the trade-time
// message that opens each burst (head: the first packet's latency) and of the last message
// before the next burst (tail: the whole burst drained, the latency of its last packet).
// Reported: median and 99th percentile of both, in microseconds.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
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

int64_t RealtimeNs() {
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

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
    std::vector<std::string> args = {RivezdPath(), "--listen", "127.0.0.1", "--port", "0", "--dump", dir_ + "/dump.json"};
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

// ---- latency at about 20,000 packets per second ----

struct Head {
  int sec;
  int64_t at;        // notifier time of the trade-time message opening the burst
  int64_t lastCall;  // notifier time of the call before it: the end of the previous burst
};
std::vector<Head> heads;
int64_t lastCallNs = 0;

void TimingNotifier(tagZELNOTIFYMSG* m) {
  const int64_t now = RealtimeNs();
  if (m->wMsgCode == zel::kMsgTradeTime && heads.size() < heads.capacity())
    heads.push_back({RdmGetTradeHour() * 3600 + RdmGetTradeMin() * 60 + RdmGetTradeSec(), now, lastCallNs});
  lastCallNs = now;
}

struct Datagram {
  uint32_t sequence;
  int64_t at;  // kernel receive time
  int clockSec;  // the second of a trade-time record in it, or -1
};

// Reads the group with the kernel's receive times until stop.
class Sniffer {
 public:
  bool Join(const std::string& group, uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1, buffer = 16 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    ::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    timeval tv{0, 100000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, group.c_str(), &a.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    ip_mreq m{};
    m.imr_multiaddr = a.sin_addr;
    m.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    if (::setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) != 0) return false;
    datagrams_.reserve(4 << 20);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  ~Sniffer() { Stop(); }
  const std::vector<Datagram>& datagrams() const { return datagrams_; }

 private:
  void Run() {
    uint8_t packet[64];
    alignas(cmsghdr) char control[256];
    while (!stop_.load()) {
      iovec io{packet, sizeof packet};
      msghdr msg{};
      msg.msg_iov = &io;
      msg.msg_iovlen = 1;
      msg.msg_control = control;
      msg.msg_controllen = sizeof control;
      const ssize_t n = ::recvmsg(fd_, &msg, 0);
      if (n != 44) continue;
      Datagram d{};
      d.at = RealtimeNs();
      for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
          timespec ts;
          std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
          d.at = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
        }
      d.sequence = static_cast<uint32_t>(packet[0]) << 24 | static_cast<uint32_t>(packet[1]) << 16 |
                   static_cast<uint32_t>(packet[2]) << 8 | packet[3];
      d.clockSec = -1;
      if (packet[4] == 0)
        for (int i = 0; i < packet[7] && i < 4; ++i) {
          const uint8_t* r = packet + 8 + 9 * i;
          if (r[1] == 't') d.clockSec = r[2] * 3600 + r[4] * 60 + r[6];
        }
      if (datagrams_.size() < datagrams_.capacity()) datagrams_.push_back(d);
    }
  }
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<Datagram> datagrams_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

void BM_Latency20k(benchmark::State& state) {
  const double rate = 20000;
  Home home;
  const std::string group = "239.255.84." + std::to_string(1 + ::getpid() % 250);
  const uint16_t groupPort = static_cast<uint16_t>(40000 + ::getpid() % 20000);
  const std::string multicast = group + ":" + std::to_string(groupPort);

  // Packets per simulated second of this market in the minutes the run covers.
  double perSecond = 0;
  {
    Simulator calibrate(home.path);
    if (!calibrate.Start({"--stocks", "5000", "--start", "09:35:00", "--speed", "20", "--multicast", multicast}))
      return state.SkipWithError("no simulator");
    std::this_thread::sleep_for(1s);  // past the first step, which tells the day's state
    const nlohmann::json a = calibrate.Dump();
    std::this_thread::sleep_for(5s);
    const nlohmann::json b = calibrate.Dump();
    perSecond = (b["multicast_sequence"].get<double>() - a["multicast_sequence"].get<double>()) /
                std::max(1.0, b["second"].get<double>() - a["second"].get<double>());
  }
  const double speed = rate / perSecond;

  Simulator sim(home.path);
  Sniffer sniffer;
  if (!sim.Start({"--stocks", "5000", "--start", "09:35:00", "--speed", std::to_string(speed), "--multicast", multicast}))
    return state.SkipWithError("no simulator");
  if (!sniffer.Join(group, groupPort)) return state.SkipWithError("cannot join the group");
  heads.clear();
  heads.reserve(1 << 16);
  lastCallNs = 0;
  if (EnterWholeMarket(sim.port(), &TimingNotifier) != 0) return state.SkipWithError("cannot enter the feed");

  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  LeaveFeed();
  sniffer.Stop();
  sim.Kill();

  // The last datagram of each burst, for bursts the sniffer saw whole.
  const auto& d = sniffer.datagrams();
  std::vector<std::pair<int, int64_t>> burstEnd;  // second, time of its last datagram
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i].clockSec < 0) continue;
    size_t j = i + 1;
    while (j < d.size() && d[j].clockSec < 0 && d[j].sequence == d[j - 1].sequence + 1) ++j;
    if (j < d.size() && d[j].clockSec >= 0 && d[j].sequence == d[j - 1].sequence + 1)
      burstEnd.emplace_back(d[i].clockSec, d[j - 1].at);
  }
  std::vector<double> head, tail;
  // The first bursts meet the client still taking in the registration's full quotes.
  for (size_t k = 2; k < heads.size(); ++k) {
    const auto it = std::find_if(burstEnd.begin(), burstEnd.end(), [&](auto& b) { return b.first == heads[k].sec; });
    if (it == burstEnd.end()) continue;
    head.push_back((heads[k].at - it->second) / 1000.0);
    if (k + 1 < heads.size() && heads[k + 1].sec == heads[k].sec + 1) tail.push_back((heads[k + 1].lastCall - it->second) / 1000.0);
  }
  if (head.empty()) return state.SkipWithError("no burst was seen whole by both ends");
  const double span = (d.back().at - d.front().at) / 1e9;
  state.counters["speed"] = speed;
  state.counters["packets_per_s"] = span > 0 ? (d.back().sequence - d.front().sequence) / span : 0;
  state.counters["bursts"] = static_cast<double>(head.size());
  state.counters["head_median_us"] = Percentile(head, 0.5);
  state.counters["head_p99_us"] = Percentile(head, 0.99);
  state.counters["tail_median_us"] = Percentile(tail, 0.5);
  state.counters["tail_p99_us"] = Percentile(tail, 0.99);
}
BENCHMARK(BM_Latency20k)->Arg(20000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
