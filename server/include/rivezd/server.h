// The network side of rivezd on standalone Asio: a TCP listener for requests and feeds (and
// gateway requests on the same port, told apart by their first byte), the web login over HTTP
// on its own port (web_server.h; a login notice goes to the account's TCP feeds), the market clock, the
// distribution of each simulated second's records to every feed, the multicast stream, the
// recording or replay, and the state dump.
//
// Threads: one I/O thread runs the sockets, the clock and the market steps (under the market's
// unique lock); a small pool runs request handlers (under its shared lock). A connection reads
// its next request only after the reply to the last one is queued, so its requests are answered
// in order. A client that stops reading its feed is dropped once the unsent data passes
// maxBacklog; at unlimited speed the market instead waits for the slowest feed.
//
// Pacing: at a finite speed each simulated second's packets are spread evenly over the wall
// time that second stands for (a packet every 1/n of it), on a timer of the I/O thread; with
// `burst` they all go at the start of the second. Every destination gets the same packets in the
// same order either way. With `rate` the market steps as soon as the last step's packets are out
// and each step lasts as long as its packets take at `rate` packets per second (the simulated
// clock then runs fast in quiet seconds and slow in busy ones). A dump or a pause first sends
// what the current step still holds back, so a dump names every packet of the steps it shows.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "rivezd/accounts.h"
#include "rivezd/clock.h"
#include "rivezd/dispatcher.h"
#include "rivezd/market.h"

namespace rivezd {

struct ServerOptions {
  std::string listen = "127.0.0.1";
  uint16_t port = 7400;            // 0: any free port (see Server::port)
  int httpPort = 0;                // the web login's port: 0 any free port (Server::httpPort), -1 none
  std::string versionRecord;       // served as /kavweb/version.inf
  std::string multicastGroup;      // empty: no multicast
  uint16_t multicastPort = 0;
  int start = kDefaultStart;       // simulated start time, seconds after midnight
  double speed = 1;                // simulated seconds per second; 0 = unlimited
  std::string recordPath, replayPath, dumpPath;
  size_t compressAbove = kDefaultCompressAbove;
  size_t workers = 2;
  bool loop = false;               // begin the next trading day half an hour after the close
  bool handleSignals = false;      // SIGINT/SIGTERM stop, SIGUSR1 dumps, SIGUSR2 pauses/resumes
  size_t maxBacklog = 64u << 20;   // unsent bytes after which a feed client is dropped
  size_t replyBacklog = 4u << 20;  // unsent reply bytes after which a client's next request waits
  bool burst = false;              // finite speed: each second's packets at once instead of paced
  bool warmUp = false;             // generate the screening's day series in the background at start
  double rate = 0;                 // > 0: pace the full stream at this many packets per second
  // Non-empty: for each packet of the full stream, an entry of 52 bytes: the CLOCK_MONOTONIC time
  // in nanoseconds it was handed to the sockets (64-bit, big-endian), then the packet as sent
  // (numbered as the multicast stream, or the recording, or from 1).
  std::string sendLogPath;
};

struct ServerStats {
  size_t connections = 0;
  size_t feeds = 0;
  uint64_t requests = 0;
  uint32_t multicastSequence = 0;
  int simulatedSecond = 0;
};

class Server {
 public:
  Server(Market& market, Accounts& accounts, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and starts the threads (catching the market up to the start time first).
  bool Start(std::string& error);
  uint16_t port() const { return port_; }
  uint16_t httpPort() const { return httpPort_; }  // 0: no web login
  // Stops the threads and closes every connection; safe from any thread, idempotent.
  void Stop();
  // Blocks until Stop (or a stop signal).
  void Wait();

  // Writes the state snapshot (JSON) to `path`, atomically; runs on the I/O thread between two
  // market steps, so the snapshot and the feed sequence numbers it names agree.
  bool Dump(const std::string& path, std::string& error);
  void SetPaused(bool paused);
  ServerStats Stats();

  class Impl;  // the server's internals (src/server_impl.h)

 private:
  std::unique_ptr<Impl> impl_;
  uint16_t port_ = 0;
  uint16_t httpPort_ = 0;
};

}  // namespace rivezd
