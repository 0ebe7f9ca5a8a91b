/*
 * Runs the automation helper as a child process joined by a socket pair and carries calls to it as
 * request lines. Start spawns the helper and waits for its ready event. A reader thread parses
 * every output line and, under m_, records readiness, failure or replies and wakes cv_. Call
 * registers an id, sends its line and waits on cv_ for the reply with that id. IDispatch objects
 * share the link; its destructor ends the helper and removes the profile folder.
 */
#include "automation_link.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace platform {
namespace fs = std::filesystem;
using automation_json::Message;

namespace {
bool Executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::string PythonCommand() {
  // An environment variable overrides the interpreter; the bare name is looked up on PATH by
  // posix_spawnp.
  if (const char* env = std::getenv("PELICART_PYTHON"); env && *env) return env;
  // Debian's `uno` module belongs to the system interpreter, which another python3 earlier on the
  // PATH may not see.
  if (Executable("/usr/bin/python3")) return "/usr/bin/python3";
  return "python3";
}

// Only a folder the helper made for an office profile is ever removed here.
bool LooksLikeProfile(const std::string& path) {
  // Accepts only an absolute path already in normal form (no "." or ".." parts) whose last name
  // has the helper's profile prefix; Stop deletes nothing else.
  const fs::path p(path);
  return p.is_absolute() && p.lexically_normal() == p && p.filename().string().rfind("pelicart-calc-", 0) == 0;
}
}  // namespace

std::string AutomationHelperPath() {
  const char* rel = "automation/calc_link.py";
  std::error_code ec;
  // The candidates are tried in order: the share folder from the environment, a share folder
  // beside the library holding this function (found with dladdr), then the build-time folder. The
  // first regular file wins; if none is found the result is an empty string.
  std::vector<fs::path> candidates;
  if (const char* env = std::getenv("PELICART_SHARE"); env && *env) candidates.push_back(fs::path(env) / rel);
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&AutomationHelperPath), &info) && info.dli_fname)
    candidates.push_back(fs::path(info.dli_fname).parent_path() / ".." / "share" / "pelicart" / rel);
#ifdef PLATFORM_SHARE_DIR
  candidates.push_back(fs::path(PLATFORM_SHARE_DIR) / rel);
#endif
  for (const fs::path& c : candidates)
    if (fs::is_regular_file(c, ec)) return c.lexically_normal().string();
  return {};
}

HRESULT AutomationLink::Start(const AutomationOptions& options, std::shared_ptr<AutomationLink>* link,
                              int64_t* rootId) {
  // A caller's command is used as given, so attachPipe applies only to the default command.
  std::vector<std::string> command = options.command;
  if (command.empty()) {
    const std::string script = AutomationHelperPath();
    if (script.empty()) return CO_E_SERVER_EXEC_FAILURE;
    command = {PythonCommand(), script};
    if (!options.attachPipe.empty()) {
      command.push_back("--attach");
      command.push_back(options.attachPipe);
    }
  }
  auto made = std::make_shared<AutomationLink>();
  made->callSeconds_ = options.callSeconds > 0 ? options.callSeconds : 30;
  if (options.maxLineBytes > 0) made->maxLine_ = options.maxLineBytes;
  // *link is set only when both the spawn and the ready wait succeed.
  if (HRESULT hr = made->Spawn(command); hr != S_OK) return hr;
  if (HRESULT hr = made->AwaitReady(options.startSeconds > 0 ? options.startSeconds : 120, rootId); hr != S_OK)
    return hr;  // `made` goes here and stops the helper
  *link = std::move(made);
  return S_OK;
}

HRESULT AutomationLink::Spawn(const std::vector<std::string>& command) {
  int pair[2];
  // The child gets pair[1] as stdin and stdout and inherits stderr; closefrom drops every other
  // descriptor from 3 up.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return CO_E_SERVER_EXEC_FAILURE;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
  posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pair[1]);
  if (rc != 0) {
    ::close(pair[0]);
    return CO_E_SERVER_EXEC_FAILURE;
  }
  fd_ = pair[0];
  pid_ = pid;
  // A send blocked longer than callSeconds_ fails, so a helper that stops reading makes Call fail
  // instead of hanging.
  timeval tv{callSeconds_, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  reader_ = std::thread([this] { ReadLoop(); });
  return S_OK;
}

HRESULT AutomationLink::AwaitReady(int seconds, int64_t* rootId) {
  std::unique_lock<std::mutex> lock(m_);
  // The helper ending or the stream breaking also wakes the wait; every outcome but ready then
  // gives CO_E_SERVER_EXEC_FAILURE, and only a time-out gives RPC_E_TIMEOUT.
  const bool answered = cv_.wait_for(lock, std::chrono::seconds(seconds),
                                     [this] { return ready_ || failed_ || helperGone_.load(); });
  if (!answered) return RPC_E_TIMEOUT;
  if (!ready_) return CO_E_SERVER_EXEC_FAILURE;
  *rootId = rootId_;
  return S_OK;
}

void AutomationLink::ReadLoop() {
  automation_json::LineSplitter splitter(maxLine_);
  std::vector<std::string> lines;
  char buffer[65536];
  bool broken = false;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (broken) continue;  // drained, so that the helper is never stuck writing
    lines.clear();
    // Lines completed in this chunk before an overflow are still handled. helperGone_ is set at
    // once, so pending and later calls fail rather than wait.
    const bool ok = splitter.Feed(std::string_view(buffer, static_cast<size_t>(n)), lines);
    for (std::string& line : lines) Handle(automation_json::ParseLine(line));
    if (!ok) {
      std::fprintf(stderr, "automation: the helper wrote a line longer than %zu bytes\n", maxLine_);
      broken = true;
      std::lock_guard<std::mutex> lock(m_);
      helperGone_.store(true);
      cv_.notify_all();
    }
  }
  std::lock_guard<std::mutex> lock(m_);
  helperGone_.store(true);
  cv_.notify_all();
}

void AutomationLink::Handle(Message&& m) {
  std::lock_guard<std::mutex> lock(m_);
  switch (m.type) {
    case Message::kReply:
      if (waiting_.count(m.id)) replies_[m.id] = std::move(m);  // a late answer of a timed-out call is dropped
      break;
    case Message::kReady:
      // Only the first ready counts, and none after a failure; the profile path is kept only if it
      // passes LooksLikeProfile.
      if (!ready_ && !failed_) {
        ready_ = true;
        rootId_ = m.id;
        if (LooksLikeProfile(m.text)) profile_ = m.text;
      }
      break;
    case Message::kFailed:
      if (!ready_) {
        failed_ = true;
        std::fprintf(stderr, "automation: the office did not start: %s\n", m.text.c_str());
      }
      break;
    // The office's exit only makes Alive false; calls still go to the helper.
    case Message::kExited:
      officeGone_.store(true);
      break;
    case Message::kBroken:
      std::fprintf(stderr, "automation: skipped a line the helper wrote that is not a message\n");
      break;
    case Message::kOther:
      break;
  }
  cv_.notify_all();
}

bool AutomationLink::Send(const std::string& line) {
  // sendMutex_ keeps the lines of concurrent calls from interleaving, and the loop finishes
  // partial sends. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
  std::lock_guard<std::mutex> lock(sendMutex_);
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::send(fd_, line.data() + done, line.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

HRESULT AutomationLink::Call(int64_t object, const std::string& name, int kind, const std::vector<VARIANT>& args,
                             VARIANT* result) {
  if (result) *result = VARIANT();
  if (helperGone_.load()) return RPC_E_DISCONNECTED;
  int64_t id;
  {
    std::lock_guard<std::mutex> lock(m_);
    id = nextId_++;
    // The id is registered before sending, so a reply that arrives before the wait starts is kept
    // by Handle.
    waiting_[id] = true;
  }
  auto forget = [&] {
    std::lock_guard<std::mutex> lock(m_);
    waiting_.erase(id);
    replies_.erase(id);
  };
  std::string line;
  if (HRESULT hr = automation_json::EncodeInvoke(id, object, name, kind, args, this, &line); hr != S_OK) {
    forget();
    return hr;
  }
  if (!Send(line)) {
    forget();
    helperGone_.store(true);  // not reading, or gone: the stream is out of step either way
    return RPC_E_DISCONNECTED;
  }
  Message reply;
  {
    std::unique_lock<std::mutex> lock(m_);
    const bool answered = cv_.wait_for(lock, std::chrono::seconds(callSeconds_),
                                       [&] { return replies_.count(id) || helperGone_.load(); });
    // If answered is true but no reply came, helperGone_ was set, which gives RPC_E_DISCONNECTED.
    auto it = replies_.find(id);
    if (it == replies_.end()) {
      waiting_.erase(id);
      if (!answered) {
        helperGone_.store(true);  // it hangs: nothing later would be answered in order
        std::fprintf(stderr, "automation: no answer to %s within %d s\n", name.c_str(), callSeconds_);
        return RPC_E_TIMEOUT;
      }
      return RPC_E_DISCONNECTED;
    }
    reply = std::move(it->second);
    replies_.erase(it);
    waiting_.erase(id);
  }
  if (reply.hr != S_OK) return reply.hr;
  if (!result) return S_OK;
  // This needs the link to be owned by a shared_ptr, as Start makes it; each object in the result
  // keeps the link alive.
  auto self = shared_from_this();
  auto make = [&](int64_t objectId) { return std::make_shared<IDispatch>(self, objectId); };
  if (!automation_json::ToVariant(reply.result, make, result)) return DISP_E_TYPEMISMATCH;
  return S_OK;
}

void AutomationLink::Release(int64_t object) {
  // After helperGone_ the helper is not told, and a failed send is ignored.
  if (helperGone_.load()) return;
  Send(automation_json::EncodeRelease(object));
}

bool AutomationLink::WaitExit(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // A process descriptor lets poll wake as soon as the helper ends; without one, the loop looks
  // again every 20 ms.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    // waitpid also reaps the child; an error other than EINTR, such as the child already being
    // reaped, counts as ended.
    if (r == pid_ || (r < 0 && errno != EINTR)) {
      if (pidfd >= 0) ::close(pidfd);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
    } else {
      ::usleep(20000);  // no process descriptors on this kernel: look again shortly
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return false;
}

void AutomationLink::Stop() {
  if (pid_ > 0) {
    ::shutdown(fd_, SHUT_WR);  // end of the helper's input: it quits the office and ends
    // Grace times: 20 s after end of input, 3 s after SIGTERM, 60 s after SIGKILL.
    if (!WaitExit(20000)) {
      ::kill(pid_, SIGTERM);
      if (!WaitExit(3000)) {
        ::kill(pid_, SIGKILL);  // the office goes with it (parent-death signal)
        WaitExit(60000);
      }
    }
    pid_ = -1;
  }
  // Shutting down both directions makes the reader's recv return, so the join cannot hang; the
  // descriptor is closed only after the join.
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // The folder is removed only after the helper has ended or been killed.
  if (!profile_.empty()) {
    std::error_code ec;
    fs::remove_all(profile_, ec);
  }
}

AutomationLink::~AutomationLink() { Stop(); }

IDispatch::IDispatch(std::shared_ptr<AutomationLink> link, int64_t id) : link_(std::move(link)), id_(id) {}

IDispatch::~IDispatch() {
  if (link_) link_->Release(id_);
}

HRESULT IDispatch::Invoke(const std::string& name, int kind, const std::vector<VARIANT>& args, VARIANT* result) {
  if (!link_) {
    if (result) *result = VARIANT();
    return RPC_E_DISCONNECTED;
  }
  return link_->Call(id_, name, kind, args, result);
}

bool IDispatch::ServerAlive() const { return link_ && link_->Alive(); }

HRESULT StartAutomationServer(const AutomationOptions& options, std::shared_ptr<IDispatch>* root) {
  if (!root) return E_POINTER;
  // *root is cleared first, so on failure it stays empty.
  root->reset();
  std::shared_ptr<AutomationLink> link;
  int64_t rootId = 0;
  if (HRESULT hr = AutomationLink::Start(options, &link, &rootId); hr != S_OK) return hr;
  *root = std::make_shared<IDispatch>(std::move(link), rootId);
  return S_OK;
}
}  // namespace platform
