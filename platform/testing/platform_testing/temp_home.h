// Test helpers: a fresh temporary application home for the life of a fixture, and waiting for a
// condition with a deadline instead of sleeping.
#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include "platform/registry.h"

namespace platform_testing {
class TempHome {
 public:
  TempHome() {
    char pattern[] = "/tmp/pelicart-test-XXXXXX";
    char* dir = ::mkdtemp(pattern);
    path_ = dir ? std::string(dir) + "/" : std::string("/tmp/");
    const char* old = std::getenv("PELICART_HOME");
    if (old) old_ = old, hadOld_ = true;
    ::setenv("PELICART_HOME", path_.c_str(), 1);
    platform::RegReload();
  }
  ~TempHome() {
    if (hadOld_)
      ::setenv("PELICART_HOME", old_.c_str(), 1);
    else
      ::unsetenv("PELICART_HOME");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    platform::RegReload();
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  // The home with its trailing '/'.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return path_ + rel; }

 private:
  std::string path_;
  std::string old_;
  bool hadOld_ = false;
};

// Polls pred until it holds or the deadline passes; returns its last value.
template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return pred();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
}  // namespace platform_testing
