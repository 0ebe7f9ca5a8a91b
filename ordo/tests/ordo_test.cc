/*
 * Runs ordo against a Peer: a loopback listener whose thread accepts one connection and follows a
 * script. Header and BodyFromHeader build and parse an 8-byte reply header, a four-character tag
 * plus a big-endian body length, so tests can announce any body size. Each test checks either the
 * reply block or that a failure leaves null and 0 in the out places.
 */
#include "ordo/ordo.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "nyx_testing/loopback.h"

namespace {
// A loopback peer that accepts one connection and runs a script on it.
class Peer {
 public:
  Peer() {
    port_ = nyx_testing::ListenOnLoopback(listener_);
  }
  ~Peer() {
    // The thread is joined first, so the script no longer uses client_ when it is closed.
    if (thread_.joinable()) thread_.join();
    if (client_.IsValidSocket()) client_.Close();
    listener_.Close();
  }
  int port() const { return port_; }
  template <class F>
  void Run(F script) {
    thread_ = std::thread([this, script] {
      try {
        // A socket error in the script ends the thread quietly; the client side's checks decide
        // the outcome.
        listener_.Accept(client_);
        script(client_);
      } catch (const CWinSockException&) {
      }
    });
  }
  void Join() { thread_.join(); }

 private:
  CSyncSock listener_;
  CSyncSock client_;
  std::thread thread_;
  int port_ = 0;
};

std::string ReadN(CSyncSock& s, int n) {
  std::string data(static_cast<size_t>(n), '\0');
  // A five-second limit keeps a broken exchange from hanging the test.
  s.Read(data.data(), n, 5);
  return data;
}
void WriteAll(CSyncSock& s, const std::string& data) { s.Write(data.data(), static_cast<int>(data.size()), 5); }

// Header of 8 bytes: a 4-byte tag and the body length, big-endian.
std::string Header(const char* tag, uint32_t body) {
  std::string h(tag, 4);
  // Shifts 24, 16, 8 and 0 emit the length big-endian, so body 3 becomes the bytes 00 00 00 03.
  for (int shift = 24; shift >= 0; shift -= 8) h.push_back(static_cast<char>((body >> shift) & 0xFF));
  return h;
}
int BodyFromHeader(const char* header, int length) {
  // Headers shorter than 8 bytes count as having no body.
  if (length < 8) return 0;
  auto b = reinterpret_cast<const unsigned char*>(header);
  // Values above the int range wrap to negative in the cast, for example 0xFFFFFFF0 becomes -16.
  return static_cast<int>((uint32_t{b[4]} << 24) | (uint32_t{b[5]} << 16) | (uint32_t{b[6]} << 8) | b[7]);
}
int NoBody(const char*, int) { return 0; }
int Negative(const char*, int) { return -1; }

TEST(OrdoTest, ExchangesRequestsAndRepliesOnOneConnection) {
  Peer peer;
  std::string seen1, seen2;
  peer.Run([&](CSyncSock& s) {
    seen1 = ReadN(s, 5);
    WriteAll(s, Header("RPL1", 3) + "abc");
    seen2 = ReadN(s, 2);
    WriteAll(s, Header("RPL2", 0));
    ReadN(s, 1);  // hold the connection until the client is done
  });
  CSyncSock* conn = nullptr;
  ASSERT_EQ(ordoOpenRequest("127.0.0.1", peer.port(), &conn), 0);
  ASSERT_NE(conn, nullptr);

  char* reply = nullptr;
  int length = -1;
  // The 8-byte header announces 3 body bytes, so the reply block holds 11 bytes.
  ASSERT_EQ(ordoSendRequest(conn, "hello", 5, 8, BodyFromHeader, 5, &reply, &length), 0);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(std::string(reply, static_cast<size_t>(length)), Header("RPL1", 3) + "abc");
  ordoDeleteRequestData(reply);

  // A body length of 0 gives exactly the header.
  ASSERT_EQ(ordoSendRequest(conn, "hi", 2, 8, NoBody, 5, &reply, &length), 0);
  // A length of exactly 8 shows that no body read happened.
  EXPECT_EQ(length, 8);
  EXPECT_EQ(std::string(reply, 8), Header("RPL2", 0));
  ordoDeleteRequestData(reply);

  // Sends the byte the peer's last ReadN waits for, so its thread can finish before Join.
  conn->Write("x", 1, 5);
  ordoCloseRequest(conn);
  peer.Join();
  EXPECT_EQ(seen1, "hello");
  EXPECT_EQ(seen2, "hi");
}

TEST(OrdoTest, PeerClosingAfterTheHeaderFailsWithoutReply) {
  Peer peer;
  peer.Run([](CSyncSock& s) {
    ReadN(s, 3);
    // The header announces 100 body bytes, but only 9 are sent before the close, so the body Read
    // reaches end-of-stream and fails.
    WriteAll(s, Header("RPL1", 100) + "only part");
    s.Close();
  });
  CSyncSock* conn = nullptr;
  ASSERT_EQ(ordoOpenRequest("127.0.0.1", peer.port(), &conn), 0);
  // Non-null starting values show that the function clears the out places even on failure.
  char* reply = reinterpret_cast<char*>(1);
  int length = 7;
  int rc = ordoSendRequest(conn, "req", 3, 8, BodyFromHeader, 5, &reply, &length);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(length, 0);
  ordoCloseRequest(conn);
}

TEST(OrdoTest, RefusesBodyLengthsThatCannotBeAllocated) {
  struct Case {
    const char* name;
    uint32_t announced;
    ORDOBODYLENGTHFN rule;
  };
  // 0x7FFFFFF0 stays positive but is beyond the 64 MiB cap; 0xFFFFFFF0 turns negative as an int;
  // Negative returns -1 directly.
  const Case cases[] = {
      {"beyond the cap", 0x7FFFFFF0u, BodyFromHeader},
      {"read as negative", 0xFFFFFFF0u, BodyFromHeader},
      {"negative rule", 0, Negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer peer;
    peer.Run([&](CSyncSock& s) {
      ReadN(s, 1);
      WriteAll(s, Header("RPL1", c.announced));
      // Waiting for the client's extra byte keeps the connection open until the checks are done.
      ReadN(s, 1);
    });
    CSyncSock* conn = nullptr;
    ASSERT_EQ(ordoOpenRequest("127.0.0.1", peer.port(), &conn), 0);
    char* reply = nullptr;
    int length = 0;
    // All three cases stop before the body read and return ORDO_E_OUTOFMEMORY.
    EXPECT_EQ(ordoSendRequest(conn, "r", 1, 8, c.rule, 5, &reply, &length), ORDO_E_OUTOFMEMORY);
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(length, 0);
    conn->Write("x", 1, 5);
    ordoCloseRequest(conn);
  }
}

TEST(OrdoTest, NullAndFailedConnections) {
  char* reply = reinterpret_cast<char*>(1);
  int length = 9;
  // A null connection returns 0 and still clears both out places.
  EXPECT_EQ(ordoSendRequest(nullptr, "r", 1, 8, NoBody, 1, &reply, &length), 0);
  EXPECT_EQ(reply, nullptr);
  EXPECT_EQ(length, 0);
  ordoCloseRequest(nullptr);
  ordoDeleteRequestData(nullptr);

  // A port nobody listens on: take one from a listener and close it again.
  int port;
  {
    CSyncSock l;
    l.Create(SOCK_STREAM);
    l.Bind("127.0.0.1", 0);
    sockaddr_in a{};
    l.GetSockAddr(&a);
    // The listener is closed right after, so the port is free and nobody listens on it.
    port = ntohs(a.sin_port);
    l.Close();
  }
  CSyncSock* conn = reinterpret_cast<CSyncSock*>(1);
  // The connect failure comes back as the return value, and conn is reset to null.
  EXPECT_EQ(ordoOpenRequest("127.0.0.1", port, &conn), ECONNREFUSED);
  EXPECT_EQ(conn, nullptr);
}

}  // namespace
