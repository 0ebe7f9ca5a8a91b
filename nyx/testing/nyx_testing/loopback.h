// Test helpers over the socket classes: loopback listeners on a free port, a port nobody listens
// on, and the error number a call throws.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

#include "nyx/nyx.h"

namespace nyx_testing {
// The local port a bound socket holds.
inline uint16_t PortOf(CWinSock& s) {
  sockaddr_in a{};
  s.GetSockAddr(&a);
  return ntohs(a.sin_port);
}

// Creates a stream socket listening on 127.0.0.1 at a free port; returns the port.
inline uint16_t ListenOnLoopback(CSyncSock& listener) {
  listener.Create(SOCK_STREAM);
  listener.Bind("127.0.0.1", 0);
  listener.Listen();
  return PortOf(listener);
}

// A loopback port of the given socket type that was free a moment ago and has nobody on it.
inline uint16_t UnusedPort(int type = SOCK_STREAM) {
  CSyncSock probe;
  probe.Create(type);
  probe.Bind("127.0.0.1", 0);
  uint16_t port = PortOf(probe);
  probe.Close();
  return port;
}

// The error number that f throws as CWinSockException, 0 when it returns.
template <class F>
unsigned ErrorOf(F&& f) {
  try {
    f();
  } catch (const CWinSockException& e) {
    return e.GetErrorNo();
  }
  return 0;
}
}  // namespace nyx_testing
