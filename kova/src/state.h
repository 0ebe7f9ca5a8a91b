// The process-wide state of the session API, created when the library is loaded.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/critical_section.h"
#include "platform/event.h"
#include "rt_sock.h"
#include "rt_thread.h"
#include "sentra/secur_mgr.h"
#include "session_mgr.h"

namespace kova {
inline constexpr size_t kTextSize = 260;

struct State {
  State();
  ~State();

  KovaRtSock rt;     // the feed
  CSecurMgr secur;   // asks the server (service 1001) when the caller names no authenticator

  // The session manager: replaced by a fresh one at each start-up (a thread runs only once).
  std::mutex managerMutex;
  std::shared_ptr<CSessionMgr> manager;

  // The reader thread; it deletes itself when it ends, clearing the pointer under readerMutex and
  // then setting readerEnded.
  std::mutex readerMutex;
  CKovaRTThread* reader = nullptr;
  std::shared_ptr<platform::CEvent> readerEnded;

  std::atomic<int> inTrade{0};
  std::atomic<bool> entering{false};  // one KovaEnterTrade at a time
  std::atomic<bool> started{false};
  std::unique_ptr<platform::CEvent> startupEvent;

  std::mutex settingsMutex;
  char host[kTextSize] = {};
  uint16_t port = 0;
  int timeout = 0;

  platform::CCriticalSection errorLock;
  char lastError[kTextSize] = {};
};

State& S();

// The current session manager (null before the first start-up).
std::shared_ptr<CSessionMgr> Manager();
// The open session behind a handle, kept alive for the caller's use even if it is closed meanwhile.
std::shared_ptr<CWendSock> FindSession(CWendSock* handle);
bool AccessGranted();
// KovaCleanup on the given state (also run when the library is unloaded without it).
int Cleanup(State& s);
// KovaExitTrade on the given state.
int ExitTrade(State& s, void (*done)(), unsigned noWait);
}  // namespace kova
