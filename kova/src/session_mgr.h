// CSessionMgr: the open sessions (request connections) and their keep-alive. Its thread runs a
// keep-alive pass every 500 ms (checkAlive on each open session) and, when it quits, closes and
// deletes every session.
//
// The map holds shared ownership: a call running on a session keeps it alive even when another
// thread closes the session meanwhile (the close wakes the call, which then fails). The pass
// takes a snapshot under the map lock and talks to the sessions outside it, so a session busy with
// a long request delays neither the look-ups nor the keep-alive of the others.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/critical_section.h"
#include "platform/thread.h"
#include "wend/wend_sock.h"

namespace kova {
inline constexpr unsigned kKeepAlivePassMs = 500;

class CSessionMgr : public platform::CWinThread {
 public:
  CSessionMgr();
  ~CSessionMgr() override;

  void Add(std::shared_ptr<CWendSock> session);
  std::shared_ptr<CWendSock> Find(CWendSock* handle);
  // Removes the session and closes its socket; false for an unknown handle.
  bool Close(CWendSock* handle);
  // Closes and forgets every session.
  void CloseAll();
  size_t Count();

 protected:
  int Run() override;

 private:
  void KeepAlivePass();

  platform::CCriticalSection mapLock_;
  std::unordered_map<CWendSock*, std::shared_ptr<CWendSock>> map_;
};

// Closes a connection's socket when it has one; failures are ignored.
void CloseQuietly(CWinSock& sock);
// Sends small writes at once (TCP_NODELAY): a request goes out as a header and a payload, and
// waiting for the first one's acknowledgement would cost every exchange a delayed-ACK pause.
void SendAtOnce(CWinSock& sock);
}  // namespace kova
