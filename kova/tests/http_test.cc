// KovaHttpSendRequest against a small loopback HTTP server.
#include <arpa/inet.h>

#include <string>
#include <thread>

#include "kova_fixture.h"
#include "nyx_testing/loopback.h"

namespace kova_test {
namespace {

// Accepts one connection, records the request, and sends `response` (nothing when empty, holding
// the connection until the client gives up).
class HttpPeer {
 public:
  // Listening happens in the constructor, before the thread starts, so port() is usable as soon as
  // the object exists and a client may connect before Serve reaches Accept.
  explicit HttpPeer(std::string response) : response_(std::move(response)) {
    port_ = nyx_testing::ListenOnLoopback(listener_);
    thread_ = std::thread([this] { Serve(); });
  }
  // Joining first waits for Serve to finish its single connection, so the destructor blocks until
  // the client has been answered or has given up; only then is the listener closed.
  ~HttpPeer() {
    thread_.join();
    listener_.Close();
  }
  int port() const { return port_; }
  const std::string& request() const { return request_; }

 private:
  // Reads until the blank line that ends the headers, then, if a Content-Length header is present,
  // until that many body bytes follow it; any CWinSockException is swallowed so the thread ends
  // and the destructor's join returns.
  void Serve() {
    CSyncSock client;
    try {
      listener_.Accept(client);
      char buf[4096];
      size_t headerEnd = std::string::npos;
      while (headerEnd == std::string::npos) {
        int n = client.Receive(buf, sizeof buf, 10);
        if (n <= 0) break;
        request_.append(buf, static_cast<size_t>(n));
        headerEnd = request_.find("\r\n\r\n");
      }
      size_t length = 0;
      size_t at = request_.find("Content-Length: ");
      // Adding 16 skips the text "Content-Length: ", so stoul parses the digits after it; for the
      // POST in the first test this yields 7.
      if (at != std::string::npos) length = std::stoul(request_.substr(at + 16));
      // The request is complete once it holds everything up to the separator, the four separator
      // bytes and length body bytes: with the separator found at offset 200 and length 7, reading
      // stops at 211 bytes. Without a separator this loop is skipped.
      while (headerEnd != std::string::npos && request_.size() < headerEnd + 4 + length) {
        int n = client.Receive(buf, sizeof buf, 10);
        if (n <= 0) break;
        request_.append(buf, static_cast<size_t>(n));
      }
      if (response_.empty()) {
        // With no response to send, the peer keeps reading so the client sees a connection that
        // never answers; the loop ends only when the client closes or a read fails.
        while (client.Receive(buf, sizeof buf, 10) > 0) {  // until the client gives up
        }
      } else {
        client.Write(response_.data(), static_cast<int>(response_.size()), 10);
      }
      client.Close();
    } catch (const CWinSockException&) {
    }
  }

  CSyncSock listener_;
  int port_ = 0;
  std::string response_;
  std::string request_;
  std::thread thread_;
};

using HttpTest = KovaTest;

TEST_F(HttpTest, SendsVerbHeadersAndBodyAndReturnsTheResponse) {
  std::string body(3000, 'x');  // more than one 1 KiB piece
  body.replace(0, 5, "hello");
  std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body;
  const char* data = nullptr;
  unsigned long length = 0;
  {
    // The peer is scoped to this block so its destructor joins the server thread before the next
    // block starts another peer.
    HttpPeer peer(response);
    const char payload[] = "a=1&b=2";
    // The extra header text is passed already CRLF-terminated; the checks below look for each of
    // its lines separately in the recorded request.
    EXPECT_EQ(KovaHttpSendRequest("127.0.0.1", peer.port(), 5, "POST", 0, "/login.asp?x=1",
                                  "X-Test: one\r\nX-Other: two\r\n", payload, 7, &data, &length),
              200);
    ASSERT_EQ(length, body.size());
    EXPECT_EQ(std::string(data, length), body);
    const std::string& r = peer.request();
    // rfind starting at position 0 can only match at the start, so this checks that the request
    // line is the first line, not merely present.
    EXPECT_EQ(r.rfind("POST /login.asp?x=1 HTTP/1.1\r\n", 0), 0u) << r;
    EXPECT_NE(r.find("User-Agent: KOVA\r\n"), std::string::npos);
    EXPECT_NE(r.find("X-Test: one\r\n"), std::string::npos);
    EXPECT_NE(r.find("X-Other: two\r\n"), std::string::npos);
    // The body must be the last seven bytes because the peer stops reading as soon as
    // Content-Length bytes have followed the headers.
    EXPECT_EQ(r.substr(r.size() - 7), "a=1&b=2");
  }
  {
    // The buffer is the library's: the next call replaces it.
    HttpPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    // data and length are reused from the first block without being freed, matching the comment
    // above that the library owns the buffer.
    EXPECT_EQ(KovaHttpSendRequest("127.0.0.1", peer.port(), 5, "GET", 0, "/v", nullptr, nullptr, 0, &data, &length),
              200);
    EXPECT_EQ(std::string(data, length), "ok");
    EXPECT_EQ(peer.request().rfind("GET /v HTTP/1.1\r\n", 0), 0u);
  }
}

TEST_F(HttpTest, StatusOtherThan200AndTimeOut) {
  const char* data = nullptr;
  unsigned long length = 0;
  {
    HttpPeer peer("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
    EXPECT_EQ(KovaHttpSendRequest("127.0.0.1", peer.port(), 5, "GET", 0, "/missing", nullptr, nullptr, 0, &data,
                                  &length),
              404);
    // For a status other than 200 the outputs are reset to null and zero even though the server
    // sent a four-byte body.
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0u);
  }
  {
    // The empty response keeps the peer silent; with a timeout argument of 1 the call gives up and
    // returns 12002, after which the peer's read loop ends and the destructor can join.
    HttpPeer silent("");
    EXPECT_EQ(KovaHttpSendRequest("127.0.0.1", silent.port(), 1, "GET", 0, "/", nullptr, nullptr, 0, &data, &length),
              12002);
  }
}

}  // namespace
}  // namespace kova_test
