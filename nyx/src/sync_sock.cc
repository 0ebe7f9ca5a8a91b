/*
 * Blocking TCP and UDP transfers over the descriptor that CWinSock holds. Each call returns a
 * count or 0, or records the error through Fail, which throws CWinSockException. Send, Receive and
 * the datagram calls first wait for readiness in WaitReady without holding lock_. They then take
 * the lock and reload socket_, so a Close on another thread between the wait and the transfer
 * shows up as EBADF. Read and Write repeat Receive and Send until the whole length has moved, and
 * every system call is restarted on EINTR.
 */
#include "nyx/sync_sock.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

CSyncSock::CSyncSock() : CWinSock(0x0101) {}

CSyncSock::~CSyncSock() = default;

int CSyncSock::Connect(const sockaddr_in* address) {
  // A null address throws the bad-argument code (87) before any system call.
  if (!address) Fail(nyx::kErrBadArgument);
  SOCKET s = socket_.load();
  if (::connect(s, reinterpret_cast<const sockaddr*>(address), sizeof *address) != 0) {
    // Any failure other than an interrupted call is thrown at once, with errno as the error
    // number.
    if (errno != EINTR) Fail(static_cast<unsigned>(errno));
    // Interrupted: the connection goes on in the background; wait for its outcome.
    pollfd p{s, POLLOUT, 0};
    // A timeout of -1 lets poll wait without limit, and an interrupted poll is simply started
    // again.
    while (::poll(&p, 1, -1) < 0)
      if (errno != EINTR) Fail(static_cast<unsigned>(errno));
    int error = 0;
    socklen_t len = sizeof error;
    // Writability alone does not tell whether the connection succeeded; SO_ERROR holds the
    // outcome, for example ECONNREFUSED when nobody listens on the port.
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0) Fail(static_cast<unsigned>(errno));
    if (error != 0) Fail(static_cast<unsigned>(error));
  }
  Succeed();
  return 0;
}

int CSyncSock::Connect(const char* host, uint16_t port) {
  if (!host) Fail(nyx::kErrBadArgument);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  // The port goes to network byte order through htons, so port 8080 (0x1F90) is stored as the
  // bytes 0x1F, 0x90.
  a.sin_addr.s_addr = Resolve(host);
  return Connect(&a);
}

int CSyncSock::Accept(CSyncSock& client) {
  SOCKET s;
  // SOCK_CLOEXEC keeps the accepted descriptor from being inherited by programs started with exec.
  do s = ::accept4(socket_.load(), nullptr, nullptr, SOCK_CLOEXEC);
  while (s < 0 && errno == EINTR);
  if (s < 0) Fail(static_cast<unsigned>(errno));
  try {
    // Adopt closes s and throws when client already holds a socket; the catch passes the number on
    // through this object's Fail, so the listener's last error records it too.
    client.Adopt(s);
  } catch (const CWinSockException& e) {
    Fail(e.GetErrorNo());
  }
  Succeed();
  return 0;
}

void CSyncSock::WaitReady(bool forWrite, int timeout) {
  using Clock = std::chrono::steady_clock;
  // A timeout of 0 or less waits without limit. A positive timeout is in seconds and fixes one
  // deadline for the whole call, so a wait restarted after EINTR only gets the time that is left.
  const bool limited = timeout > 0;
  const auto deadline = Clock::now() + std::chrono::seconds(limited ? timeout : 0);
  pollfd p{socket_.load(), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
  // A closed object holds INVALID_SOCKET, which is reported as EBADF instead of being passed to
  // poll.
  if (p.fd == INVALID_SOCKET) Fail(EBADF);
  for (;;) {
    int wait = -1;
    if (limited) {
      // Example: with timeout 5 and 1200 ms already spent, 3800 ms remain; a deadline already past
      // gives 0, so poll only checks once.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    int rc = ::poll(&p, 1, wait);
    if (rc > 0) return;  // readable/writable, or an error the transfer call will report
    // A return of 0 means the deadline passed, which throws the time-out code 258.
    if (rc == 0) Fail(nyx::kErrTimeout);
    if (errno != EINTR) Fail(static_cast<unsigned>(errno));
  }
}

int CSyncSock::Send(const char* data, int length, int timeout) {
  // A null pointer is accepted only together with a length of 0.
  if ((!data && length > 0) || length < 0) Fail(nyx::kErrBadArgument);
  WaitReady(true, timeout);
  // The lock is taken only after the wait, so a thread blocked in WaitReady does not keep Close
  // from running.
  platform::CSingleLock lock(lock_);
  SOCKET s = socket_.load();
  if (s == INVALID_SOCKET) Fail(EBADF);
  ssize_t n;
  // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE in the
  // process.
  do n = ::send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  if (n < 0) Fail(static_cast<unsigned>(errno));
  Succeed();
  // The count may be less than length; Write sends the remainder.
  return static_cast<int>(n);
}

int CSyncSock::Receive(char* buffer, int size, int timeout) {
  if ((!buffer && size > 0) || size < 0) Fail(nyx::kErrBadArgument);
  WaitReady(false, timeout);
  platform::CSingleLock lock(lock_);
  SOCKET s = socket_.load();
  if (s == INVALID_SOCKET) Fail(EBADF);
  ssize_t n;
  do n = ::recv(s, buffer, static_cast<size_t>(size), 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) Fail(static_cast<unsigned>(errno));
  Succeed();
  // A return of 0 means the peer has closed its side of the connection.
  return static_cast<int>(n);
}

int CSyncSock::SendDatagram(const char* data, int length, const sockaddr_in* to, int timeout) {
  if ((!data && length > 0) || length < 0 || !to) Fail(nyx::kErrBadArgument);
  WaitReady(true, timeout);
  platform::CSingleLock lock(lock_);
  SOCKET s = socket_.load();
  if (s == INVALID_SOCKET) Fail(EBADF);
  ssize_t n;
  do n = ::sendto(s, data, static_cast<size_t>(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(to), sizeof *to);
  while (n < 0 && errno == EINTR);
  if (n < 0) Fail(static_cast<unsigned>(errno));
  Succeed();
  return static_cast<int>(n);
}

int CSyncSock::ReceiveDatagram(char* buffer, int size, sockaddr_in* from, int timeout) {
  if ((!buffer && size > 0) || size < 0) Fail(nyx::kErrBadArgument);
  WaitReady(false, timeout);
  platform::CSingleLock lock(lock_);
  SOCKET s = socket_.load();
  if (s == INVALID_SOCKET) Fail(EBADF);
  // recvmsg is used so that msg_flags can show whether the datagram was longer than the buffer.
  iovec io{buffer, static_cast<size_t>(size)};
  sockaddr_in sender{};
  msghdr msg{};
  msg.msg_name = &sender;
  msg.msg_namelen = sizeof sender;
  msg.msg_iov = &io;
  msg.msg_iovlen = 1;
  ssize_t n;
  do n = ::recvmsg(s, &msg, 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) Fail(static_cast<unsigned>(errno));
  // A datagram longer than size comes back truncated and sets MSG_TRUNC; the call throws EMSGSIZE
  // instead of returning the cut part.
  if (msg.msg_flags & MSG_TRUNC) Fail(EMSGSIZE);
  // from may be null when the caller does not need the sender's address.
  if (from) *from = sender;
  Succeed();
  return static_cast<int>(n);
}

int CSyncSock::Read(char* buffer, int length, int timeout) {
  // A zero length returns before the buffer or the socket is checked, so it works even on an
  // object without a socket.
  if (length == 0) return 0;
  if (!buffer || length < 0) Fail(nyx::kErrBadArgument);
  int done = 0;
  while (done < length) {
    // Each Receive gets the full timeout again, so a peer that sends in slow pieces can keep Read
    // busy for several timeouts in total.
    int n = Receive(buffer + done, length - done, timeout);
    if (n == 0) Fail(ECONNRESET);  // the peer closed before the last byte
    done += n;
  }
  return length;
}

int CSyncSock::Write(const char* data, int length, int timeout) {
  if (length == 0) return 0;
  if (!data || length < 0) Fail(nyx::kErrBadArgument);
  int done = 0;
  while (done < length) {
    int n = Send(data + done, length - done, timeout);
    // A Send that returns 0 for a non-zero length would loop forever, so it is treated as a broken
    // pipe.
    if (n == 0) Fail(EPIPE);
    done += n;
  }
  return length;
}
