#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/e2e_fixture.h"

namespace e2e {

Group FreeGroup() {
  Group g;
  // The group differs between test processes that may run at the same time.
  g.address = "239.255.82." + std::to_string(1 + ::getpid() % 250);
  const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    g.port = ntohs(a.sin_port);
  if (s >= 0) ::close(s);
  return g;
}

}  // namespace e2e
