/*
 * Runs the simulator server on one asio I/O thread that accepts TCP connections, ticks the
 * simulated clock and steps the market, or a loaded replay, one second at a time. Each step's
 * records are packed into packets and sent to subscribed feed connections, a loopback multicast
 * group, a recording file and a send log. Sends are paced over the time until the next second or
 * at a fixed packet rate, and ReleasePaced drains what a step holds back before the next step's
 * packets. Market state sits behind a shared mutex that steps hold exclusively. Public Server
 * calls made on other threads post their work to the I/O thread and wait for it.
 */
#include "rivezd/server.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "rivezd/snapshot.h"
#include "server_impl.h"

namespace rivezd {
namespace {
using WallClock = std::chrono::steady_clock;
// The longest a tick sleeps while paused, at the end of the day, or between seconds.
constexpr auto kTickInterval = std::chrono::milliseconds(10);
constexpr auto kPaceSlice = std::chrono::microseconds(200);  // shortest wait between two paced sends
constexpr auto kRateSlack = std::chrono::milliseconds(1);    // --rate: lateness made up by sending faster
constexpr int kStepsPerTick = 200;            // catch-up steps before the I/O gets a turn
// 4u << 20 is 4,194,304 bytes.
constexpr size_t kUnlimitedBacklog = 4u << 20;  // unlimited speed: wait while a feed has this much unsent
constexpr int kLoopPause = 1800;              // --loop: seconds after the close until the next day
// The last second of the day, 86399.
constexpr int kEndOfDay = 24 * 3600 - 1;
// Sockets accepted beyond this count are closed at once.
constexpr size_t kMaxConnections = 4096;
}  // namespace

// Start replaces this clock with one from MakeClock, and at least one worker is created.
Server::Impl::Impl(Market& m, Accounts& accounts, ServerOptions o)
    : market(m),
      accounts(accounts),
      dispatcher(MarketAccess{m, marketMutex}, accounts, feeds),
      options(std::move(o)),
      workers(std::max<size_t>(1, options.workers)),
      acceptor(io),
      timer(io),
      signals(io),
      multicast(io),
      clock(options.start, options.speed),
      paceTimer(io) {}

// With a rate, Tick's rate branch advances the clock itself by one second for each step.
SimClock Server::Impl::MakeClock(int start) const {
  // With a packet rate the steps follow the sends, not the wall clock.
  return SimClock(start, options.rate > 0 ? 0 : options.speed);
}

void Server::Impl::SetPausedNow(bool paused) {
  // Packets still held back are flushed before pausing so they do not wait out the pause.
  if (paused) ReleasePaced(true);
  clock.SetPaused(paused);
}

std::vector<uint8_t> Server::Impl::HelloPackets() {
  FeedRecords records;
  {
    std::shared_lock<std::shared_mutex> lock(marketMutex);
    // Records are collected under the shared lock; packing happens after it is released, with no
    // subscription, as the full stream.
    market.HelloRecords(records);
  }
  std::vector<uint8_t> out;
  PackRecords(records, nullptr, out);
  return out;
}

// Builds the packets on the calling thread and posts only the queueing to the I/O thread, where
// feedConnections is used. The shared pointer keeps the packets alive for the posted handler,
// which queues them to each open feed connection whose feed user is the notice's account.
void Server::Impl::SendLoginNotice(const rivez::LoginNotice& notice) {
  uint8_t text[rivez::login_notice::kTextSize];
  rivez::EncodeLoginNoticeText(notice, text);
  std::vector<uint8_t> frames;
  EncodeLongText(frames, rivez::login_notice::kCode, text, sizeof text);
  FeedRecords records;
  for (size_t at = 0; at < frames.size(); at += kBigFrameSize)
    std::memcpy(AddFrame(records, 0), frames.data() + at, kBigFrameSize);
  auto packets = std::make_shared<std::vector<uint8_t>>();
  PackRecords(records, nullptr, *packets);
  asio::post(io, [this, packets, account = notice.account] {
    for (const auto& c : feedConnections)
      if (!c->closed() && c->feedUser() == account) c->QueuePackets(packets->data(), packets->size() / rivez::kRtPacketSize);
  });
}

void Server::Impl::OnFeed(const std::shared_ptr<Connection>& c) { feedConnections.push_back(c); }

// Forgets the connection in both lists and removes its feed registration when it has a nonzero
// feed id.
void Server::Impl::OnClosed(const std::shared_ptr<Connection>& c) {
  connections.erase(c);
  auto it = std::find(feedConnections.begin(), feedConnections.end(), c);
  if (it != feedConnections.end()) feedConnections.erase(it);
  if (c->feedId()) feeds.Remove(c->feedId());
}

void Server::Impl::Accept() {
  // Each completion arms the next accept. operation_aborted means the acceptor was closed, so
  // accepting ends there.
  acceptor.async_accept([this](asio::error_code ec, asio::ip::tcp::socket socket) {
    if (stopped) return;
    if (ec) {
      if (ec == asio::error::operation_aborted) return;
      // Out of descriptors or similar: try again shortly instead of spinning.
      std::fprintf(stderr, "rivezd: accept: %s\n", ec.message().c_str());
      // The retry timer is held only by its own handler, which keeps it alive until the wait ends.
      auto retry = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(100));
      retry->async_wait([this, retry](asio::error_code) { Accept(); });
      return;
    }
    // Over the limit the socket is closed and accepting continues.
    if (connections.size() >= kMaxConnections) {
      asio::error_code ignored;
      socket.close(ignored);
      return Accept();
    }
    auto c = std::make_shared<Connection>(*this, std::move(socket));
    connections.insert(c);
    c->Start();
    Accept();
  });
}

void Server::Impl::ScheduleTick(WallClock::duration delay) {
  if (stopped) return;
  // A zero delay posts the tick instead of using the timer.
  if (delay.count() == 0) {
    asio::post(io, [this] { Tick(); });
    return;
  }
  // Re-arming cancels any earlier wait on this timer, and the cancelled handler sees an error and
  // skips its tick.
  timer.expires_after(delay);
  timer.async_wait([this](asio::error_code ec) {
    if (!ec) Tick();
  });
}

void Server::Impl::Tick() {
  if (stopped) return;
  // While paused or finished, the tick only polls again every kTickInterval.
  if (clock.paused()) return ScheduleTick(kTickInterval);
  // Without --loop the day ends at midnight; a replay ends with its recording.
  if ((!options.loop && market.now() >= kEndOfDay) || (replaying && replay.done())) return ScheduleTick(kTickInterval);
  if (options.rate > 0) {
    // The next step once the last one's packets are out (ReleasePaced ticks when they are).
    if (!paced.empty()) return;
    // At most kStepsPerTick steps that produce no packets, then the I/O gets a turn.
    for (int i = 0; i < kStepsPerTick && paced.empty() && !stopped; ++i) {
      clock.Advance(1);
      StepOnce(market.now() + 1);
    }
    if (paced.empty()) ScheduleTick(std::chrono::milliseconds(0));
    return;
  }
  if (clock.unlimited()) {
    // Backpressure: if any feed has more than 4 MiB unsent, wait 1 ms before stepping.
    for (const auto& c : feedConnections)
      if (c->backlog() > kUnlimitedBacklog) return ScheduleTick(std::chrono::milliseconds(1));
    // Without backpressure, twenty seconds are stepped before yielding.
    for (int i = 0; i < kStepsPerTick / 10; ++i) {
      clock.Advance(1);
      StepOnce(market.now() + 1);
    }
    return ScheduleTick(std::chrono::milliseconds(0));
  }
  const auto now = WallClock::now();
  const double simNow = clock.Now(now);
  // For example, a simulated time of 34200.4 makes 34200 the target second.
  const int target = static_cast<int>(std::floor(simNow));
  int steps = 0;
  while (market.now() < target && steps < kStepsPerTick && !stopped) {
    const int sec = market.now() + 1;
    // The step's packets go out until the clock reaches the next second; a step that is late
    // (catching up) sends at once.
    WallClock::duration interval{};
    // Only the step for the target second is paced, and over the wall time left until the next
    // second: at speed 2 and simulated time 34200.4, (34201 - 34200.4) / 2 gives 0.3 s. The clamp
    // keeps it between 0 and one simulated second.
    if (!options.burst && sec == target)
      interval = std::chrono::duration_cast<WallClock::duration>(
          std::chrono::duration<double>(std::clamp((sec + 1 - simNow) / clock.speed(), 0.0, 1.0 / clock.speed())));
    StepOnce(sec, interval);
    ++steps;
  }
  // Still behind after kStepsPerTick steps: tick again right away so the I/O runs in between.
  if (market.now() < target) return ScheduleTick(std::chrono::milliseconds(0));
  // Wake at the next second's start (the paced sends end there), or sooner.
  const double untilNext = (market.now() + 1 - clock.Now()) / clock.speed();
  const auto delay = std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(std::max(0.0, untilNext)));
  // Sleeps until the next second starts, but never longer than kTickInterval.
  ScheduleTick(std::min<WallClock::duration>(delay, kTickInterval));
}

void Server::Impl::StepOnce(int sec, WallClock::duration interval) {
  FeedRecords records;
  uint64_t generation;
  {
    std::unique_lock<std::shared_mutex> lock(marketMutex);
    if (replaying) {
      // A second with nothing recorded still gets one ApplyRecord call with an empty record.
      replay.Take(sec, records);
      for (const auto& r : records) market.ApplyRecord(r, sec);
      if (records.empty()) market.ApplyRecord(FeedRecord{}, sec);
    } else {
      market.Step(sec, &records);
      // kLoopPause seconds after the close, the next day starts and the clock restarts one second
      // before kAuctionStart.
      if (options.loop && sec >= kClose + kLoopPause) {
        market.NextDay(&records);
        clock = MakeClock(kAuctionStart - 1);
      }
    }
    // The generation is read under the same lock as the step, so it matches these records when
    // subscriptions are chosen.
    generation = market.generation();
  }
  Distribute(records, sec, generation, interval);
}

void Server::Impl::Distribute(const FeedRecords& records, int sec, uint64_t generation, WallClock::duration interval) {
  // What the last step still holds back goes first: each destination keeps its order.
  ReleasePaced(true);
  if (records.empty()) return;
  std::vector<uint8_t>& full = scratch;
  full.clear();
  // The packed full stream goes into scratch, which each step reuses; paced parts take copies of
  // it.
  PackRecords(records, nullptr, full);
  const size_t count = full.size() / rivez::kRtPacketSize;
  if (options.rate > 0)
    interval = std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(count / options.rate));
  if (multicast.is_open() || recorder.open() || sendLog) {
    PacedPart part;
    std::vector<uint8_t>& copy = part.packets;
    copy = full;
    // One sequencer stamps this copy, chosen in the order multicast, recorder, send log.
    Sequencer& seq = multicast.is_open() ? multicastSequence : recorder.open() ? recordSequence : logSequence;
    seq.Stamp(copy.data(), count);
    // The recorder writes the whole step at once; only multicast and the send log are paced.
    if (recorder.open() && !recorder.Write(sec, copy.data(), count)) {
      std::fprintf(stderr, "rivezd: writing the recording failed; recording stopped\n");
      recorder.Close();
    }
    if (multicast.is_open()) {
      // Alerts registered for the multicast stream (registration id 0).
      if (auto sub = feeds.Get(0); sub && sub->alertThreshold) {
        // A copy of registration 0's subscription with all turned off and no stocks is applied to
        // the kAlert records only; their packets are stamped with the multicast sequence and
        // appended after the step's packets.
        Subscription alertsOnly = *sub;
        alertsOnly.all = false;
        alertsOnly.stocks.clear();
        FeedRecords alerts;
        for (const auto& r : records)
          if (r.flags & FeedRecord::kAlert) alerts.push_back(r);
        std::vector<uint8_t> extra;
        PackRecords(alerts, &alertsOnly, extra);
        multicastSequence.Stamp(extra.data(), extra.size() / rivez::kRtPacketSize);
        copy.insert(copy.end(), extra.begin(), extra.end());
      }
    }
    if (multicast.is_open() || sendLog) paced.push_back(std::move(part));
  }
  // Unfiltered subscriptions reuse the full stream's bytes instead of packing again.
  auto pack = [&](const Subscription& sub, std::vector<uint8_t>& out) {
    if (sub.all && sub.alertThreshold == 0)
      out.insert(out.end(), full.begin(), full.end());
    else
      PackRecords(records, &sub, out);
  };
  // Copy: a slow client closed while queueing leaves the list.
  const std::vector<std::shared_ptr<Connection>> targets = feedConnections;
  for (const auto& c : targets) {
    auto sub = feeds.Get(c->feedId());
    // At picks the subscription in force for this step's generation; a connection without one gets
    // nothing.
    const Subscription* applies = sub ? sub->At(generation) : nullptr;
    if (!applies) continue;
    PacedPart part;
    part.connection = c;
    if (applies->all && applies->alertThreshold == 0)
      part.packets = full;
    else
      PackRecords(records, applies, part.packets);
    // Connections left with no packets are not queued.
    if (!part.packets.empty()) paced.push_back(std::move(part));
  }
  // Registrations whose connections have not taken up their feed yet keep this step for them.
  feeds.KeepForUnattached(generation, pack);
  pacedStart = WallClock::now();
  pacedEnd = pacedStart + interval;
  // A zero or negative interval releases everything at once.
  ReleasePaced(interval <= WallClock::duration::zero());
}

void Server::Impl::SendFullStream(const uint8_t* packets, size_t count) {
  if (count == 0) return;
  // The log holds each packet preceded by an 8-byte big-endian monotonic timestamp in nanoseconds,
  // the same for the whole batch; a failed write or flush closes the log.
  if (sendLog) {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    uint8_t at[8];
    const uint64_t ns = static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(ns >> (56 - 8 * i));
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i)
      ok = std::fwrite(at, 1, 8, sendLog) == 8 && std::fwrite(packets + rivez::kRtPacketSize * i, 1, rivez::kRtPacketSize, sendLog) == rivez::kRtPacketSize;
    if (!ok || std::fflush(sendLog) != 0) {
      std::fprintf(stderr, "rivezd: writing the send log failed; send log stopped\n");
      std::fclose(sendLog);
      sendLog = nullptr;
    }
  }
  if (multicast.is_open()) {
    asio::error_code ec;
    // Send errors land in ec and are not checked.
    for (size_t i = 0; i < count; ++i)
      multicast.send_to(asio::buffer(packets + rivez::kRtPacketSize * i, rivez::kRtPacketSize), multicastTarget, 0, ec);
  }
}

void Server::Impl::ReleasePaced(bool all) {
  if (paced.empty()) return;
  const auto now = WallClock::now();
  auto span = pacedEnd - pacedStart;
  // Finds the earliest due time of any unsent packet. If that is more than kRateSlack late, the
  // window shifts: with 100 packets over 100 ms and 50 sent, the next is due at start + 50 ms; at
  // start + 80 ms the window moves 30 ms later.
  if (!all && options.rate > 0 && span > WallClock::duration::zero()) {
    // A fixed rate is a spacing: after a stall of this thread the packets go on at the rate
    // from now, later, instead of in one catch-up burst.
    WallClock::time_point due = pacedEnd;
    for (const PacedPart& p : paced)
      if (p.sent < p.count())
        due = std::min(due, pacedStart + std::chrono::duration_cast<WallClock::duration>(span * (static_cast<double>(p.sent) / p.count())));
    if (now - due > kRateSlack) {
      pacedStart += now - due;
      pacedEnd += now - due;
    }
  }
  const double fraction = all || span <= WallClock::duration::zero() || now >= pacedEnd
                              ? 1.0
                              : std::chrono::duration<double>(now - pacedStart) / std::chrono::duration<double>(span);
  // Packet i of n is due at start + i/n of the interval.
  bool done = true;
  WallClock::time_point nextDue = pacedEnd;
  for (PacedPart& p : paced) {
    const size_t n = p.count();
    // Packet i of n is due at start + i/n of the span, so the first goes at once; with n 10 and
    // fraction 0.35, four packets are due.
    const size_t due = fraction >= 1.0 ? n : std::min(n, static_cast<size_t>(std::floor(n * fraction)) + 1);
    if (due > p.sent) {
      const uint8_t* from = p.packets.data() + rivez::kRtPacketSize * p.sent;
      // Parts without a connection are the full stream for multicast and the send log; parts of
      // closed connections are skipped but still counted as sent.
      if (!p.connection)
        SendFullStream(from, due - p.sent);
      else if (!p.connection->closed())
        p.connection->QueuePackets(from, due - p.sent);
      p.sent = due;
    }
    if (p.sent < n) {
      done = false;
      // Tracks the due time of the earliest packet still unsent.
      nextDue = std::min(nextDue, pacedStart + std::chrono::duration_cast<WallClock::duration>(span * (static_cast<double>(p.sent) / n)));
    }
  }
  if (done) {
    paced.clear();
    paceTimer.cancel();
    // With a rate, the next step starts only once this step's packets are all out.
    if (options.rate > 0 && !stopped) ScheduleTick(std::chrono::milliseconds(0));
    return;
  }
  // Waits at least kPaceSlice so that pacing does not spin.
  paceTimer.expires_at(std::max(nextDue, now + kPaceSlice));
  paceTimer.async_wait([this](asio::error_code ec) {
    if (!ec && !stopped) ReleasePaced(false);
  });
}

bool Server::Impl::WriteDump(const std::string& path, std::string& error) {
  // Flushes held-back packets first, so the sequences saved match what was sent.
  ReleasePaced(true);
  SnapshotFeeds feedList;
  feedList.multicastSequence = multicastSequence.last();
  for (const auto& c : feedConnections) feedList.feeds.push_back({c->feedId(), c->lastSequence(), c->peer()});
  std::shared_lock<std::shared_mutex> lock(marketMutex);
  return WriteSnapshot(path, market, feedList, clock.paused(), error);
}

void Server::Impl::HandleSignals() {
  signals.async_wait([this](asio::error_code ec, int signo) {
    // A cancelled wait ends the loop.
    if (ec) return;
    if (signo == SIGUSR1) {
      std::string error;
      if (options.dumpPath.empty())
        std::fprintf(stderr, "rivezd: SIGUSR1 but no --dump file\n");
      else if (!WriteDump(options.dumpPath, error))
        std::fprintf(stderr, "rivezd: dump: %s\n", error.c_str());
    } else if (signo == SIGUSR2) {
      SetPausedNow(!clock.paused());
      std::fprintf(stderr, "rivezd: market %s\n", clock.paused() ? "paused" : "resumed");
    } else {
      // SIGINT and SIGTERM shut down without re-arming; the two user signals re-arm below.
      Shutdown();
      return;
    }
    HandleSignals();
  });
}

void Server::Impl::Shutdown() {
  // exchange makes the shutdown run only once.
  if (stopped.exchange(true)) return;
  asio::error_code ec;
  acceptor.close(ec);
  timer.cancel();
  paceTimer.cancel();
  paced.clear();
  if (sendLog) std::fclose(sendLog);
  sendLog = nullptr;
  signals.cancel(ec);
  multicast.close(ec);
  // Iterates a copy because closing a connection can remove it from connections.
  const auto all = connections;
  for (const auto& c : all) c->Close();
  recorder.Close();
  // Stopping io makes the I/O thread's run return.
  io.stop();
}

Server::Server(Market& market, Accounts& accounts, ServerOptions options)
    : impl_(std::make_unique<Impl>(market, accounts, std::move(options))) {}

Server::~Server() { Stop(); }

bool Server::Start(std::string& error) {
  Impl& s = *impl_;
  try {
    // Asio failures throw, and the exception text becomes the error.
    asio::ip::tcp::endpoint ep(asio::ip::make_address(s.options.listen), s.options.port);
    s.acceptor.open(ep.protocol());
    s.acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    s.acceptor.bind(ep);
    s.acceptor.listen(asio::socket_base::max_listen_connections);
    // Reads the port actually bound, which differs from the option when the system chooses it.
    port_ = s.acceptor.local_endpoint().port();
    if (!s.options.multicastGroup.empty()) {
      const auto group = asio::ip::make_address_v4(s.options.multicastGroup);
      if (!group.is_multicast()) {
        error = s.options.multicastGroup + " is not a multicast address";
        return false;
      }
      s.multicastTarget = asio::ip::udp::endpoint(group, s.options.multicastPort);
      s.multicast.open(asio::ip::udp::v4());
      // Loopback only: leave through 127.0.0.1 with a TTL of 0.
      s.multicast.set_option(asio::ip::multicast::outbound_interface(asio::ip::make_address_v4("127.0.0.1")));
      s.multicast.set_option(asio::ip::multicast::hops(0));
      s.multicast.set_option(asio::ip::multicast::enable_loopback(true));
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (!s.options.replayPath.empty()) {
    if (!s.replay.Load(s.options.replayPath, error)) return false;
    s.replaying = true;
  }
  if (!s.options.recordPath.empty() && !s.recorder.Open(s.options.recordPath, error)) return false;
  if (!s.options.sendLogPath.empty()) {
    s.sendLog = std::fopen(s.options.sendLogPath.c_str(), "wb");
    if (!s.sendLog) {
      error = "cannot create " + s.options.sendLogPath;
      return false;
    }
  }
  {
    // A replay starts at its first recorded second and gets an empty record at the second before
    // it; otherwise the market catches up to the start second.
    std::unique_lock<std::shared_mutex> lock(s.marketMutex);
    int start = s.options.start;
    if (s.replaying && !s.replay.empty()) start = s.replay.firstSecond();
    if (!s.replaying) s.market.CatchUp(start);
    s.clock = s.MakeClock(start);
    if (s.replaying) s.market.ApplyRecord(FeedRecord{}, start - 1);
  }
  if (s.options.handleSignals) {
    s.signals.add(SIGINT);
    s.signals.add(SIGTERM);
    s.signals.add(SIGUSR1);
    s.signals.add(SIGUSR2);
    s.HandleSignals();
  }
  if (s.options.httpPort >= 0) {
    if (s.options.httpPort > 65535) {
      error = "the web login port is out of range";
      return false;
    }
    s.web = std::make_unique<WebServer>(s.accounts, s.options.versionRecord,
                                         [&s](const rivez::LoginNotice& notice) { s.SendLoginNotice(notice); });
    if (!s.web->Start(s.options.listen, static_cast<uint16_t>(s.options.httpPort), error)) return false;
    httpPort_ = s.web->port();
  }
  s.Accept();
  s.ScheduleTick(std::chrono::milliseconds(0));
  if (s.options.warmUp)
    s.warmUp = std::thread([&s] {
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);  // this thread only: the feed comes first
      s.dispatcher.WarmUp(s.stopped);
    });
  s.ioThread = std::thread([&s] {
    // An exception from a handler is logged and run is resumed; run returns once io is stopped.
    for (;;) {
      try {
        s.io.run();
        return;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "rivezd: %s\n", e.what());
      }
    }
  });
  return true;
}

void Server::Stop() {
  Impl& s = *impl_;
  if (s.web) s.web->Stop();  // before the I/O thread: a login notice posts to it
  // When the I/O thread runs, Shutdown is posted to it and the thread joined; otherwise it runs
  // here.
  if (s.ioThread.joinable()) {
    asio::post(s.io, [&s] { s.Shutdown(); });
    s.ioThread.join();
  } else {
    s.Shutdown();
  }
  // Warm-up watches stopped, so it is joined after Shutdown sets it.
  if (s.warmUp.joinable()) s.warmUp.join();
  s.workers.join();
}

void Server::Wait() {
  Impl& s = *impl_;
  // Blocks until the I/O thread ends, after Stop or a terminating signal.
  if (s.ioThread.joinable()) s.ioThread.join();
}

namespace {
// Runs fn on the I/O thread and waits for its result; nullopt when the server is not running.
template <class T, class Fn>
std::optional<T> OnIoThread(Server::Impl& s, Fn fn) {
  // Gives nullopt when stopped, never started, or when no result arrives within 30 seconds.
  if (s.stopped || !s.ioThread.joinable()) return std::nullopt;
  // The promise is shared so a handler running after the timeout still has a live target.
  auto done = std::make_shared<std::promise<T>>();
  auto result = done->get_future();
  asio::post(s.io, [done, fn] { done->set_value(fn()); });
  if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) return std::nullopt;
  return result.get();
}
}  // namespace

bool Server::Dump(const std::string& path, std::string& error) {
  Impl& s = *impl_;
  auto r = OnIoThread<std::pair<bool, std::string>>(s, [&s, path] {
    std::string e;
    const bool ok = s.WriteDump(path, e);
    return std::make_pair(ok, e);
  });
  // No result means the server is not running or did not answer in time.
  if (!r) {
    error = "the server is not running";
    return false;
  }
  error = r->second;
  return r->first;
}

void Server::SetPaused(bool paused) {
  Impl& s = *impl_;
  // The result is ignored, so pausing does nothing while the server is not running.
  OnIoThread<bool>(s, [&s, paused] {
    s.SetPausedNow(paused);
    return true;
  });
}

ServerStats Server::Stats() {
  Impl& s = *impl_;
  auto r = OnIoThread<ServerStats>(s, [&s] {
    ServerStats st;
    st.connections = s.connections.size();
    st.feeds = s.feedConnections.size();
    st.requests = s.requests;
    st.multicastSequence = s.multicastSequence.last();
    st.simulatedSecond = s.market.now();
    return st;
  });
  // A server that is not running reports default-constructed stats.
  return r ? *r : ServerStats{};
}

}  // namespace rivezd
