/*
 * Runs rivezd as a child process for end-to-end tests. Start spawns it on loopback with a dump
 * path and the extra options, then polls that start's log until the listening line appears, and
 * takes the real ports from it. Dump deletes the old dump file, sends SIGUSR1 and polls until a
 * parseable JSON file appears. PauseAndDump combines Dump with TogglePause (SIGUSR2), polling
 * dumps until one reports paused. Kill runs from the destructor and before every start, so each
 * object has at most one child at a time.
 */
#include "support/simulator.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>

#include "platform_testing/temp_home.h"
#include "support/child.h"

namespace e2e {
namespace {
// Generous: the test build runs with sanitizers on a shared machine.
constexpr auto kStartDeadline = std::chrono::seconds(60);
constexpr auto kDumpDeadline = std::chrono::seconds(30);
}  // namespace

Simulator::Simulator(std::string dir, std::vector<std::string> args) : dir_(std::move(dir)), args_(std::move(args)) {}

Simulator::~Simulator() { Kill(); }

bool Simulator::Start(uint16_t port) {
  // The previous child is reaped before the next spawn, so Restart only binds the old port once
  // the old process is gone.
  Kill();
  ++starts_;
  // Each start writes its own numbered log (rivezd.1.log, then rivezd.2.log after a restart).
  // Removing a leftover log means the wait below can only match a listening line from this run.
  const std::string log = dir_ + "/rivezd." + std::to_string(starts_) + ".log";
  std::remove(log.c_str());
  // No background generation of the screening's history: the tests need the machine.
  std::vector<std::string> args = {"--listen", "127.0.0.1", "--port", std::to_string(port), "--dump",
                                   dir_ + "/dump.json", "--no-warm-up"};
  args.insert(args.end(), args_.begin(), args_.end());
  pid_ = Spawn(RIVEZD_PROGRAM, args, log);
  if (pid_ < 0) {
    error_ = "cannot start " RIVEZD_PROGRAM;
    return false;
  }
  static const std::regex listening(R"(rivezd listening on [0-9.]+:([0-9]+))");
  std::smatch m;
  std::string text;
  const bool up = platform_testing::WaitFor(
      [&] {
        text = ReadText(log);
        if (std::regex_search(text, m, listening)) return true;
        return WaitExit(pid_, 0) != -1;  // it ended: stop waiting
      },
      kStartDeadline);
  // WaitFor also stops when the process exits. The second search tells a real start apart from an
  // exit that never printed the line.
  if (!up || !std::regex_search(text, m, listening)) {
    error_ = "rivezd did not start: " + text;
    Kill();
    return false;
  }
  // With port 0 the server picks a port; the one printed is stored, so Restart reuses it.
  port_ = static_cast<uint16_t>(std::stoi(m[1].str()));
  // Printed with the line above, in the same write.
  static const std::regex web(R"(rivezd web login on [0-9.]+:([0-9]+))");
  httpPort_ = std::regex_search(text, m, web) ? static_cast<uint16_t>(std::stoi(m[1].str())) : 0;
  return true;
}

void Simulator::Kill() {
  if (pid_ > 0) KillAndReap(pid_);
  pid_ = -1;
}

void Simulator::TogglePause() {
  if (pid_ > 0) ::kill(pid_, SIGUSR2);
}

nlohmann::json Simulator::Dump() {
  if (pid_ <= 0) return nullptr;
  const std::string path = dir_ + "/dump.json";
  // Deleting the previous dump ensures that only a file written after this signal is read.
  std::remove(path.c_str());
  ::kill(pid_, SIGUSR1);
  nlohmann::json dump;
  platform_testing::WaitFor(
      [&] {
        const std::string text = ReadText(path);
        if (text.empty()) return false;
        // Parsing without exceptions turns a half-written file into a discarded value, so polling
        // goes on until the file is complete or the deadline passes.
        dump = nlohmann::json::parse(text, nullptr, false);
        return !dump.is_discarded();
      },
      kDumpDeadline);
  if (dump.is_discarded()) return nullptr;
  return dump;
}

nlohmann::json Simulator::PauseAndDump() {
  nlohmann::json dump = Dump();
  if (!dump.is_object()) return nullptr;
  // An already paused market is returned as is, because toggling would resume it.
  if (dump.value("paused", false)) return dump;
  TogglePause();
  // The pause takes effect between two market steps; a dump says when it has.
  nlohmann::json paused;
  platform_testing::WaitFor(
      [&] {
        paused = Dump();
        return paused.is_object() && paused.value("paused", false);
      },
      kDumpDeadline);
  return paused.is_object() && paused.value("paused", false) ? paused : nlohmann::json(nullptr);
}

}  // namespace e2e
