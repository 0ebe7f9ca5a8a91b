// Start-up, clean-up, login and logout.
#include <cstring>

#include "errors.h"
#include "kova/kova.h"
#include "state.h"

namespace kova {

// Order matters: trading is marked off and the start-up event dropped, the feed is left, the
// session manager is stopped and its connections closed, and the feed socket is closed before the
// runtime shuts down. Only a shutdown exception gives a nonzero result.
int Cleanup(State& s) {
  s.inTrade.store(0);
  s.startupEvent.reset();
  // Leave the feed first, waiting for the reader, so that no thread outlives the state.
  ExitTrade(s, nullptr, 0);

  // The manager is copied out under managerMutex and used after the lock is released, so Join
  // never waits while holding it.
  std::shared_ptr<CSessionMgr> manager;
  {
    std::lock_guard<std::mutex> lock(s.managerMutex);
    manager = s.manager;
  }
  if (manager) {
    manager->Quit();
    manager->Join();
    manager->CloseAll();  // also when its thread never ran
  }
  CloseQuietly(s.rt);
  s.started.store(false);
  try {
    s.rt.Shutdown();
  } catch (const CWinSockException& e) {
    return Record(e);
  }
  return 0;
}

}  // namespace kova

using kova::S;
using kova::State;

extern "C" {

int KovaStartup() {
  State& s = S();
  s.inTrade.store(0);
  s.startupEvent = std::make_unique<platform::CEvent>(false);
  {
    std::lock_guard<std::mutex> lock(s.managerMutex);
    // A thread runs once: after a clean-up the next start-up needs a fresh manager.
    if (!s.manager || !s.manager->IsRunning()) {
      // A stopped manager's connections are closed before it is replaced. If thread creation
      // fails, the new manager stays without a thread and the call reports out of memory.
      if (s.manager) s.manager->CloseAll();
      s.manager = std::make_shared<kova::CSessionMgr>();
      if (!s.manager->CreateThread()) return kova::RecordNumber(static_cast<int>(nyx::kErrOutOfMemory));
    }
  }
  try {
    s.rt.Startup();
  } catch (const CWinSockException& e) {
    return kova::Record(e);
  }
  s.started.store(true);
  return 0;
}

int KovaCleanup() { return kova::Cleanup(S()); }

int KovaSysLogin(const char* host, int port, int timeout, const char* user, const char* password,
                 SECUAUTHENFN authenticator) {
  State& s = S();
  int result = 0;
  // SecuLogin runs only when GetToken is nonzero; otherwise result stays 0. Any refusal left from
  // an earlier attempt is taken and dropped first, so the one read afterwards belongs to this
  // login.
  if (s.secur.GetToken() != 0) {
    kova::TakeLoginRefusal();
    result = static_cast<int>(
        s.secur.SecuLogin(host, static_cast<uint16_t>(port), timeout, user, password, authenticator));
  }
  // The connect settings are stored whether a login ran, succeeded or failed.
  KovaSetConnectHost(host);
  KovaSetConnectPort(port);
  KovaSetConnectTimeout(timeout);
  if (result != 0) {
    // The server's own words when it refused; otherwise what stopped the login on the way.
    std::string refusal = kova::TakeLoginRefusal();
    kova::SetErrorText(refusal.empty() ? kova::Explain(static_cast<unsigned>(result), host, port) : refusal);
  }
  return result;
}

int KovaSysLogout() {
  State& s = S();
  // Acts only when GetToken is zero: it resets the token and leaves the feed. It returns 0 either
  // way.
  if (s.secur.GetToken() == 0) {
    s.secur.ResetToken();
    KovaExitTrade(nullptr, 1);
  }
  return 0;
}

char* KovaGetConnectHost(char* text) {
  if (!text) return text;
  State& s = S();
  std::lock_guard<std::mutex> lock(s.settingsMutex);
  // No size is passed in, so the caller must supply kTextSize bytes, which is enough for any host
  // KovaSetConnectHost stores.
  std::memcpy(text, s.host, std::strlen(s.host) + 1);
  return text;
}

const char* KovaSetConnectHost(const char* host) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.settingsMutex);
  // Longer names are cut to kTextSize - 1 characters; a null or empty host clears the stored one.
  size_t n = host ? strnlen(host, kova::kTextSize - 1) : 0;
  if (n) std::memcpy(s.host, host, n);
  s.host[n] = '\0';
  return s.host;
}

short KovaGetConnectPort() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.settingsMutex);
  return static_cast<short>(s.port);
}

short KovaSetConnectPort(int port) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.settingsMutex);
  // The port is kept in 16 bits and returned as short, so a port above 32767 reads back negative:
  // 40000 reads as -25536.
  s.port = static_cast<uint16_t>(port);
  return static_cast<short>(s.port);
}

int KovaGetConnectTimeout() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.settingsMutex);
  return s.timeout;
}

int KovaSetConnectTimeout(int seconds) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.settingsMutex);
  s.timeout = seconds;
  return s.timeout;
}

void KovaFreeMem(void* block) { std::free(block); }

}  // extern "C"
