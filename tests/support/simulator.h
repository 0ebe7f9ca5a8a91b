// rivezd as a child process on loopback: started with a free port (or a given one, to restart
// on the same port), its state dumped on request (SIGUSR1 with --dump), paused and resumed
// (SIGUSR2), killed at the end of the test whatever happens.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

class Simulator {
 public:
  // dir: a folder of the test for the simulator's output and dumps. args: further options
  // (--start, --speed, --stocks, --multicast ...).
  Simulator(std::string dir, std::vector<std::string> args);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Starts on `port` (0: a free one) and waits until it listens; false (with the output in
  // error()) when it does not within the deadline.
  bool Start(uint16_t port = 0);
  // Starts again on the port it had.
  bool Restart() { return Start(port_); }
  void Kill();
  bool running() const { return pid_ > 0; }
  uint16_t port() const { return port_; }
  uint16_t httpPort() const { return httpPort_; }  // the web login's port (0: none reported)
  const std::string& error() const { return error_; }

  // Toggles the market clock; the next dump says which state it is in.
  void TogglePause();
  // Pauses the market and returns the dump taken while paused.
  nlohmann::json PauseAndDump();
  // A dump of the current state; null json when none arrives within the deadline.
  nlohmann::json Dump();

 private:
  std::string dir_;
  std::vector<std::string> args_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  uint16_t httpPort_ = 0;
  int starts_ = 0;
  std::string error_;
};

}  // namespace e2e
