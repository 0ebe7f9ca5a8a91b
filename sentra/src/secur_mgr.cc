#include "sentra/secur_mgr.h"

CSecurMgr::CSecurMgr(SECUAUTHENFN defaultAuthenticator) : default_(defaultAuthenticator) {}

CSecurMgr::~CSecurMgr() = default;

unsigned long CSecurMgr::SecuLogin(const char* host, uint16_t port, int timeout, const char* user,
                                   const char* password, SECUAUTHENFN authenticator) {
  SECUAUTHENFN check = authenticator;
  if (!check) {
    platform::CSingleLock lock(lock_);
    check = default_;
  }
  if (!check) return kErrNoAuthenticator;
  // The check talks to a server: it runs outside the lock so that readers of the token are not
  // held up by a slow login.
  int result = check(host, port, timeout, user, password);
  if (result != 0) return static_cast<unsigned long>(static_cast<unsigned int>(result));
  platform::CSingleLock lock(lock_);
  token_ = 0;
  return 0;
}

uint32_t CSecurMgr::GetToken() {
  platform::CSingleLock lock(lock_);
  return token_;
}

void CSecurMgr::ResetToken() {
  platform::CSingleLock lock(lock_);
  token_ = kNoAccess;
}

void CSecurMgr::SetDefaultAuthenticator(SECUAUTHENFN authenticator) {
  platform::CSingleLock lock(lock_);
  default_ = authenticator;
}
