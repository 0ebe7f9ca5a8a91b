// CSyncSock: blocking stream and datagram transfer with a per-call time-out in whole seconds
// (0 = wait without limit). Each transfer first waits until the socket is ready (outside the
// lock, so another thread may close the socket meanwhile and wake the waiter), then makes one
// transfer call under the lock. A wait that elapses throws 258. Sends never raise SIGPIPE.
#pragma once
#include "nyx/win_sock.h"

class NYX_EXPORT CSyncSock : public CWinSock {
 public:
  CSyncSock();  // version 0x0101
  ~CSyncSock() override;

  int Connect(const sockaddr_in* address);  // blocking, no time-out of its own
  int Connect(const char* host, uint16_t port);
  // Accepts one connection into client (which must not hold a socket: 1247).
  int Accept(CSyncSock& client);

  // One transfer each; the count transferred (Receive: 0 when the peer closed).
  int Send(const char* data, int length, int timeout);
  int Receive(char* buffer, int size, int timeout);
  int SendDatagram(const char* data, int length, const sockaddr_in* to, int timeout);
  // A datagram longer than size is a failure (EMSGSIZE), as the system reports a truncated one.
  int ReceiveDatagram(char* buffer, int size, sockaddr_in* from, int timeout);

  // Loop the single transfers until every byte has gone; each pass has the full time-out. A peer
  // that closes before the end makes Read throw ECONNRESET. A length of 0 returns 0 at once.
  int Read(char* buffer, int length, int timeout);
  int Write(const char* data, int length, int timeout);

 protected:
  // Waits until the socket is readable (or writable); throws 258 when the wait elapses.
  void WaitReady(bool forWrite, int timeout);
};
