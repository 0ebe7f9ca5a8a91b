// The main frame's connection work on one worker thread, so that the GUI thread never waits on
// the network: opening the frame's long-lived session, and recovering after a break. Each job
// repeats its failing step once per interval (1 s) until it succeeds or is cancelled.
//   kOpenSession   open the session
//   kReopenSession a broken session: close it and open it again
//   kLostFeed      a lost feed: close the session, leave the feed, clear the day's quotes, enter
//                  the feed again, open the session again
//   kReenterFeed   after a new login: unless the login's own download entered the feed already,
//                  clear the day's quotes and enter the feed; then open the session again
//   kLeaveFeed     close the session and leave the feed (displaced by another login, or the
//                  first-login password change); no retry
// The listener hears every attempt and the end of each job, on the worker thread. A new job
// cancels the one running. Destruction cancels and joins; it leaves the session open for the
// owner to close (KovaCloseSession) in the exit order.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/window.h"
#include "shell/core/feed_entry.h"

class CWendSock;

namespace pelicart {

class ConnectionKeeper {
 public:
  enum class Job { kOpenSession, kReopenSession, kLostFeed, kReenterFeed, kLeaveFeed };
  enum class Step { kAttemptFailed, kDone, kCancelled };
  struct Progress {
    Job job;
    Step step;
    int attempt = 0;    // attempts of the failing step so far
    std::string error;  // the last failure
  };
  using Listener = std::function<void(const Progress&)>;

  // The calls the jobs make; the defaults go to the session API.
  struct Ops {
    std::function<int(CWendSock** session)> openSession;
    std::function<void(CWendSock* session)> closeSession;
    std::function<int(std::string* error)> enterFeed;
    std::function<void()> exitTrade;   // waits until the feed has been left
    std::function<void()> clearTrade;  // RdmClearTrade
    std::function<bool()> inFeed;      // the real-time link is up
  };
  // Ops over kova: the session on target's host and port reporting to window/message, the feed
  // entered with the target of CurrentFeedTarget() at the time of each attempt.
  static Ops KovaOps(platform::HWND window, unsigned message);

  ConnectionKeeper(Ops ops, Listener listener, std::chrono::milliseconds interval = std::chrono::seconds(1));
  ~ConnectionKeeper();
  ConnectionKeeper(const ConnectionKeeper&) = delete;
  ConnectionKeeper& operator=(const ConnectionKeeper&) = delete;

  void Start(Job job);
  void Cancel();
  bool Busy() const;
  // The open session, or null.
  CWendSock* session() const;
  // Hands the session over (for the exit order); the keeper forgets it.
  CWendSock* TakeSession();

 private:
  void Run();
  void RunJob(Job job);
  // Repeats fn until it returns 0 or the job is cancelled; true on success.
  bool Repeat(Job job, const std::function<int(std::string*)>& fn);
  bool Cancelled();
  void CloseSession();

  Ops ops_;
  Listener listener_;
  std::chrono::milliseconds interval_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::optional<Job> pending_;
  bool running_ = false;
  bool cancel_ = false;
  bool quit_ = false;
  CWendSock* session_ = nullptr;
  std::thread thread_;
};

}  // namespace pelicart
