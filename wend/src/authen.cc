// WENDAuthenSrv: the authenticator that the security manager calls at login.
#include "wend/wend_sock.h"

#include "rivez/services.h"

extern "C" int WENDAuthenSrv(const char* host, int port, int timeout, const char* user, const char* password) {
  if (!host || port < 0 || port > 0xFFFF) return static_cast<int>(rivez::kErrBadArgument);
  CWendSock s;
  s.SetTimeout(timeout);
  try {
    s.Create(SOCK_STREAM);
    s.Connect(host, static_cast<uint16_t>(port));
    int status = s.AuthenSrv(user, password);
    s.Close();
    return status;
  } catch (const CWinSockException& e) {
    if (s.IsValidSocket()) {
      try {
        s.Close();
      } catch (const CWinSockException&) {
      }
    }
    return static_cast<int>(e.GetErrorNo());
  }
}
