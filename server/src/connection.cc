// One client connection: reads requests (or gateway requests), hands them to the worker pool,
// writes replies in order and, once it carries a feed, the real-time packets.
#include <cstdio>
#include <cstring>

#include "rivez/coding.h"
#include "rivez/services.h"
#include "server_impl.h"

namespace rivezd {
namespace {
// The gateway header is 65 bytes, and its last eight characters (57 to 64) hold the payload length
// in decimal.
constexpr size_t kGatewayHeaderSize = 65;
constexpr size_t kGatewayLengthAt = 57;
bool IsGatewayStart(uint8_t b) { return b == '0' || b == 'G'; }
}  // namespace

// The peer text stays empty when the remote endpoint cannot be read; a failure to set no_delay is
// ignored.
Connection::Connection(Server::Impl& server, asio::ip::tcp::socket socket)
    : server_(server), socket_(std::move(socket)) {
  asio::error_code ec;
  auto ep = socket_.remote_endpoint(ec);
  if (!ec) peer_ = ep.address().to_string() + ":" + std::to_string(ep.port());
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

void Connection::Start() { ReadHeader(); }

// closed_ stops re-entry, since the handlers of reads and writes still outstanding also call Close
// after the socket is shut; dropping pending_ discards unsent feed data.
void Connection::Close() {
  if (closed_) return;
  closed_ = true;
  asio::error_code ec;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  socket_.close(ec);
  pending_.clear();
  server_.OnClosed(shared_from_this());
}

// A client whose unsent replies reach replyBacklog is not read until Flush brings the backlog back
// below it; a feed is always read, so its close frame is seen.
void Connection::Continue() {
  if (session_.isFeed || backlog() < server_.options.replyBacklog) return ReadHeader();
  readAfterFlush_ = true;
}

void Connection::ReadHeader() {
  if (closed_) return;
  auto self = shared_from_this();
  asio::async_read(socket_, asio::buffer(header_, sizeof header_), [this, self](asio::error_code ec, size_t) {
    if (ec) return Close();
    OnHeader();
  });
}

void Connection::OnHeader() {
  // The test runs on every header of a connection that is not yet a feed, so gateway and ordinary
  // requests may alternate on one socket.
  if (!session_.isFeed && IsGatewayStart(header_[0])) return ReadGateway();
  request_.header = rivez::DecodeSrvType(header_);
  const std::optional<uint32_t> length = PayloadLength(request_.header);
  if (!length) return Close();  // a header no client sends: garbage
  if (session_.isFeed) {
    // A feed only listens for the close frame; anything else is read and ignored.
    if (request_.header.srvType == rivez::kClose) return Close();
    return SkipPayload(*length);
  }
  // A request without payload is dispatched at once, without a second read.
  request_.payload.assign(*length, 0);
  if (*length == 0) return Dispatch();
  auto self = shared_from_this();
  asio::async_read(socket_, asio::buffer(request_.payload), [this, self](asio::error_code ec, size_t) {
    if (ec) return Close();
    Dispatch();
  });
}

// Reads and discards at most 64 KiB at a time into request_.payload: n = 100000 reads 65536, then
// 34464, then the next header.
void Connection::SkipPayload(uint32_t n) {
  if (n == 0) return ReadHeader();
  request_.payload.resize(std::min<uint32_t>(n, 65536));
  auto self = shared_from_this();
  asio::async_read(socket_, asio::buffer(request_.payload), [this, self, n](asio::error_code ec, size_t got) {
    if (ec) return Close();
    SkipPayload(n - static_cast<uint32_t>(got));
  });
}

// The handler runs on a worker while this connection reads nothing further, so request_ is not
// overwritten under it; everything afterwards is posted back to the I/O thread, where Queue, Close
// and the feed state are touched.
void Connection::Dispatch() {
  ++server_.requests;
  auto self = shared_from_this();
  asio::post(server_.workers, [this, self] {
    Reply reply = server_.dispatcher.Handle(request_, session_);
    std::vector<uint8_t> frame;
    if (reply.send) frame = EncodeReplyFrame(reply, server_.options.compressAbove);
    asio::post(server_.io, [this, self, reply = std::move(reply), frame = std::move(frame)] {
      if (closed_) {
        // A feed granted to a connection that closed meanwhile is removed again.
        if (reply.after == Reply::After::kBecomeFeed) server_.feeds.Remove(reply.feedId);
        return;
      }
      if (!frame.empty()) Queue(frame.data(), frame.size());
      if (reply.after == Reply::After::kClose) {
        // The reply just queued is still written: the write completion in Flush closes once
        // pending_ is empty.
        closeAfterWrite_ = true;
        if (!writingNow_ && pending_.empty()) return Close();
        return;
      }
      if (reply.after == Reply::After::kBecomeFeed) {
        // The steps since the quotes of the reply, then the date, time and status of now.
        feedId_ = reply.feedId;
        feedUser_ = session_.user;  // the worker is done with the session
        server_.OnFeed(self);
        // The kept steps are queued before the hello packets, so the client sees the catch-up
        // before the date, time and status of now.
        const std::vector<uint8_t> kept = server_.feeds.Attach(feedId_);
        QueuePackets(kept.data(), kept.size() / rivez::kRtPacketSize);
        const std::vector<uint8_t> hello = server_.HelloPackets();
        QueuePackets(hello.data(), hello.size() / rivez::kRtPacketSize);
      }
      Continue();
    });
  });
}

void Connection::ReadGateway() {
  // The first 44 bytes of the 65-byte gateway header are in header_.
  request_.payload.assign(header_, header_ + sizeof header_);
  // The buffer grows to the full header, and only the remaining bytes are read.
  request_.payload.resize(kGatewayHeaderSize);
  auto self = shared_from_this();
  asio::async_read(socket_, asio::buffer(request_.payload.data() + sizeof header_, kGatewayHeaderSize - sizeof header_),
                   [this, self](asio::error_code ec, size_t) {
                     if (ec) return Close();
                     // The digits and any trailing spaces must fill all eight characters: "12
                     // " gives 12, "  12    " stops at the '1' and closes, eight spaces give 0.
                     long length = 0;
                     const char* p = reinterpret_cast<const char*>(request_.payload.data() + kGatewayLengthAt);
                     size_t i = 0;
                     while (i < 8 && p[i] >= '0' && p[i] <= '9') length = length * 10 + (p[i++] - '0');
                     while (i < 8 && p[i] == ' ') ++i;
                     if (i != 8 || length > static_cast<long>(kMaxRequestPayload)) return Close();
                     request_.payload.resize(kGatewayHeaderSize + static_cast<size_t>(length));
                     // The whole buffer, header and payload together, goes to HandleGateway, and
                     // its answer is queued as given, without a reply frame.
                     auto run = [this, self] {
                       ++server_.requests;
                       asio::post(server_.workers, [this, self] {
                         std::vector<uint8_t> out = server_.dispatcher.HandleGateway(request_.payload, session_);
                         asio::post(server_.io, [this, self, out = std::move(out)] {
                           if (closed_) return;
                           Queue(out.data(), out.size());
                           Continue();
                         });
                       });
                     };
                     if (length == 0) return run();
                     asio::async_read(socket_, asio::buffer(request_.payload.data() + kGatewayHeaderSize, static_cast<size_t>(length)),
                                      [this, self, run](asio::error_code ec2, size_t) {
                                        if (ec2) return Close();
                                        run();
                                      });
                   });
}

// The copied packets are stamped in place by this connection's sequence_, so each feed numbers its
// own stream; the backlog test counts the batch just added.
void Connection::QueuePackets(const uint8_t* packets, size_t count) {
  if (closed_ || count == 0) return;
  const size_t at = pending_.size();
  pending_.insert(pending_.end(), packets, packets + rivez::kRtPacketSize * count);
  sequence_.Stamp(pending_.data() + at, count);
  if (backlog() > server_.options.maxBacklog) {
    std::fprintf(stderr, "rivezd: dropping %s: %zu bytes of its feed unsent\n", peer_.c_str(), backlog());
    return Close();
  }
  Flush();
}

void Connection::Queue(const uint8_t* data, size_t n) {
  pending_.insert(pending_.end(), data, data + n);
  Flush();
}

// One write at a time: pending_ is swapped into writing_, so data queued meanwhile gathers in
// order behind it; each completion checks for a close after the write, resumes reading once the
// backlog is under replyBacklog, then writes what arrived.
void Connection::Flush() {
  if (writingNow_ || pending_.empty() || closed_) return;
  writingNow_ = true;
  writing_.swap(pending_);
  auto self = shared_from_this();
  asio::async_write(socket_, asio::buffer(writing_), [this, self](asio::error_code ec, size_t) {
    writingNow_ = false;
    writing_.clear();
    if (ec) return Close();
    if (closeAfterWrite_ && pending_.empty()) return Close();
    if (readAfterFlush_ && backlog() < server_.options.replyBacklog) {
      readAfterFlush_ = false;
      ReadHeader();
    }
    Flush();
  });
}

}  // namespace rivezd
