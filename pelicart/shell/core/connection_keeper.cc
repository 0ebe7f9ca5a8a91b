/*
 * Runs the connection jobs on one worker thread that the constructor starts. Start and Cancel can
 * be called from any thread: under the mutex they leave a pending job or raise the cancel flag,
 * and then wake the worker. The worker takes the pending job, clears the flag and runs the job
 * with the lock released. A Start or Cancel during a job therefore ends that job at its next check
 * or wait inside Repeat. The session pointer is shared state under the same mutex. The listener is
 * always called on the worker thread with the lock free.
 */
#include "shell/core/connection_keeper.h"

#include "kova/kova.h"
#include "quarry/quote_store.h"

namespace pelicart {

// Keep-alive period of the frame's session (seconds), as the session API expects it.
constexpr int kSessionKeepAlive = 50;

// Each lambda calls CurrentFeedTarget when it runs, not when the ops are built, so a change of
// user or server takes effect at the next retry. Feed entry passes no report window (null, 0).
ConnectionKeeper::Ops ConnectionKeeper::KovaOps(platform::HWND window, unsigned message) {
  Ops ops;
  ops.openSession = [window, message](CWendSock** session) {
    const FeedTarget t = CurrentFeedTarget();
    return KovaOpenSession(t.host.c_str(), t.port, t.timeout, kSessionKeepAlive, window, message, session);
  };
  ops.closeSession = [](CWendSock* session) { KovaCloseSession(session); };
  ops.enterFeed = [](std::string* error) { return EnterFeed(CurrentFeedTarget(), nullptr, 0, error); };
  ops.exitTrade = [] { KovaExitTrade(nullptr, 0); };
  ops.clearTrade = [] { RdmClearTrade(); };
  ops.inFeed = [] { return KovaIsOnConnection() != 0; };
  return ops;
}

ConnectionKeeper::ConnectionKeeper(Ops ops, Listener listener, std::chrono::milliseconds interval)
    : ops_(std::move(ops)), listener_(std::move(listener)), interval_(interval) {
  // The thread starts in the body, after every member is initialised, because Run reads them at
  // once.
  thread_ = std::thread([this] { Run(); });
}

ConnectionKeeper::~ConnectionKeeper() {
  {
    std::lock_guard<std::mutex> lock(m_);
    // Raising cancel_ wakes a Repeat wait at once, and dropping pending_ keeps a queued job from
    // starting. The join still waits for any kova call already in progress. The session stays open
    // for the owner.
    quit_ = cancel_ = true;
    pending_.reset();
  }
  cv_.notify_all();
  thread_.join();
}

void ConnectionKeeper::Start(Job job) {
  std::lock_guard<std::mutex> lock(m_);
  pending_ = job;
  // Only one job is queued: a second Start before the worker wakes replaces the first. When idle,
  // cancel_ becomes false; when a job runs, it is told to stop, and the worker picks up the new
  // job after it ends.
  cancel_ = running_;  // the running job gives way
  cv_.notify_all();
}

void ConnectionKeeper::Cancel() {
  std::lock_guard<std::mutex> lock(m_);
  pending_.reset();
  cancel_ = true;
  cv_.notify_all();
}

bool ConnectionKeeper::Busy() const {
  std::lock_guard<std::mutex> lock(m_);
  return running_ || pending_.has_value();
}

CWendSock* ConnectionKeeper::session() const {
  std::lock_guard<std::mutex> lock(m_);
  return session_;
}

CWendSock* ConnectionKeeper::TakeSession() {
  std::lock_guard<std::mutex> lock(m_);
  CWendSock* s = session_;
  session_ = nullptr;
  return s;
}

bool ConnectionKeeper::Cancelled() {
  std::lock_guard<std::mutex> lock(m_);
  return cancel_;
}

// The pointer is cleared under the lock, and the slow close runs outside it, so session() callers
// never block on the network.
void ConnectionKeeper::CloseSession() {
  CWendSock* s = TakeSession();
  if (s) ops_.closeSession(s);
}

void ConnectionKeeper::Run() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    cv_.wait(lock, [&] { return quit_ || pending_.has_value(); });
    if (quit_) return;
    Job job = *pending_;
    pending_.reset();
    // The flag is cleared here so that a cancel aimed at the previous job does not abort this one.
    cancel_ = false;
    running_ = true;
    lock.unlock();
    RunJob(job);
    lock.lock();
    running_ = false;
  }
}

// Cancel is checked before every attempt, including the first. Only failures are reported: if fn
// fails twice and then succeeds, the listener hears attempts 1 and 2. wait_for returns true when
// cancel_ is raised within the interval, ending the job early.
bool ConnectionKeeper::Repeat(Job job, const std::function<int(std::string*)>& fn) {
  int attempt = 0;
  for (;;) {
    if (Cancelled()) return false;
    std::string error;
    if (fn(&error) == 0) return true;
    ++attempt;
    listener_(Progress{job, Step::kAttemptFailed, attempt, error});
    std::unique_lock<std::mutex> lock(m_);
    if (cv_.wait_for(lock, interval_, [&] { return cancel_; })) return false;
  }
}

void ConnectionKeeper::RunJob(Job job) {
  auto openSession = [this](std::string* error) {
    CWendSock* s = nullptr;
    // The session is stored only when the open succeeded, so a failed attempt never replaces the
    // pointer.
    int rc = ops_.openSession(&s);
    if (rc == 0) {
      std::lock_guard<std::mutex> lock(m_);
      session_ = s;
    } else if (error) {
      *error = "BServerOpenSession (" + std::to_string(rc) + ")";
    }
    return rc;
  };
  bool ok = true;
  switch (job) {
    case Job::kOpenSession:
      ok = Repeat(job, openSession);
      break;
    case Job::kReopenSession:
      CloseSession();
      ok = Repeat(job, openSession);
      break;
    case Job::kLostFeed:
      CloseSession();
      ops_.exitTrade();
      ops_.clearTrade();
      // The session is opened again only after the feed has been entered.
      ok = Repeat(job, ops_.enterFeed);
      if (ok) ok = Repeat(job, openSession);
      break;
    case Job::kReenterFeed:
      // If the login's download already entered the feed, that step is skipped and only the
      // session is renewed.
      if (!ops_.inFeed()) {
        ops_.clearTrade();
        ok = Repeat(job, ops_.enterFeed);
      }
      if (ok) {
        CloseSession();
        ok = Repeat(job, openSession);
      }
      break;
    case Job::kLeaveFeed:
      CloseSession();
      ops_.exitTrade();
      break;
  }
  // Repeat returns false only on cancel, so ok false means kCancelled. kLeaveFeed has no Repeat
  // and always ends as kDone.
  listener_(Progress{job, ok ? Step::kDone : Step::kCancelled, 0, {}});
}

}  // namespace pelicart
