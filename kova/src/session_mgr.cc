/*
 * Keeps the open sessions in a map from raw handle to shared owner, guarded by mapLock_, and runs
 * a thread that does keep-alive passes between thread messages. Add, Find, Close, CloseAll and
 * Count all take the lock. KeepAlivePass copies the owners under the lock and calls checkAlive
 * outside it. When the thread's loop ends it closes every session, and the destructor calls Quit
 * and Join before a final CloseAll for whatever remains.
 */
#include "session_mgr.h"

#include <netinet/in.h>
#include <netinet/tcp.h>

#include <chrono>
#include <utility>

namespace kova {

void CloseQuietly(CWinSock& sock) {
  try {
    if (sock.IsValidSocket()) sock.Close();
  } catch (const CWinSockException&) {
  }
}

void SendAtOnce(CWinSock& sock) {
  int on = 1;
  sock.SetSockopt(IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

CSessionMgr::CSessionMgr() { map_.reserve(10); }

// Quit and Join come first so that no keep-alive pass runs while CloseAll empties the map.
CSessionMgr::~CSessionMgr() {
  Quit();
  Join();
  CloseAll();
}

void CSessionMgr::Add(std::shared_ptr<CWendSock> session) {
  platform::CSingleLock lock(mapLock_);
  CWendSock* key = session.get();
  // The raw pointer is the key, so adding a session object that is already present replaces its
  // entry instead of adding a second one.
  map_[key] = std::move(session);
}

std::shared_ptr<CWendSock> CSessionMgr::Find(CWendSock* handle) {
  if (!handle) return nullptr;
  platform::CSingleLock lock(mapLock_);
  auto it = map_.find(handle);
  return it == map_.end() ? nullptr : it->second;
}

bool CSessionMgr::Close(CWendSock* handle) {
  std::shared_ptr<CWendSock> session;
  {
    platform::CSingleLock lock(mapLock_);
    auto it = map_.find(handle);
    if (it == map_.end()) return false;
    session = std::move(it->second);
    map_.erase(it);
    // The socket is closed while the lock is still held, and `session` keeps the object alive
    // until this function returns; a caller holding its own shared pointer keeps it longer.
    CloseQuietly(*session);
  }
  return true;  // the object goes when its last user lets go of it
}

void CSessionMgr::CloseAll() {
  std::unordered_map<CWendSock*, std::shared_ptr<CWendSock>> all;
  {
    platform::CSingleLock lock(mapLock_);
    all.swap(map_);
    for (auto& entry : all) CloseQuietly(*entry.second);
  }
}

size_t CSessionMgr::Count() {
  platform::CSingleLock lock(mapLock_);
  return map_.size();
}

void CSessionMgr::KeepAlivePass() {
  std::vector<std::shared_ptr<CWendSock>> sessions;
  {
    platform::CSingleLock lock(mapLock_);
    sessions.reserve(map_.size());
    for (auto& entry : map_) sessions.push_back(entry.second);
  }
  for (auto& session : sessions)
    if (session->IsValidSocket()) session->checkAlive();
}

int CSessionMgr::Run() {
  using Clock = std::chrono::steady_clock;
  // The loop runs against a deadline rather than a fixed sleep, so a stream of thread messages
  // cannot hold back a pass.
  auto next = Clock::now() + std::chrono::milliseconds(kKeepAlivePassMs);
  for (;;) {
    auto now = Clock::now();
    if (now >= next) {
      KeepAlivePass();
      next = Clock::now() + std::chrono::milliseconds(kKeepAlivePassMs);
      // Going round again recomputes `now`, so the new deadline is measured from when the pass
      // finished.
      continue;
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    platform::ThreadMessage msg;
    // The extra millisecond keeps the wait from ending just short of the deadline after truncation
    // to whole milliseconds, which would cost a spin with a zero wait; a timeout simply loops back
    // to the deadline check.
    if (!GetThreadMessage(msg, static_cast<uint32_t>(wait) + 1)) continue;
    if (msg.message == platform::WM_QUIT) break;
    OnThreadMessage(msg);
  }
  CloseAll();
  return 0;
}

}  // namespace kova
