// Request connections (sessions) and the connection test.
#include <memory>
#include <new>

#include "errors.h"
#include "kova/kova.h"
#include "resolver.h"
#include "state.h"

using kova::S;
using kova::State;

extern "C" {

int KovaOpenSession(const char* host, int port, int timeout, int keepAlive, platform::HWND window, unsigned message,
                    CWendSock** session) {
  State& s = S();
  if (!kova::AccessGranted()) return KOVA_ERR_NO_ACCESS;
  if (!s.inTrade.load()) return KOVA_ERR_NOT_IN_TRADE;
  if (!session || !host) return static_cast<int>(nyx::kErrBadArgument);
  auto manager = kova::Manager();
  if (!manager) return KOVA_ERR_NOT_IN_TRADE;
  // nothrow new, so a failed allocation returns an error code instead of throwing across the C
  // interface.
  std::shared_ptr<CWendSock> conn(new (std::nothrow) CWendSock);
  if (!conn) return static_cast<int>(nyx::kErrOutOfMemory);
  // TCP_NODELAY is set before Connect, so it applies from the first request. A failure at any step
  // closes the socket, and the result of RecordAt for the host and port is returned.
  try {
    conn->Create(SOCK_STREAM);
    kova::SendAtOnce(*conn);
    conn->Connect(host, static_cast<uint16_t>(port));
  } catch (const CWinSockException& e) {
    kova::CloseQuietly(*conn);
    return kova::RecordAt(e.GetErrorNo(), host, port);
  }
  // The session's settings are applied only after a successful connect. The raw pointer is handed
  // out as the handle before the manager takes ownership; after the move, `conn` no longer owns
  // the session.
  conn->initLastTime();
  conn->SetTimeout(timeout);
  conn->SetKeepAlive(keepAlive);
  conn->LinkToTranPktResolver(&kova::Resolve);
  conn->SetDestMessage(message);
  conn->SetDestWindow(window);
  *session = conn.get();
  manager->Add(std::move(conn));
  return 0;
}

int KovaCloseSession(CWendSock* session) {
  auto manager = kova::Manager();
  if (manager) manager->Close(session);
  // Returns 1 whether or not the handle was open or a manager exists.
  return 1;
}

int KovaGetSessionPeerAddr(CWendSock* session, char* text, int size) {
  if (!text || size <= 0) return 0;
  auto conn = kova::FindSession(session);
  if (!conn) return 0;
  // The result of GetPeerAddr plus one. A bad buffer or an unknown session gives 0, so any found
  // session yields a non-zero result.
  return conn->GetPeerAddr(text, static_cast<unsigned long>(size)) + 1;
}

int KovaTryToConnect(const char* host, int port) {
  if (!host) return static_cast<int>(nyx::kErrBadArgument);
  // Only tests whether a connection can be made: it connects, closes at once and returns 0, or
  // returns the socket error number after closing.
  CSyncSock sock;
  try {
    sock.Create(SOCK_STREAM);
    sock.Connect(host, static_cast<uint16_t>(port));
    sock.Close();
  } catch (const CWinSockException& e) {
    kova::CloseQuietly(sock);
    return static_cast<int>(e.GetErrorNo());
  }
  return 0;
}

}  // extern "C"
