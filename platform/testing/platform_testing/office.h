// Test helper for automation against a real LibreOffice: a scope in which offices start headless
// (no display variables) with their profiles and pipes under a folder of their own (TMPDIR), so the
// test can find, kill and count the office processes it caused. The destructor kills whatever is
// left and restores the environment.
#pragma once
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace platform_testing {
class HeadlessOffice {
 public:
  HeadlessOffice() {
    char pattern[] = "/tmp/pelicart-office-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    dir_ = made ? made : "/tmp";
    Save("TMPDIR");
    Save("DISPLAY");
    Save("WAYLAND_DISPLAY");
    ::setenv("TMPDIR", dir_.c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
  }
  ~HeadlessOffice() {
    KillAll();
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    std::error_code ec;
    if (dir_ != "/tmp") std::filesystem::remove_all(dir_, ec);
  }
  HeadlessOffice(const HeadlessOffice&) = delete;
  HeadlessOffice& operator=(const HeadlessOffice&) = delete;

  const std::string& dir() const { return dir_; }

  // The office processes started in this scope (their profile lies under dir()).
  std::vector<pid_t> Processes() const {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string cmd = CommandLine(entry.path() / "cmdline");
      if (cmd.find("-env:UserInstallation=file://" + dir_ + "/") != std::string::npos)
        found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
  }
  // The UNO pipe the (first) office listens on, "" when none runs.
  std::string Pipe() const {
    for (pid_t pid : Processes()) {
      const std::string cmd = CommandLine("/proc/" + std::to_string(pid) + "/cmdline");
      const std::string key = "--accept=pipe,name=";
      const size_t at = cmd.find(key);
      if (at == std::string::npos) continue;
      const size_t end = cmd.find(';', at);
      return cmd.substr(at + key.size(), end - at - key.size());
    }
    return {};
  }
  int KillAll() const {
    int n = 0;
    for (pid_t pid : Processes()) n += ::kill(pid, SIGKILL) == 0;
    return n;
  }
  // Office profiles still on disk.
  int Profiles() const {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
      n += entry.path().filename().string().rfind("pelicart-calc-", 0) == 0;
    return n;
  }

 private:
  static std::string CommandLine(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : s)
      if (c == '\0') c = ' ';
    return s;
  }
  void Save(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }

  std::string dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
}  // namespace platform_testing
