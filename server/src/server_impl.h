// Internals of the server shared by server.cc (clock, distribution, dump) and connection.cc
// (one client).
#pragma once
#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "rivezd/dispatcher.h"
#include "rivezd/feed_registry.h"
#include "rivezd/recording.h"
#include "rivezd/server.h"
#include "rivezd/web_server.h"

namespace rivezd {

class Connection;

class Server::Impl {
 public:
  Impl(Market& market, Accounts& accounts, ServerOptions options);

  // Called on the I/O thread by connections.
  void OnClosed(const std::shared_ptr<Connection>& c);
  void OnFeed(const std::shared_ptr<Connection>& c);
  // The records that greet a new feed, packed.
  std::vector<uint8_t> HelloPackets();
  // Sends the login notice to the TCP feeds of its account (any thread).
  void SendLoginNotice(const rivez::LoginNotice& notice);

  Market& market;
  Accounts& accounts;
  std::shared_mutex marketMutex;
  FeedRegistry feeds;
  Dispatcher dispatcher;
  ServerOptions options;

  asio::io_context io;
  asio::thread_pool workers;
  asio::ip::tcp::acceptor acceptor;
  asio::steady_timer timer;
  asio::signal_set signals;
  asio::ip::udp::socket multicast;
  asio::ip::udp::endpoint multicastTarget;
  std::thread ioThread;
  std::thread warmUp;  // the screening's day series, generated ahead of the first query
  std::atomic<bool> stopped{false};
  std::atomic<uint64_t> requests{0};
  std::unique_ptr<WebServer> web;

  // I/O thread only.
  std::set<std::shared_ptr<Connection>> connections;
  std::vector<std::shared_ptr<Connection>> feedConnections;
  SimClock clock;
  Sequencer multicastSequence;
  Sequencer recordSequence;
  Recorder recorder;
  Replay replay;
  bool replaying = false;
  std::vector<uint8_t> scratch;

  // The packets of the last market step not yet sent (pacing). A part with no connection is
  // the full stream: the multicast group and the send log.
  struct PacedPart {
    std::shared_ptr<Connection> connection;
    std::vector<uint8_t> packets;
    size_t sent = 0;
    size_t count() const { return packets.size() / rivez::kRtPacketSize; }
  };
  std::vector<PacedPart> paced;
  std::chrono::steady_clock::time_point pacedStart, pacedEnd;
  asio::steady_timer paceTimer;
  std::FILE* sendLog = nullptr;
  Sequencer logSequence;

  void Accept();
  void ScheduleTick(std::chrono::steady_clock::duration delay);
  void Tick();
  // Steps the market to `sec`; its packets go out over `interval` (zero: at once).
  void StepOnce(int sec, std::chrono::steady_clock::duration interval = {});
  void Distribute(const FeedRecords& records, int sec, uint64_t generation, std::chrono::steady_clock::duration interval);
  // Sends each paced part's share due by now (all of it with `all`) and sets the timer for the rest.
  void ReleasePaced(bool all);
  void SendFullStream(const uint8_t* packets, size_t count);
  void SetPausedNow(bool paused);
  SimClock MakeClock(int start) const;
  bool WriteDump(const std::string& path, std::string& error);
  void HandleSignals();
  void Shutdown();
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Server::Impl& server, asio::ip::tcp::socket socket);
  void Start();
  void Close();
  // Appends packets and stamps them with this feed's sequence numbers.
  void QueuePackets(const uint8_t* packets, size_t count);
  size_t backlog() const { return pending_.size() + writing_.size(); }
  uint32_t feedId() const { return feedId_; }
  const std::string& feedUser() const { return feedUser_; }  // the account a feed logged in with
  uint32_t lastSequence() const { return sequence_.last(); }
  std::string peer() const { return peer_; }
  bool closed() const { return closed_; }

 private:
  void ReadHeader();
  // Reads the next request now, or after the unsent replies have shrunk (a client that asks
  // without reading its replies is held back by its own connection).
  void Continue();
  void OnHeader();
  void ReadGateway();
  void Dispatch();
  void SkipPayload(uint32_t n);
  void Queue(const uint8_t* data, size_t n);
  void Flush();

  Server::Impl& server_;
  asio::ip::tcp::socket socket_;
  std::string peer_;
  uint8_t header_[rivez::kHeaderSize];
  Request request_;
  SessionContext session_;
  std::vector<uint8_t> pending_, writing_;
  bool writingNow_ = false;
  bool closeAfterWrite_ = false;
  bool readAfterFlush_ = false;  // the next request is read once the replies have gone out
  bool closed_ = false;
  uint32_t feedId_ = 0;
  std::string feedUser_;
  Sequencer sequence_;
};

}  // namespace rivezd
