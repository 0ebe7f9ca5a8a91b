/*
 * Exercises CSyncSock over loopback: connect and accept, full-length Read and Write across
 * threads, time-outs, peer closure, a Close from another thread during a wait, datagrams, and
 * calls on an object with no socket. Pair gives each test a connected client and server, together
 * with the listener that produced them. Because the destructors leave descriptors open, Pair
 * closes whatever is still valid at the end.
 */
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nyx/nyx.h"
#include "nyx_testing/loopback.h"
#include "platform_testing/temp_home.h"

namespace {
using nyx_testing::ErrorOf;

// A connected pair of stream sockets over loopback.
struct Pair {
  CSyncSock listener, client, server;
  uint16_t port = 0;
  // The listener is already listening before the client connects, and the connection waits in the
  // backlog until Accept, so this single thread never blocks.
  Pair() {
    port = nyx_testing::ListenOnLoopback(listener);
    client.Create(SOCK_STREAM);
    client.Connect("127.0.0.1", port);
    listener.Accept(server);
  }
  ~Pair() {
    // Tests may already have closed some of the three, and a second Close would throw EBADF.
    for (CSyncSock* s : {&listener, &client, &server})
      if (s->IsValidSocket()) s->Close();
  }
};
}  // namespace

TEST(SyncSock, ConnectAcceptAndPeerAddress) {
  Pair p;
  char text[32];
  EXPECT_EQ(p.client.GetPeerAddr(text, sizeof text), 9);
  EXPECT_STREQ(text, "127.0.0.1");
  EXPECT_EQ(p.client.GetPort(), p.port);
  // By name as well.
  CSyncSock c;
  c.Create(SOCK_STREAM);
  // "localhost" takes the name-resolution path instead of the dotted form.
  EXPECT_EQ(c.Connect("localhost", p.port), 0);
  CSyncSock s;
  p.listener.Accept(s);
  // Accept into an object that already holds a socket.
  CSyncSock c2;
  c2.Create(SOCK_STREAM);
  c2.Connect("127.0.0.1", p.port);
  // s already holds the connection accepted above, so this Accept fails with 1247, and Adopt
  // closes the newly accepted descriptor.
  EXPECT_EQ(ErrorOf([&] { p.listener.Accept(s); }), 1247u);
  c.Close();
  c2.Close();
  s.Close();
}

TEST(SyncSock, ConnectToAClosedPortIsRefused) {
  CSyncSock probe;
  probe.Create(SOCK_STREAM);
  probe.Bind("127.0.0.1", 0);
  sockaddr_in a{};
  probe.GetSockAddr(&a);
  probe.Close();  // the port is free again and nobody listens on it
  CSyncSock c;
  c.Create(SOCK_STREAM);
  // A refused loopback connect fails at once, and the code comes straight from errno.
  EXPECT_EQ(ErrorOf([&] { c.Connect(&a); }), static_cast<unsigned>(ECONNREFUSED));
  EXPECT_EQ(c.GetLastError(), ECONNREFUSED);
  c.Close();
}

TEST(SyncSock, ReadAndWriteMoveEveryByte) {
  Pair p;
  // 3 MiB sent across several Send and Receive calls checks that Read and Write advance their
  // offsets correctly; iota makes any misplaced byte show in the comparison.
  std::vector<char> data(3 << 20);
  std::iota(data.begin(), data.end(), 0);
  std::thread writer([&] { p.client.Write(data.data(), static_cast<int>(data.size()), 5); });
  std::vector<char> got(data.size());
  EXPECT_EQ(p.server.Read(got.data(), static_cast<int>(got.size()), 5), static_cast<int>(got.size()));
  writer.join();
  EXPECT_EQ(got, data);
}

TEST(SyncSock, ReadOfNothingReturnsAtOnce) {
  CSyncSock s;  // not even a socket: nothing is touched
  char c;
  // Length 0 returns before the missing socket is noticed.
  EXPECT_EQ(s.Read(&c, 0, 1), 0);
  EXPECT_EQ(s.Write(&c, 0, 1), 0);
}

TEST(SyncSock, SilentPeerTimesOutWith258) {
  Pair p;
  char buf[4];
  // A one-second limit with nothing sent makes the call throw 258.
  EXPECT_EQ(ErrorOf([&] { p.client.Receive(buf, 4, 1); }), 258u);
  EXPECT_EQ(p.client.GetLastError(), 258);
  EXPECT_EQ(ErrorOf([&] { p.client.Read(buf, 4, 1); }), 258u);
  // A time-out leaves the connection open and usable.
  EXPECT_TRUE(p.client.IsValidSocket());
}

TEST(SyncSock, TimeoutZeroWaitsUntilDataArrives) {
  Pair p;
  std::atomic<bool> done{false};
  char buf[3] = {};
  std::thread reader([&] {
    // Timeout 0 means no limit; Read keeps calling Receive until all 3 bytes from both writes have
    // arrived.
    p.server.Read(buf, 3, 0);
    done = true;
  });
  p.client.Write("a", 1, 0);
  p.client.Write("bc", 2, 0);
  reader.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST(SyncSock, PeerClosingDuringReadThrowsInsteadOfAShortCount) {
  Pair p;
  p.client.Write("abc", 3, 1);
  p.client.Close();
  char buf[10];
  // Three bytes arrive and then end-of-stream, so a Receive returns 0 before 10 bytes are in, and
  // Read throws ECONNRESET.
  EXPECT_EQ(ErrorOf([&] { p.server.Read(buf, 10, 5); }), static_cast<unsigned>(ECONNRESET));
  EXPECT_EQ(p.server.GetLastError(), ECONNRESET);
  // A single Receive reports the closed peer as 0.
  EXPECT_EQ(p.server.Receive(buf, 10, 5), 0);
}

TEST(SyncSock, SendToAClosedPeerFailsWithoutSignal) {
  Pair p;
  p.server.Close();
  std::vector<char> data(1 << 20, 'x');
  unsigned error = 0;
  // The first writes can still fit in local buffers, so writing continues, up to 64 times 1 MiB,
  // until the closed peer's refusal reaches the client.
  for (int i = 0; i < 64 && error == 0; ++i)
    error = ErrorOf([&] { p.client.Write(data.data(), static_cast<int>(data.size()), 5); });
  // Which of the two codes appears depends on whether the peer's reset has arrived when the
  // failing send runs.
  EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << error;
}

TEST(SyncSock, CloseFromAnotherThreadEndsAWait) {
  Pair p;
  std::atomic<unsigned> error{0};
  std::atomic<bool> ended{false};
  std::thread reader([&] {
    char c;
    error = ErrorOf([&] { p.server.Receive(&c, 1, 0); });
    ended = true;
  });
  // Close shuts the socket down before closing it, so a poll already waiting in the reader
  // returns, and the reader's reload of socket_ under the lock finds it invalid.
  p.server.Close();
  EXPECT_TRUE(platform_testing::WaitFor([&] { return ended.load(); }));
  reader.join();
  // Either the wait saw the shutdown and the transfer found no socket, or the wait never started.
  EXPECT_EQ(error.load(), static_cast<unsigned>(EBADF));
}

TEST(SyncSock, Datagrams) {
  CSyncSock a, b;
  a.Create(SOCK_DGRAM);
  b.Create(SOCK_DGRAM);
  a.Bind("127.0.0.1", 0);
  b.Bind("127.0.0.1", 0);
  sockaddr_in to{};
  b.GetSockAddr(&to);
  sockaddr_in aAddr{};
  a.GetSockAddr(&aAddr);

  // The receive buffer holds 44 bytes, so the 45-byte datagram below is one byte too long.
  EXPECT_EQ(a.SendDatagram("hello", 5, &to, 1), 5);
  char buf[44];
  sockaddr_in from{};
  EXPECT_EQ(b.ReceiveDatagram(buf, sizeof buf, &from, 1), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  // from holds the sender's address, which is the port a was bound to.
  EXPECT_EQ(from.sin_port, aAddr.sin_port);

  // A datagram longer than the buffer is a failure, not a silent cut.
  std::vector<char> big(45, 'x');
  a.SendDatagram(big.data(), 45, &to, 1);
  // The failing receive still consumes the oversized datagram, which is why the next receive finds
  // nothing.
  EXPECT_EQ(ErrorOf([&] { b.ReceiveDatagram(buf, sizeof buf, nullptr, 1); }), static_cast<unsigned>(EMSGSIZE));
  // Nothing waiting: the wait elapses.
  EXPECT_EQ(ErrorOf([&] { b.ReceiveDatagram(buf, sizeof buf, nullptr, 1); }), 258u);
  a.Close();
  b.Close();
}

TEST(SyncSock, TransfersOnAClosedSocketFail) {
  CSyncSock s;
  char c = 0;
  EXPECT_EQ(ErrorOf([&] { s.Send(&c, 1, 1); }), static_cast<unsigned>(EBADF));
  EXPECT_EQ(ErrorOf([&] { s.Receive(&c, 1, 1); }), static_cast<unsigned>(EBADF));
  // The null buffer with length 4 is checked before the socket, so the bad-argument code 87 comes
  // instead of EBADF.
  EXPECT_EQ(ErrorOf([&] { s.Read(nullptr, 4, 1); }), 87u);
}
