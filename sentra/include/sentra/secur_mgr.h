// CSecurMgr: the security manager of the session API. It holds the access token: non-zero while
// no login has succeeded, 0 once access is granted. SecuLogin asks an authenticator (a function
// with the shape of the protocol client's service login) and grants access only when it answers
// 0. A login with a null authenticator uses the default one the owner gave at construction; with
// neither, the login is refused (87), so access is never granted without a check.
// The token is read and changed under the manager's own lock; every member is thread-safe.
#pragma once
#include <cstdint>

#include "platform/critical_section.h"
#include "rivez/results.h"
#include "sentra/authenticator.h"
#include "sentra/export.h"


class SENTRA_EXPORT CSecurMgr {
 public:
  // The token value while access is not granted.
  static constexpr uint32_t kNoAccess = 0xFFFFFFFFu;
  // Result of a login that had no authenticator to ask.
  static constexpr unsigned long kErrNoAuthenticator = rivez::kErrBadArgument;

  explicit CSecurMgr(SECUAUTHENFN defaultAuthenticator = nullptr);
  virtual ~CSecurMgr();
  CSecurMgr(const CSecurMgr&) = delete;
  CSecurMgr& operator=(const CSecurMgr&) = delete;

  // Asks the authenticator (or the default one when null). On 0 the token becomes 0 and 0 is
  // returned; otherwise the token is left as it was and the authenticator's result returned.
  unsigned long SecuLogin(const char* host, uint16_t port, int timeout, const char* user,
                          const char* password, SECUAUTHENFN authenticator);
  uint32_t GetToken();
  // Withdraws access: the token becomes non-zero again.
  void ResetToken();
  void SetDefaultAuthenticator(SECUAUTHENFN authenticator);

 private:
  platform::CCriticalSection lock_;
  uint32_t token_ = kNoAccess;
  SECUAUTHENFN default_ = nullptr;
};
