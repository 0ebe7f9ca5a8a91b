/*
 * Runs the session API from two threads. Start, on the caller's thread, starts the library, points
 * the process-wide notifier at the queue and launches Run, which alternates between Attempt and
 * waiting on wake_. The mutex guards stop_, lost_, status_ and policy_. The lost-feed callback
 * sets lost_ on the reader thread, and every SetStatus wakes both Run and WaitConnects. Only
 * Attempt and Leave on the keeper thread write session_, and Stop does so only after that thread
 * has joined.
 */
#include "feedlink/feed_keeper.h"

#include <cstring>
#include <string>
#include <utility>

#include "kova/kova.h"
#include "feedlink/directory_files.h"
#include "platform/registry.h"

namespace feedlink {
namespace {

using Clock = ReconnectPolicy::Clock;

// The byte sent as the registration's flag, and its option word: a full-service login.
constexpr unsigned char kLoginType = 'A';
constexpr unsigned char kServiceLevel = 1;
constexpr int kSessionKeepAlive = 50;
// A feed silent this long (seconds) counts as lost; the server sends the time every second.
constexpr int kFeedSilence = 15;

// A result whose top four bits are 0001 counts as the server's refusal: 0x10230000 is refused,
// while 0x20230000 and any small positive code are not.
bool ServerRefused(int rc) { return (static_cast<unsigned>(rc) & 0xF0000000u) == 0x10000000u; }

std::string Describe(const char* step, int rc) {
  char text[512] = {};
  KovaGetErrMessage(text, sizeof text);
  std::string message = std::string(step) + " failed (";
  if (ServerRefused(rc))
    message += "refused by the server, error " + std::to_string((static_cast<unsigned>(rc) >> 16) & 0xFFF);
  else
    message += "error " + std::to_string(rc);
  message += ")";
  if (text[0]) message += ": " + std::string(text);
  return message;
}

// Multicast membership follows the registry; tell it the interface of the server's address
// when it names none, so that a loopback feed is joined on loopback.
void ChooseMulticastInterface(const std::string& host) {
  const char* key = "Software\\Brantel\\Kova\\Net";
  std::string current;
  // An interface already set in the registry is kept. Otherwise only a loopback host writes one,
  // and any other host leaves the registry untouched.
  if (platform::RegQueryString(key, "MulticastInterface", current) && !current.empty()) return;
  if (host == "127.0.0.1" || host == "localhost") platform::RegSetString(key, "MulticastInterface", "127.0.0.1");
}

}  // namespace

const char* PhaseName(Phase phase) {
  switch (phase) {
    case Phase::kStopped: return "stopped";
    case Phase::kConnecting: return "connecting";
    case Phase::kLive: return "live";
    case Phase::kLost: return "feed lost, reconnecting";
    case Phase::kFailed: return "failed";
  }
  return "";
}

FeedKeeper::FeedKeeper(FeedSettings settings, NotifyQueue& queue)
    : settings_(std::move(settings)), queue_(queue), policy_(settings_.interval) {}

FeedKeeper::~FeedKeeper() { Stop(); }

int FeedKeeper::Start() {
  // A second Start while running does nothing and reports success.
  if (started_) return 0;
  const int rc = KovaStartup();
  // On failure the library is cleaned up at once and started_ stays false. A later Stop then does
  // nothing, and the Failed status with its message stays readable.
  if (rc != 0) {
    KovaCleanup();
    SetStatus(Phase::kFailed, Describe("start-up", rc));
    return rc;
  }
  started_ = true;
  // The queue is installed before the notifier is attached, so the library's first message already
  // has a target instead of being dropped by Notifier.
  NotifyQueue::Install(&queue_);
  // This runs on the reader thread for message 3. It only flags the loss and wakes Run, which does
  // the leaving on the keeper thread.
  queue_.OnLinkLost([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    lost_ = true;
    wake_.notify_all();
  });
  KovaAttachZelNotifier(&NotifyQueue::Notifier);
  if (settings_.multicast) ChooseMulticastInterface(settings_.host);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared here so that a Start after a Stop runs the keeper again.
    stop_ = false;
    status_.phase = Phase::kConnecting;
  }
  thread_ = std::thread([this] { Run(); });
  return 0;
}

void FeedKeeper::Stop() {
  if (!started_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    wake_.notify_all();
  }
  // Joining first ensures that no attempt is halfway through login or entering the feed while the
  // calls below take things down.
  if (thread_.joinable()) thread_.join();
  // The order of leaving: notifier, session, feed, login, library.
  KovaDetachZelNotifier();
  if (session_) KovaCloseSession(session_);
  session_ = nullptr;
  KovaExitTrade(nullptr, 0);
  KovaSysLogout();
  KovaCleanup();
  // The callback captures this keeper, so it is cleared before the keeper can be destroyed.
  queue_.OnLinkLost(nullptr);
  NotifyQueue::Uninstall();
  started_ = false;
  std::lock_guard<std::mutex> lock(mutex_);
  // A Failed phase survives Stop, so the caller can still read why the keeper ended.
  if (status_.phase != Phase::kFailed) status_.phase = Phase::kStopped;
}

FeedStatus FeedKeeper::status() {
  std::lock_guard<std::mutex> lock(mutex_);
  FeedStatus s = status_;
  s.attempts = policy_.attempts();
  s.connects = policy_.connects();
  return s;
}

bool FeedKeeper::WaitConnects(int connects, std::chrono::milliseconds deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, deadline, [&] {
    // Stopped also ends the wait. On a keeper never started, the call therefore returns at once,
    // with false unless connects is 0 or less.
    return policy_.connects() >= connects || status_.phase == Phase::kFailed || status_.phase == Phase::kStopped;
  });
  return policy_.connects() >= connects;
}

void FeedKeeper::SetStatus(Phase phase, const std::string& message) {
  status_.phase = phase;
  status_.message = message;
  wake_.notify_all();
}

void FeedKeeper::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    // A loss matters only while live. One flagged during an attempt is cleared by Attempt or after
    // the attempt fails.
    if (lost_ && policy_.state() == ReconnectPolicy::State::kLive) {
      lock.unlock();
      Leave();
      lock.lock();
      lost_ = false;
      // The next attempt comes an interval after the previous one, so a feed that drops right
      // after going live is not entered again at once.
      policy_.Lost(Clock::now());
      SetStatus(Phase::kLost, "the feed was lost; entering it again every second");
      continue;
    }
    const auto now = Clock::now();
    if (policy_.Due(now)) {
      policy_.Attempting(now);
      // This is read after Attempting, while the policy still says Lost or Connecting, so a failed
      // attempt keeps reporting the phase the keeper was in.
      const Phase waiting = policy_.state() == ReconnectPolicy::State::kLost ? Phase::kLost : Phase::kConnecting;
      lock.unlock();
      std::string message;
      bool fatal = false;
      const int rc = Attempt(message, fatal);
      lock.lock();
      if (rc == 0) {
        policy_.Succeeded();
        SetStatus(Phase::kLive, "");
        continue;
      }
      lost_ = false;  // a loss during a failed attempt was handled by it
      policy_.Failed();
      if (fatal || !settings_.retry) {
        SetStatus(Phase::kFailed, message);
        return;
      }
      SetStatus(waiting, message);
      continue;
    }
    // While live, only a stop or a loss wakes the keeper. Otherwise it sleeps until the next
    // attempt is due, and the loop checks Due again, since a wake can come early.
    if (policy_.state() == ReconnectPolicy::State::kLive)
      wake_.wait(lock, [&] { return stop_ || lost_; });
    else
      wake_.wait_until(lock, policy_.NextAttempt(), [&] { return stop_; });
  }
}

int FeedKeeper::Attempt(std::string& message, bool& fatal) {
  const FeedSettings& s = settings_;
  int rc = KovaSysLogin(s.host.c_str(), s.port, s.timeout, s.user.c_str(), s.password.c_str(), nullptr);
  if (rc != 0) {
    message = Describe("login", rc);
    // A refusal ends the keeper even with retry on; any other login failure is retried.
    fatal = ServerRefused(rc);
    return rc;
  }
  {
    // Clears any loss flagged before this feed is entered, so an earlier message 3 cannot make Run
    // leave the feed as soon as it goes live.
    std::lock_guard<std::mutex> lock(mutex_);
    lost_ = false;
  }
  if (s.multicast) {
    rc = KovaEnterTradeEx(s.host.c_str(), s.port, s.timeout, 0, s.user.c_str(), s.password.c_str(), nullptr, nullptr,
                          1, nullptr, 0, 1, s.group.c_str(), s.groupPort);
  } else {
    // The stocks to carry: the given codes, or (no field records) the whole market.
    tagRIVEZ_STKQUOHDR header;
    header.flags[0] = header.flags[1] = header.flags[2] = 1;
    std::vector<tagRIVEZ_STKFIDID> fields(s.codes.size());
    for (size_t i = 0; i < s.codes.size(); ++i) {
      // At most one byte less than the field is copied, so a longer code is cut short.
      std::strncpy(fields[i].code, s.codes[i].c_str(), sizeof fields[i].code - 1);
      fields[i].selector = 0xFFFFFFFFu;
    }
    header.count1 = static_cast<uint16_t>(fields.size());
    if (fields.empty()) header.word16 = 0x40000000u;
    rc = KovaEnterTrade(s.host.c_str(), s.port, s.timeout, 0, s.user.c_str(), s.password.c_str(), &header,
                        fields.empty() ? nullptr : fields.data(), kLoginType, kServiceLevel, nullptr, 0);
  }
  if (rc != 0) {
    message = Describe("entering the feed", rc);
    // Only the feed is left here; the login stays, and the next attempt calls KovaSysLogin again.
    KovaExitTrade(nullptr, 0);
    return rc;
  }
  KovaSetTimeout(kFeedSilence);
  rc = KovaOpenSession(s.host.c_str(), s.port, s.timeout, kSessionKeepAlive, nullptr, 0, &session_);
  if (rc != 0) {
    // Reset so that Leave and Stop never close a handle the failed call may have written.
    session_ = nullptr;
    message = Describe("opening a session", rc);
    Leave();
    return rc;
  }
  std::string file;
  // A failed download is handled like any other failed attempt: the feed is left and entered again
  // later.
  rc = RefreshDirectoryFiles(session_, &file);
  if (rc != 0) {
    message = Describe(("downloading " + file).c_str(), rc);
    Leave();
    return rc;
  }
  return 0;
}

void FeedKeeper::Leave() {
  if (session_) KovaCloseSession(session_);
  session_ = nullptr;
  // Leaves the feed but not the login, which only Stop ends.
  KovaExitTrade(nullptr, 0);
}

}  // namespace feedlink
