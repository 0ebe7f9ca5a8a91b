/*
 * Implements the fake quote server declared in its header. The constructor binds a loopback
 * listener on a port the system picks and starts an accept thread. That thread gives each
 * connection an id in accept order and a Serve thread of its own. Serve reads a header, works out
 * the payload size, records the request under m_, waits while its service is held, then writes the
 * handler's reply under the connection's write mutex, so a Push never lands inside a reply. m_ and
 * cv_ guard the handlers, the recorded requests, the connection list, the hold state and the
 * closed count, and wake the waiting queries.
 */
#include "kova_testing/quote_server.h"

#include <arpa/inet.h>
#include <poll.h>

#include <chrono>

#include "rivez/rivez.h"

namespace kova_testing {
namespace {
// Payload bytes that follow a request header.
uint32_t PayloadLength(const tagRIVEZ_SRVTYPE& h) {
  // Download and close requests carry no payload, and ticker-tape and last-quote requests a fixed
  // size, whatever the header's length field says; every other service is read by that field.
  switch (h.srvType) {
    case rivez::kDownload:
    case rivez::kClose:
      return 0;
    case rivez::kTickerTape:
      return rivez::kTickerTapeSize;
    case rivez::kLastQuo:
      return rivez::kStkLastQuoV2HdrSize;
    default:
      return h.length;
  }
}
}  // namespace

std::string ReplyBytes(uint32_t service, uint32_t status, const std::string& payload) {
  rivez::ReplyHeader h;
  h.service = service;
  h.status = status;
  // The reply is sent uncompressed, so the decoded and wire lengths are both the payload size; a
  // 3-byte payload gives 3 and 3.
  h.decodedLength = h.wireLength = static_cast<uint32_t>(payload.size());
  std::string out(rivez::kReplySize, '\0');
  rivez::EncodeReply(h, reinterpret_cast<uint8_t*>(out.data()));
  return out + payload;
}

QuoteServer::QuoteServer() {
  listener_.Create(SOCK_STREAM);
  int on = 1;
  listener_.SetSockopt(SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  // Port 0 asks the system for a free port; it is read back below so tests connect through port().
  listener_.Bind("127.0.0.1", 0);
  listener_.Listen();
  sockaddr_in a{};
  listener_.GetSockAddr(&a);
  port_ = ntohs(a.sin_port);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

QuoteServer::~QuoteServer() {
  // Release wakes any Serve thread waiting on a hold, and closing the listener makes Accept throw,
  // so the accept loop returns before it is joined.
  stop_.store(true);
  Release();
  try {
    listener_.Close();
  } catch (const CWinSockException&) {
  }
  acceptThread_.join();
  // The list is copied under m_ and joined outside it, because a Serve thread takes m_ as it ends.
  std::vector<std::shared_ptr<Conn>> conns;
  {
    std::lock_guard<std::mutex> lock(m_);
    conns = conns_;
  }
  for (auto& c : conns) {
    {
      // Closing under writeMutex keeps a concurrent Push or Drop off the socket while it closes;
      // the close makes the blocked Read throw, ending that Serve thread.
      std::lock_guard<std::mutex> w(c->writeMutex);
      try {
        if (c->sock.IsValidSocket()) c->sock.Close();
      } catch (const CWinSockException&) {
      }
    }
    if (c->thread.joinable()) c->thread.join();
  }
}

void QuoteServer::AcceptLoop() {
  while (!stop_.load()) {
    auto conn = std::make_shared<Conn>();
    try {
      listener_.Accept(conn->sock);
    } catch (const CWinSockException&) {
      return;  // the listener was closed
    }
    std::lock_guard<std::mutex> lock(m_);
    // Ids are 1-based positions in conns_, which Push and Drop index with id - 1; the third
    // connection accepted gets id 3.
    conn->id = static_cast<int>(conns_.size()) + 1;
    conns_.push_back(conn);
    conn->thread = std::thread([this, conn] { Serve(conn); });
    cv_.notify_all();
  }
}

void QuoteServer::Serve(const std::shared_ptr<Conn>& conn) {
  try {
    for (;;) {
      Request r;
      r.connection = conn->id;
      r.header.resize(rivez::kHeaderSize);
      conn->sock.Read(r.header.data(), static_cast<int>(r.header.size()), 0);
      tagRIVEZ_SRVTYPE h = rivez::DecodeSrvType(reinterpret_cast<const uint8_t*>(r.header.data()));
      r.service = h.srvType;
      r.subType = h.subType;
      uint32_t length = PayloadLength(h);
      // A payload over 1 MiB ends the connection like a socket failure.
      if (length > (1u << 20)) throw CWinSockException(EPROTO);
      r.payload.resize(length);
      conn->sock.Read(r.payload.data(), static_cast<int>(length), 0);
      Handler handler;
      {
        // The request is recorded and the handler copied under m_; the notify wakes WaitForCount,
        // and the wait then blocks only while this service is the held one. The handler runs after
        // the lock is released, so it may call Drop or Push itself.
        std::unique_lock<std::mutex> lock(m_);
        requests_.push_back(r);
        auto it = handlers_.find(r.service);
        if (it != handlers_.end()) handler = it->second;
        cv_.notify_all();
        cv_.wait(lock, [&] { return stop_.load() || !holding_ || held_ != r.service; });
      }
      // The close frame is recorded but never answered.
      if (r.service == rivez::kClose) break;
      // Without a handler the reply is an empty success (status 0, no payload); a handler
      // returning "" sends nothing.
      std::string reply = handler ? handler(r) : ReplyBytes(r.service, 0, "");
      if (!reply.empty()) {
        std::lock_guard<std::mutex> w(conn->writeMutex);
        conn->sock.Write(reply.data(), static_cast<int>(reply.size()), 5);
      }
    }
    // After the close frame: wait until the client closes.
    char byte;
    // Reads until Receive returns 0 (the client closed) or throws.
    while (conn->sock.Receive(&byte, 1, 0) > 0) {
    }
  } catch (const CWinSockException&) {
  }
  // Every way a Serve thread ends is counted here: after the close frame, on a server-side Drop,
  // or on a read or protocol error.
  std::lock_guard<std::mutex> lock(m_);
  ++closed_;
  cv_.notify_all();
}

void QuoteServer::On(uint32_t service, Handler handler) {
  std::lock_guard<std::mutex> lock(m_);
  handlers_[service] = std::move(handler);
}

void QuoteServer::Answer(uint32_t service, uint32_t status, const std::string& payload) {
  // The reply is captured by value, fixed at registration, and replaces any earlier handler for
  // the service.
  On(service, [service, status, payload](const Request&) {
    return ReplyBytes(service, status, payload);
  });
}

std::vector<Request> QuoteServer::Requests() {
  std::lock_guard<std::mutex> lock(m_);
  return requests_;
}

size_t QuoteServer::Count(uint32_t service) {
  std::lock_guard<std::mutex> lock(m_);
  size_t n = 0;
  for (const auto& r : requests_) n += r.service == service;
  return n;
}

bool QuoteServer::WaitForCount(uint32_t service, size_t count, int milliseconds) {
  std::unique_lock<std::mutex> lock(m_);
  // The predicate is checked under m_ on each notify; false means the deadline passed with fewer
  // requests.
  return cv_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
    size_t n = 0;
    for (const auto& r : requests_) n += r.service == service;
    return n >= count;
  });
}

int QuoteServer::ConnectionOf(uint32_t service) {
  std::lock_guard<std::mutex> lock(m_);
  // Searched from the newest request, so the latest connection for the service wins.
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
    if (it->service == service) return it->connection;
  return 0;
}

int QuoteServer::Accepted() {
  std::lock_guard<std::mutex> lock(m_);
  return static_cast<int>(conns_.size());
}

int QuoteServer::Closed() {
  std::lock_guard<std::mutex> lock(m_);
  return closed_;
}

bool QuoteServer::Push(int connection, const std::string& bytes) {
  std::shared_ptr<Conn> conn;
  {
    std::lock_guard<std::mutex> lock(m_);
    // Ids outside 1..Accepted() are refused; a dropped connection stays in the list, so its id
    // still resolves.
    if (connection < 1 || connection > static_cast<int>(conns_.size())) return false;
    conn = conns_[static_cast<size_t>(connection - 1)];
  }
  std::lock_guard<std::mutex> w(conn->writeMutex);
  try {
    conn->sock.Write(bytes.data(), static_cast<int>(bytes.size()), 5);
    return true;
  } catch (const CWinSockException&) {
    return false;
  }
}

// The Conn stays in conns_ so ids remain stable; its Serve thread's blocked Read then fails and
// the connection is counted as closed.
void QuoteServer::Drop(int connection) {
  std::shared_ptr<Conn> conn;
  {
    std::lock_guard<std::mutex> lock(m_);
    if (connection < 1 || connection > static_cast<int>(conns_.size())) return;
    conn = conns_[static_cast<size_t>(connection - 1)];
  }
  std::lock_guard<std::mutex> w(conn->writeMutex);
  try {
    if (conn->sock.IsValidSocket()) conn->sock.Close();
  } catch (const CWinSockException&) {
  }
}

void QuoteServer::Hold(uint32_t service) {
  std::lock_guard<std::mutex> lock(m_);
  // Only one service is held at a time: a later Hold replaces the earlier one, and Release clears
  // it.
  holding_ = true;
  held_ = service;
}

void QuoteServer::Release() {
  std::lock_guard<std::mutex> lock(m_);
  holding_ = false;
  cv_.notify_all();
}

}  // namespace kova_testing
