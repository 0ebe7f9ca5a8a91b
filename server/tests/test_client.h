// A blocking RIVEZ client for the socket tests: requests, replies (decompressed), feed packets,
// all with deadlines. Loopback only.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "rivez/rivez.h"
#include "tessel/huffman.h"

namespace rivezd_test {

// Implements a blocking test client over loopback TCP that speaks the RIVEZ request and reply
// framing and reads fixed-size feed packets. Request writes a 44-byte header and then the payload.
// Reply reads a fixed reply header, then exactly the wire length, and Huffman-decodes the payload
// when the header says so. Ask combines the two, and EnterFeed logs in with kActionLog and then
// registers for quotes, after which the caller reads packets with Packet. Every read waits within
// a deadline, so a silent server fails a test instead of hanging it.
struct ClientReply {
  uint32_t service = 0, status = 0, compression = 0;
  std::vector<uint8_t> payload;
};

class Client {
 public:
  Client() = default;
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // receiveBuffer > 0 shrinks the socket's receive buffer (before the connection is made).
  bool Connect(uint16_t port, int receiveBuffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // The receive buffer is set before connect, while the connection is still being set up. A
    // socket that failed to open makes Connect return false below.
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool Send(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      // MSG_NOSIGNAL makes a write to a connection the server has closed return an error instead
      // of raising SIGPIPE and ending the test process.
      ssize_t k = ::send(fd_, p, n, MSG_NOSIGNAL);
      if (k <= 0) return false;
      p += k, n -= static_cast<size_t>(k);
    }
    return true;
  }
  bool Request(uint32_t service, const std::vector<uint8_t>& payload = {}, uint32_t subType = 0, const char* user = nullptr,
               const char* password = nullptr) {
    // The header states the payload length. The payload goes out as a separate send only when it
    // is not empty.
    tagRIVEZ_SRVTYPE h = rivez::MakeSrvType(service, static_cast<uint32_t>(payload.size()));
    h.subType = subType;
    // The user and password are each copied into a 12-byte field of the header.
    if (user) std::strncpy(h.text1, user, 12);
    if (password) std::strncpy(h.text2, password, 12);
    uint8_t raw[44];
    rivez::EncodeSrvType(h, raw);
    return Send(raw, sizeof raw) && (payload.empty() || Send(payload.data(), payload.size()));
  }
  // Reads exactly n bytes; false on close, error or deadline.
  bool Read(void* out, size_t n, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    char* p = static_cast<char*>(out);
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (n > 0) {
      // The deadline covers the whole read, not each recv, so a server that trickles bytes still
      // fails once the time is used up.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return false;
      ssize_t k = ::recv(fd_, p, n, 0);
      if (k <= 0) return false;
      p += k, n -= static_cast<size_t>(k);
    }
    return true;
  }
  std::optional<ClientReply> Reply() {
    uint8_t raw[rivez::kReplySize];
    if (!Read(raw, sizeof raw)) return std::nullopt;
    const rivez::ReplyHeader h = rivez::DecodeReply(raw);
    ClientReply r;
    r.service = h.service;
    r.status = h.status;
    r.compression = h.compression;
    std::vector<uint8_t> wire(h.wireLength);
    // wireLength is the size on the wire. For Huffman replies it differs from decodedLength, the
    // size after decoding.
    if (h.wireLength && !Read(wire.data(), wire.size())) return std::nullopt;
    if (h.compression == rivez::kHuffman) {
      r.payload.resize(h.decodedLength);
      // The decoder must produce exactly decodedLength bytes. Any other count is treated as a
      // failed reply.
      if (Huffman_Read(reinterpret_cast<char*>(r.payload.data()), h.decodedLength, wire.data(), static_cast<int>(wire.size())) !=
          static_cast<int>(h.decodedLength))
        return std::nullopt;
    } else {
      r.payload = std::move(wire);
    }
    return r;
  }
  std::optional<ClientReply> Ask(uint32_t service, const std::vector<uint8_t>& payload = {}, uint32_t subType = 0,
                                 const char* user = nullptr, const char* password = nullptr) {
    if (!Request(service, payload, subType, user, password)) return std::nullopt;
    return Reply();
  }
  // Logs in and registers for the codes given (none: everything); returns the quote reply.
  std::optional<ClientReply> EnterFeed(const std::vector<std::string>& codes = {}, const char* user = "demo",
                                       const char* password = "demo") {
    auto log = Ask(rivez::kActionLog, {}, 0, user, password);
    // Registration is attempted only after a login that returned status 0.
    if (!log || log->status != 0) return std::nullopt;
    tagRIVEZ_STKQUOHDR h;
    h.count1 = static_cast<uint16_t>(codes.size());
    std::vector<uint8_t> p(rivez::kStkQuoHdrSize + rivez::kStkFidIdSize * codes.size());
    rivez::EncodeStkQuoHdr(h, p.data());
    // Each code goes into its own 20-byte slot after the 20-byte header. The vector starts zeroed,
    // so the rest of each slot stays zero.
    for (size_t i = 0; i < codes.size(); ++i) std::memcpy(p.data() + 20 + 20 * i, codes[i].data(), codes[i].size());
    return Ask(rivez::kRtStkQuo, p, 0, user, password);
  }
  bool Packet(uint8_t* packet, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    return Read(packet, rivez::kRtPacketSize, deadline);
  }
  // True once the server has closed the connection (a read returns end of stream or an error).
  bool ClosedByPeer(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    char buf[4096];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) return false;
      // Data the server still sends is read and discarded. Only end of stream or an error counts
      // as closed, while a poll timeout returns false.
      if (::recv(fd_, buf, sizeof buf, 0) <= 0) return true;
    }
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace rivezd_test
