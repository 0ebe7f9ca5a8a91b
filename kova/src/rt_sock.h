// The feed connection: a CWendSock that can wake its reader.
#pragma once
#include "wend/wend_sock.h"

namespace kova {
class KovaRtSock : public CWendSock {
 public:
  // Shuts the socket for reading (when one is open), so a read waiting on it returns at once;
  // sending still works, so the close frame can follow. Runs under the socket's lock, so it never
  // touches a descriptor that Close has released.
  void Interrupt();
};
}  // namespace kova
