// What the end-to-end benchmarks share: a fresh application home, the simulator rivezd as a child
// process (bin/rivezd beside the benchmark or $RIVEZD) with its dumps and pause switch, the
// client's entry into the whole market's feed through kova, and one intake run at full speed
// checked against the simulator's dump.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

namespace e2ebench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline std::string ReadText(const std::string& path) {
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

inline std::string RivezdPath() {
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
      std::fprintf(stderr, "%s did not start: %s\n", args[0].c_str(), text.c_str());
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

inline uint32_t FeedSequence(const nlohmann::json& dump, uint32_t id) {
  if (dump.is_object())
    for (const auto& f : dump["feeds"])
      if (f.value("id", 0u) == id) return f.value("sequence", 0u);
  return 0;
}

// The feed's volume record carries 28 bits: larger volumes and amounts (the indices' over a
// long day) arrive saturated.
inline long Carried(long value) { return std::min(value, 0x0FFFFFFFL); }

// The first security whose quote in the store differs from the dump's, or "" when none does.
inline std::string StoreMismatch(const nlohmann::json& dump) {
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
inline int EnterWholeMarket(uint16_t port, KOVANOTIFIER notifier) {
  int rc = KovaStartup();
  if (rc == 0) rc = KovaSysLogin("127.0.0.1", port, 30, "demo", "demo", nullptr);
  if (rc != 0) return rc;
  KovaAttachZelNotifier(notifier);
  tagRIVEZ_STKQUOHDR header;
  header.flags[0] = header.flags[1] = header.flags[2] = 1;
  return KovaEnterTrade("127.0.0.1", port, 30, 0, "demo", "demo", &header, nullptr, 'A', 1, nullptr, 0);
}

inline void LeaveFeed() {
  KovaDetachZelNotifier();
  KovaExitTrade(nullptr, 0);
  KovaSysLogout();
  KovaCleanup();
}

// ---- intake at full speed ----

// The simulator's options for an intake run: 5,000 stocks, the market stepping as fast as its
// slowest feed reads.
inline const std::vector<std::string> kFullSpeed = {"--stocks", "5000", "--speed", "0", "--start", "09:30:00"};

// The notifier of an intake run counts messages and lost feeds, then hands the message on to
// `forward` when set (the notification queue of a window).
inline std::atomic<uint64_t> messages{0};
inline std::atomic<uint64_t> lostFeeds{0};
inline KOVANOTIFIER forward = nullptr;
inline void CountingNotifier(tagZELNOTIFYMSG* m) {
  messages.fetch_add(1, std::memory_order_relaxed);
  if (m->wMsgCode == zel::kMsgDisconnect) lostFeeds.fetch_add(1);
  if (forward) forward(m);
}

struct Intake {
  std::string error;  // empty when the store ended equal to the simulator's quotes
  double packets = 0;
  double seconds = 0;
  double messages = 0;
  double simSeconds = 0;
  double packetsPerSecond() const { return seconds > 0 ? packets / seconds : 0; }
};

// Resumes the paused market for `length`, pauses it again and waits until the store holds exactly
// the simulator's quotes. The time runs from the resume until the store matches.
inline Intake RunIntake(Simulator& sim, uint32_t feedId, std::chrono::milliseconds length) {
  Intake out;
  const nlohmann::json before = sim.Dump();
  const uint32_t first = FeedSequence(before, feedId);
  const uint64_t messagesBefore = messages.load();
  const auto t0 = Clock::now();
  sim.SetPaused(false);
  std::this_thread::sleep_for(length);
  const nlohmann::json after = sim.SetPaused(true);
  const uint32_t last = FeedSequence(after, feedId);
  // Within the feed's read time-out (30 s), so a silent paused market is not a lost feed.
  std::string mismatch;
  const bool matched = WaitUntil([&] { return (mismatch = StoreMismatch(after)).empty(); }, 20s, 10ms);
  out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (!matched || lostFeeds.load() != 0) {
    out.error = mismatch + "; lost feeds " + std::to_string(lostFeeds.load());
    return out;
  }
  out.packets = last - first;
  out.messages = static_cast<double>(messages.load() - messagesBefore);
  out.simSeconds = after["second"].get<double>() - before["second"].get<double>();
  return out;
}

}  // namespace e2ebench
