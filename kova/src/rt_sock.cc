/*
 * Implements Interrupt, which shuts an open socket for reading under its lock.
 */
#include "rt_sock.h"

#include <sys/socket.h>

namespace kova {
void KovaRtSock::Interrupt() {
  platform::CSingleLock lock(lock_);
  SOCKET s = socket_.load();
  if (s != INVALID_SOCKET) ::shutdown(s, SHUT_RD);
}
}  // namespace kova
