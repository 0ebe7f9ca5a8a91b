// Host look-up and address text.
#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "nyx/win_sock.h"

// A dotted address is taken as it is. Otherwise getaddrinfo's first IPv4 result is used. A failed
// look-up throws errno only when the resolver reports a system error with errno set, else the
// layer's host-not-found number.
uint32_t CWinSock::Resolve(const char* host) {
  in_addr a{};
  if (::inet_pton(AF_INET, host, &a) == 1) return a.s_addr;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* result = nullptr;
  int rc = ::getaddrinfo(host, nullptr, &hints, &result);
  if (rc != 0 || !result) {
    if (result) ::freeaddrinfo(result);
    Fail(rc == EAI_SYSTEM && errno != 0 ? static_cast<unsigned>(errno) : nyx::kErrHostNotFound);
  }
  uint32_t address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(result);
  return address;
}

namespace {
int AddressText(const sockaddr_in& a, char* text, unsigned long size) {
  char dotted[INET_ADDRSTRLEN] = {};
  if (!::inet_ntop(AF_INET, &a.sin_addr, dotted, sizeof dotted)) dotted[0] = '\0';
  size_t n = std::min<size_t>(std::strlen(dotted), size - 1);
  std::memcpy(text, dotted, n);
  text[n] = '\0';
  return static_cast<int>(n);
}
}  // namespace

// The buffer is emptied before the query, so a thrown failure leaves "" behind along with the 0.
int CWinSock::GetSockAddr(char* text, unsigned long size) {
  if (!text || size == 0) return 0;
  text[0] = '\0';
  try {
    sockaddr_in a{};
    GetSockAddr(&a);
    return AddressText(a, text, size);
  } catch (const CWinSockException&) {
    return 0;
  }
}

int CWinSock::GetPeerAddr(char* text, unsigned long size) {
  if (!text || size == 0) return 0;
  text[0] = '\0';
  try {
    sockaddr_in a{};
    GetPeerAddr(&a);
    return AddressText(a, text, size);
  } catch (const CWinSockException&) {
    return 0;
  }
}

// The port comes from the peer address, so a socket that is not connected gives 0 rather than
// throwing.
uint16_t CWinSock::GetPort() {
  try {
    sockaddr_in a{};
    GetPeerAddr(&a);
    return ntohs(a.sin_port);
  } catch (const CWinSockException&) {
    return 0;
  }
}
