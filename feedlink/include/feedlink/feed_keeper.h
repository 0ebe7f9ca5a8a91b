// FeedKeeper: keeps a user interface in the real-time feed through the session API (kova).
//
// Start runs KovaStartup and attaches the notifier (the queue's); a keeper thread then logs in,
// enters the feed (TCP, registering the requested codes or the whole market, or the multicast
// group), opens a session and refreshes the directory files. A lost feed (message 3) wakes the
// keeper, which leaves the feed and the session and enters again once a second until the server
// answers; entering again registers again, so the feed carries the same stocks as before.
// With `retry` off, the first failed attempt ends the keeper (Failed) instead. A login the server
// refuses always ends it: trying again cannot help.
//
// Stop ends the keeper and leaves in the order detach notifier, close the session,
// KovaExitTrade, KovaSysLogout, KovaCleanup. The session API is process-wide: one keeper at a
// time.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "feedlink/notify_queue.h"
#include "feedlink/reconnect.h"

class CWendSock;

namespace feedlink {

struct FeedSettings {
  std::string host = "127.0.0.1";
  int port = 7400;
  std::string user = "demo";
  std::string password = "demo";
  bool multicast = false;
  std::string group;
  int groupPort = 0;
  std::vector<std::string> codes;  // empty: the whole market
  int timeout = 5;                 // seconds, for connecting and for each request
  bool retry = true;
  std::chrono::milliseconds interval{1000};  // between attempts
};

enum class Phase { kStopped, kConnecting, kLive, kLost, kFailed };
const char* PhaseName(Phase phase);

struct FeedStatus {
  Phase phase = Phase::kStopped;
  int attempts = 0;   // attempts since the feed was last live
  int connects = 0;   // times the feed went live
  std::string message;  // the last failure, or what the keeper is doing
};

class FeedKeeper {
 public:
  FeedKeeper(FeedSettings settings, NotifyQueue& queue);
  ~FeedKeeper();
  FeedKeeper(const FeedKeeper&) = delete;
  FeedKeeper& operator=(const FeedKeeper&) = delete;

  // 0, or KovaStartup's error.
  int Start();
  void Stop();
  FeedStatus status();
  // Waits until the feed has gone live `connects` times in all, or the keeper failed, or the
  // deadline passed; true in the first case.
  bool WaitConnects(int connects, std::chrono::milliseconds deadline);

 private:
  void Run();
  // One attempt: login, enter, session, directory files. 0 or the failing result.
  int Attempt(std::string& message, bool& fatal);
  void Leave();
  void SetStatus(Phase phase, const std::string& message);

  FeedSettings settings_;
  NotifyQueue& queue_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool lost_ = false;
  bool started_ = false;
  ReconnectPolicy policy_;
  FeedStatus status_;
  CWendSock* session_ = nullptr;  // used by the keeper thread only, and by Stop after joining it
};

}  // namespace feedlink
