/*
 * Holds one IPv4 descriptor in socket_ and the last error number in lastError_, and wraps the
 * POSIX calls that create, bind, listen on, close and query it. Failures go through Fail, which
 * stores the number and then throws CWinSockException; successful calls go through Succeed.
 * Methods that change or use the descriptor take lock_ first. Startup and Shutdown keep a
 * process-wide user count, guarded by a mutex, and fill the object's WSADATA record.
 */
#include "nyx/win_sock.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
// Guards g_startupCount, which all objects in the process share.
std::mutex g_startupMutex;
int g_startupCount = 0;
}  // namespace

CWinSock::CWinSock(uint16_t version) : version_(version) {}

// The default destructor does not close socket_: the owner must call Close, or the descriptor
// stays open.
CWinSock::~CWinSock() = default;

void CWinSock::Fail(unsigned error) {
  // The number is stored before the throw, so GetLastError still reports it after the exception
  // has been caught.
  lastError_.store(static_cast<int>(error));
  throw CWinSockException(error);
}

int CWinSock::Startup() {
  std::lock_guard<std::mutex> guard(g_startupMutex);
  ++g_startupCount;
  data_.wVersion = version_;
  // wHighVersion is fixed, while wVersion keeps the value that was passed to the constructor.
  data_.wHighVersion = 0x0202;
  std::snprintf(data_.szDescription, sizeof data_.szDescription, "POSIX sockets");
  std::snprintf(data_.szSystemStatus, sizeof data_.szSystemStatus, "Running");
  Succeed();
  return 0;
}

int CWinSock::Shutdown() {
  std::lock_guard<std::mutex> guard(g_startupMutex);
  // A Shutdown with no matching Startup fails with EINVAL and leaves the count at 0.
  if (g_startupCount == 0) Fail(EINVAL);
  --g_startupCount;
  Succeed();
  return 0;
}

int CWinSock::Create(int type) {
  platform::CSingleLock lock(lock_);
  // A second Create fails with 1247 and leaves the descriptor already held open and in place.
  if (socket_.load() != INVALID_SOCKET) Fail(nyx::kErrAlreadyOpen);
  // SOCK_CLOEXEC is added to the caller's type, such as SOCK_STREAM or SOCK_DGRAM.
  SOCKET s = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (s < 0) Fail(static_cast<unsigned>(errno));
  socket_.store(s);
  Succeed();
  return 0;
}

int CWinSock::Close() {
  platform::CSingleLock lock(lock_);
  SOCKET s = socket_.load();
  if (s == INVALID_SOCKET) Fail(EBADF);
  // shutdown first: a thread waiting for readiness on this socket wakes up instead of waiting on
  // a descriptor that no longer exists.
  ::shutdown(s, SHUT_RDWR);
  // socket_ is set invalid before close, so a thread that reloads it under the lock gets EBADF
  // instead of a number the system may already have reused for a new descriptor.
  socket_.store(INVALID_SOCKET);
  // An EINTR from close is not reported, and close is not called again.
  if (::close(s) != 0 && errno != EINTR) Fail(static_cast<unsigned>(errno));
  Succeed();
  return 0;
}

void CWinSock::Adopt(SOCKET s) {
  platform::CSingleLock lock(lock_);
  // Adopt takes ownership of s. When the object is already occupied, it closes s so the accepted
  // connection is not left open, then throws 1247.
  if (socket_.load() != INVALID_SOCKET) {
    ::close(s);
    Fail(nyx::kErrAlreadyOpen);
  }
  socket_.store(s);
  Succeed();
}

int CWinSock::Attach(SOCKET s) {
  // Unlike Adopt, Attach leaves s open when it fails.
  if (s < 0) Fail(nyx::kErrBadArgument);
  platform::CSingleLock lock(lock_);
  if (socket_.load() != INVALID_SOCKET) Fail(nyx::kErrAlreadyOpen);
  socket_.store(s);
  Succeed();
  return 0;
}

int CWinSock::Bind(const sockaddr_in* address) {
  if (!address) Fail(nyx::kErrBadArgument);
  platform::CSingleLock lock(lock_);
  if (::bind(socket_.load(), reinterpret_cast<const sockaddr*>(address), sizeof *address) != 0)
    Fail(static_cast<unsigned>(errno));
  Succeed();
  return 0;
}

int CWinSock::Bind(unsigned long address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // address is in host byte order, for example INADDR_LOOPBACK, and htonl converts it.
  a.sin_addr.s_addr = htonl(static_cast<uint32_t>(address));
  a.sin_port = htons(port);
  return Bind(&a);
}

int CWinSock::Bind(const char* host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = (!host || !*host) ? htonl(INADDR_ANY) : Resolve(host);
  return Bind(&a);
}

int CWinSock::Listen() {
  platform::CSingleLock lock(lock_);
  // SOMAXCONN requests the largest backlog the system allows.
  if (::listen(socket_.load(), SOMAXCONN) != 0) Fail(static_cast<unsigned>(errno));
  Succeed();
  return 0;
}

int CWinSock::SetSockopt(int level, int option, const char* value, int length) {
  if (length < 0) Fail(nyx::kErrBadArgument);
  platform::CSingleLock lock(lock_);
  if (::setsockopt(socket_.load(), level, option, value, static_cast<socklen_t>(length)) != 0)
    Fail(static_cast<unsigned>(errno));
  Succeed();
  return 0;
}

int CWinSock::GetSockAddr(sockaddr_in* address) {
  if (!address) Fail(nyx::kErrBadArgument);
  platform::CSingleLock lock(lock_);
  socklen_t len = sizeof *address;
  if (::getsockname(socket_.load(), reinterpret_cast<sockaddr*>(address), &len) != 0)
    Fail(static_cast<unsigned>(errno));
  Succeed();
  return 0;
}

int CWinSock::GetPeerAddr(sockaddr_in* address) {
  if (!address) Fail(nyx::kErrBadArgument);
  platform::CSingleLock lock(lock_);
  socklen_t len = sizeof *address;
  if (::getpeername(socket_.load(), reinterpret_cast<sockaddr*>(address), &len) != 0)
    Fail(static_cast<unsigned>(errno));
  Succeed();
  return 0;
}

void CWinSock::Information(WSADATA* data) const {
  // A null pointer is ignored.
  if (data) *data = data_;
}
