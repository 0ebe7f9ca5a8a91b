// CWinSock: ownership of one IPv4 socket, the process-wide start-up count, binding, options and
// addresses. Every failure throws CWinSockException after storing its number as the object's last
// error; every success stores 0. Create, Close, Bind, Listen, SetSockopt and the address queries run
// under the object's lock. The destructor does not close an open socket: callers close it first.
#pragma once
#include <netinet/in.h>
#include <atomic>
#include <cstdint>
#include "nyx/exception.h"
#include "nyx/export.h"
#include "platform/critical_section.h"

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;

// What Startup reports (kept for the callers that copy it out).
struct WSADATA {
  uint16_t wVersion = 0;
  uint16_t wHighVersion = 0;
  char szDescription[257] = {};
  char szSystemStatus[129] = {};
};

class NYX_EXPORT CWinSock {
 public:
  explicit CWinSock(uint16_t version);
  virtual ~CWinSock();
  CWinSock(const CWinSock&) = delete;
  CWinSock& operator=(const CWinSock&) = delete;

  // Counts one more user of the socket layer (nothing else to start on Linux); returns 0.
  int Startup();
  // Counts one user less; returns 0. Throws EINVAL without a matching Startup.
  int Shutdown();
  // Opens an IPv4 socket of the given type (1 stream, 2 datagram); throws 1247 when one is open.
  int Create(int type);
  // Closes the socket (waking a thread that waits on it) and marks it invalid. Throws EBADF when
  // no socket is open.
  int Close();
  int Bind(const sockaddr_in* address);
  int Bind(unsigned long address, uint16_t port);  // host-order address and port
  // Null or empty host: any address; else a dotted address or a host name (its first IPv4 address).
  int Bind(const char* host, uint16_t port);
  int Listen();
  int SetSockopt(int level, int option, const char* value, int length);
  int GetSockAddr(sockaddr_in* address);
  int GetPeerAddr(sockaddr_in* address);
  // The dotted local or peer address, cut to fit and terminated; the characters stored without
  // the terminator. Any failure gives "" and 0 (no exception).
  int GetSockAddr(char* text, unsigned long size);
  int GetPeerAddr(char* text, unsigned long size);
  // The peer's port in host order; 0 on any failure (no exception).
  uint16_t GetPort();
  void Information(WSADATA* data) const;
  int IsValidSocket() const { return socket_.load() != INVALID_SOCKET; }

  // Takes over an open socket (an accepted one, one end of a socketpair); 1247 when one is open.
  int Attach(SOCKET s);

  int GetLastError() const { return lastError_.load(); }
  SOCKET GetSocket() const { return socket_.load(); }

 protected:
  // Stores error as the last error and throws it.
  [[noreturn]] void Fail(unsigned error);
  void Succeed() { lastError_.store(0); }
  // Resolves host (dotted or name) to a network-order IPv4 address; throws on failure.
  uint32_t Resolve(const char* host);
  // Adopts an accepted socket (under the lock); throws 1247 when one is open.
  void Adopt(SOCKET s);

  platform::CCriticalSection lock_;
  std::atomic<SOCKET> socket_{INVALID_SOCKET};

 private:
  uint16_t version_;
  std::atomic<int> lastError_{0};
  WSADATA data_;
};
