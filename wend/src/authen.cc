// WENDAuthenSrv: the authenticator that the security manager calls at login.
#include "rivez/services.h"
#include "wend/wend_sock.h"

extern "C" int WENDAuthenSrvEx(const char* host, int port, int timeout, const char* user, const char* password,
                               int* fromServer) {
  // The flag is cleared first, so every early return (a bad argument or a socket failure) reports
  // a result of the client's own.
  if (fromServer) *fromServer = 0;
  // The port has to fit 16 bits: for example, port 70000 returns kErrBadArgument before any socket
  // is created.
  if (!host || port < 0 || port > 0xFFFF) return static_cast<int>(rivez::kErrBadArgument);
  CWendSock s;
  s.SetTimeout(timeout);
  try {
    s.Create(SOCK_STREAM);
    s.Connect(host, static_cast<uint16_t>(port));
    int status = s.AuthenSrv(user, password);
    s.Close();
    // AuthenSrv's own refusals (no user, no password) never reached the server.
    if (fromServer) *fromServer = status != 0 && status != static_cast<int>(rivez::kErrNoUser) &&
                                  status != static_cast<int>(rivez::kErrNoPassword);
    return status;
  } catch (const CWinSockException& e) {
    // A failure during the attempt still closes an open socket. A second failure from Close is
    // swallowed so that the first error number is the one returned.
    if (s.IsValidSocket()) {
      try {
        s.Close();
      } catch (const CWinSockException&) {
      }
    }
    return static_cast<int>(e.GetErrorNo());
  }
}

extern "C" int WENDAuthenSrv(const char* host, int port, int timeout, const char* user, const char* password) {
  return WENDAuthenSrvEx(host, port, timeout, user, password, nullptr);
}
