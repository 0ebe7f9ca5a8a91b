/*
 * Runs a test server whose script steps execute in order on one background thread against a single
 * loopback connection. The builder methods only queue closures under m_; Run pops them one at a
 * time and sets busy_ while a step runs, so that WaitIdle can tell an empty queue from a step
 * still in progress. The bytes received, the first error, the gate and the stop flag are all
 * guarded by m_ and signalled through the one condition variable cv_. A failing step records its
 * error and the script carries on; the static helpers build reply bytes with the rivez header
 * encoding and Huffman compression.
 */
#include "wend_testing/fake_server.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>

#include <chrono>

#include "nyx_testing/loopback.h"
#include "rivez/frame.h"
#include "tessel/huffman.h"

namespace wend_testing {

// The listener is bound before the thread starts, so port() is valid as soon as the constructor
// returns.
FakeServer::FakeServer() {
  port_ = nyx_testing::ListenOnLoopback(listener_);
  thread_ = std::thread([this] { Run(); });
}

// Setting stop_ ends a waiting Run or Gate. Closing both sockets unblocks a step stuck in Accept
// or Receive. Close errors are swallowed so that the destructor always reaches join.
FakeServer::~FakeServer() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  // Wakes a step blocked on either socket.
  for (CSyncSock* s : {&listener_, &conn_}) {
    try {
      if (s->IsValidSocket()) s->Close();
    } catch (const CWinSockException&) {
    }
  }
  thread_.join();
}

void FakeServer::Run() {
  for (;;) {
    std::function<void()> step;
    {
      std::unique_lock<std::mutex> lock(m_);
      // stop_ takes precedence, so any steps still queued at destruction are dropped.
      cv_.wait(lock, [&] { return stop_ || !steps_.empty(); });
      if (stop_) return;
      step = std::move(steps_.front());
      steps_.pop_front();
      // busy_ is set in the same locked section as the pop, so WaitIdle never sees an empty queue
      // and an idle server while a step is in flight.
      busy_ = true;
    }
    try {
      step();
    } catch (const CWinSockException& e) {
      std::lock_guard<std::mutex> lock(m_);
      if (error_.empty()) error_ = "socket error " + std::to_string(e.GetErrorNo());
    }
    {
      std::lock_guard<std::mutex> lock(m_);
      busy_ = false;
    }
    // Wakes WaitIdle, which waits on the same condition variable.
    cv_.notify_all();
  }
}

void FakeServer::Push(std::function<void()> step) {
  {
    std::lock_guard<std::mutex> lock(m_);
    steps_.push_back(std::move(step));
  }
  cv_.notify_all();
}

FakeServer& FakeServer::Accept() {
  Push([this] {
    // A previous connection is closed first, so a second Accept replaces it.
    if (conn_.IsValidSocket()) conn_.Close();
    listener_.Accept(conn_);
    int on = 1;
    // Turns off Nagle's delay so that split sends are not held back to be merged.
    conn_.SetSockopt(IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  });
  return *this;
}

FakeServer& FakeServer::Expect(size_t bytes) {
  Push([this, bytes] {
    std::string data(bytes, '\0');
    size_t got = 0;
    while (got < bytes) {
      // Loops until the full count arrives or the peer closes (a zero return).
      int n = conn_.Receive(data.data() + got, static_cast<int>(bytes - got), 0);
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    std::lock_guard<std::mutex> lock(m_);
    received_.append(data, 0, got);
    // A short read is still recorded. With Expect(44) and a client that closes after 20 bytes, 20
    // bytes are appended and the error reads "client closed after 20 bytes".
    if (got < bytes && error_.empty()) error_ = "client closed after " + std::to_string(got) + " bytes";
  });
  return *this;
}

FakeServer& FakeServer::Send(std::string bytes, std::vector<size_t> chunks) {
  Push([this, bytes = std::move(bytes), chunks = std::move(chunks)] {
    size_t at = 0;
    // With 10 bytes and chunks {3, 4}, this writes 3, then 4, then the remaining 3. A chunk size
    // past the end is clamped, so {3, 20} writes 3, then 7.
    for (size_t c : chunks) {
      if (at >= bytes.size()) break;
      size_t n = std::min(c, bytes.size() - at);
      conn_.Write(bytes.data() + at, static_cast<int>(n), 0);
      at += n;
    }
    if (at < bytes.size()) conn_.Write(bytes.data() + at, static_cast<int>(bytes.size() - at), 0);
  });
  return *this;
}

FakeServer& FakeServer::Gate() {
  Push([this] {
    std::unique_lock<std::mutex> lock(m_);
    // The wait releases m_ while blocked. Clearing gateOpen_ means each Open lets exactly one Gate
    // through, and an Open that comes before its Gate is remembered.
    cv_.wait(lock, [&] { return stop_ || gateOpen_; });
    gateOpen_ = false;
  });
  return *this;
}

void FakeServer::Open() {
  {
    std::lock_guard<std::mutex> lock(m_);
    gateOpen_ = true;
  }
  cv_.notify_all();
}

FakeServer& FakeServer::Close() {
  Push([this] {
    if (conn_.IsValidSocket()) conn_.Close();
  });
  return *this;
}

FakeServer& FakeServer::DrainUntilClosed() {
  Push([this] {
    char buf[4096];
    for (;;) {
      // The lock is held only around each append, so the test can read Received while this step is
      // blocked in Receive.
      int n = conn_.Receive(buf, sizeof buf, 0);
      if (n == 0) return;
      std::lock_guard<std::mutex> lock(m_);
      received_.append(buf, static_cast<size_t>(n));
    }
  });
  return *this;
}

FakeServer& FakeServer::Do(std::function<void()> step) {
  Push(std::move(step));
  return *this;
}

bool FakeServer::WaitIdle(int milliseconds) {
  std::unique_lock<std::mutex> lock(m_);
  // True once every queued step has finished. A step still blocked, such as a closed Gate, keeps
  // busy_ set until the deadline passes.
  return cv_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return steps_.empty() && !busy_; });
}

std::string FakeServer::TakeReceived() {
  std::lock_guard<std::mutex> lock(m_);
  std::string r;
  // Swapping leaves received_ empty, so the next call returns only newer bytes.
  r.swap(received_);
  return r;
}

std::string FakeServer::Received() {
  std::lock_guard<std::mutex> lock(m_);
  return received_;
}

std::string FakeServer::Error() {
  std::lock_guard<std::mutex> lock(m_);
  return error_;
}

std::string FakeServer::RawReply(uint32_t service, uint32_t status, uint32_t compression, uint32_t decodedLength,
                                 uint32_t wireLength, const std::string& payload) {
  rivez::ReplyHeader r;
  r.service = service;
  r.status = status;
  r.compression = compression;
  r.decodedLength = decodedLength;
  r.wireLength = wireLength;
  uint8_t head[rivez::kReplySize];
  rivez::EncodeReply(r, head);
  return std::string(reinterpret_cast<char*>(head), sizeof head) + payload;
}

std::string FakeServer::Compress(const std::string& payload) {
  int n = 0;
  // The encoded bytes are copied into a string before Huffman_Free, and a null result yields an
  // empty string.
  const char* out = Huffman_WriteTo(reinterpret_cast<const unsigned char*>(payload.data()),
                                    static_cast<unsigned>(payload.size()), &n);
  std::string encoded(out ? out : "", out ? static_cast<size_t>(n) : 0);
  Huffman_Free();
  return encoded;
}

// Uncompressed, both length words equal the payload size. Compressed, the compression word is 1,
// the decoded length is the original size and the wire length is the encoded size.
std::string FakeServer::Reply(uint32_t service, uint32_t status, const std::string& payload, bool compress) {
  if (!compress)
    return RawReply(service, status, 0, static_cast<uint32_t>(payload.size()), static_cast<uint32_t>(payload.size()),
                    payload);
  std::string wire = Compress(payload);
  return RawReply(service, status, 1, static_cast<uint32_t>(payload.size()), static_cast<uint32_t>(wire.size()), wire);
}

void FakeServer::Connect(CSyncSock& client, uint16_t port) {
  client.Create(SOCK_STREAM);
  client.Connect("127.0.0.1", port);
}

}  // namespace wend_testing
