/*
 * Runs test programs as child processes and reads back what they wrote. Spawn builds argv and envp
 * in the parent, forks, and in the child points standard input at /dev/null and standard output
 * and error at files before execve, with a parent-death signal so the child ends with the test
 * process. WaitExit polls without blocking until a deadline; KillAndReap ends and reaps a child
 * that overran; ReadText then loads the output files.
 */
#include "support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// The parent's environment, which the child inherits before the extra entries are appended.
extern char** environ;

namespace e2e {

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::string& outputPath,
            const std::string& errorPath, const std::vector<std::string>& environment) {
  // Everything the child needs is prepared before the fork: after it, only async-signal-safe calls.
  std::vector<std::string> argStore;
  argStore.push_back(program);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  envStore.insert(envStore.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Taken before fork so the child can tell whether the parent ended before prctl took effect.
  const pid_t parent = ::getpid();
  const std::string errors = errorPath.empty() ? outputPath : errorPath;

  const pid_t pid = ::fork();
  // A failed fork returns -1 to the caller; only the child goes past this line.
  if (pid != 0) return pid;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A parent already gone would never send the death signal, so the child exits at once instead of
  // running on.
  if (::getppid() != parent) ::_exit(127);  // the test already ended
  // O_CLOEXEC keeps these descriptors out of the new program; dup2 copies them onto 0, 1 and 2
  // without the flag.
  const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // With an empty errorPath both opens name one file, and O_APPEND keeps the two streams from
  // overwriting each other.
  const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || err < 0 || in < 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::execve(program.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

int WaitExit(pid_t pid, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    // A status of 0 reads as a normal exit with code 0 under WIFEXITED and WEXITSTATUS.
    if (r < 0) return 0;  // not our child any more
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void KillAndReap(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  // Retries only when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace e2e
