// The server over loopback sockets: garbage and vanishing clients, fifty clients at once, the
// feed against the state dump, multicast, and record/replay.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "feed_decoder.h"
#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "rivezd/server.h"
#include "test_client.h"
#include "test_market.h"

using namespace rivezd;
using namespace rivezd_test;
using platform_testing::WaitFor;

namespace {

// Tests the server end to end over loopback TCP and multicast, using a TestServer that wraps a
// seeded TestMarket and the Client from test_client.h. Each test starts its own server and drives
// it with raw bytes, requests, feed reads, threads, pauses and dumps, recordings and replays. It
// then checks that feed packets keep consecutive sequence numbers and that reply sizes match the
// record layouts. ReadContiguous carries the last sequence number from one call to the next, so a
// test can detect a gap across separate reads of the same feed.
struct TestServer {
  explicit TestServer(ServerOptions o = {}, size_t stocks = 40, uint64_t seed = 41) : market(seed, stocks) {
    accounts.Parse("[accounts]\ndemo=demo\n");
    // Port 0 lets the system choose a free port, and the chosen port is read back through port().
    o.port = 0;
    // Unless a test sets its own start, the market starts at 09:29:55, five seconds before 09:30.
    if (o.start == kDefaultStart) o.start = 9 * 3600 + 29 * 60 + 55;
    // A speed left at 1 is raised to 20 so that tests reach later seconds quickly. A test that
    // asks for another speed keeps it.
    if (o.speed == 1) o.speed = 20;
    server = std::make_unique<Server>(*market.market, accounts, o);
    std::string error;
    started = server->Start(error);
    EXPECT_TRUE(started) << error;
  }
  // Stopping here makes sure no server thread outlives the market and accounts it refers to. Those
  // members are declared earlier and so are destroyed later.
  ~TestServer() { server->Stop(); }
  uint16_t port() const { return server->port(); }
  TestMarket market;
  Accounts accounts;
  std::unique_ptr<Server> server;
  bool started = false;
};

std::vector<uint8_t> TableRequest() {
  tagRIVEZ_TSDHDR h;
  // This request shape (group 0xFFFF, kind 4) makes the table reply cover every security: the
  // check below expects 84 bytes per security in the market.
  h.groupId = 0xFFFF;
  h.kind = 4;
  std::vector<uint8_t> p(rivez::kTsdHdrSize);
  rivez::EncodeTsdHdr(h, p.data());
  return p;
}

// Reads packets until `count` arrived; checks that their numbers run on without a gap.
bool ReadContiguous(Client& c, size_t count, uint32_t& last, FeedView* view = nullptr) {
  uint8_t packet[44];
  for (size_t i = 0; i < count; ++i) {
    if (!c.Packet(packet)) return false;
    // The first four bytes of each 44-byte packet carry the sequence number. A caller that starts
    // with last = 0 therefore expects the first packet to be number 1.
    const uint32_t seq = rivez::Load32(packet);
    if (seq != last + 1) {
      ADD_FAILURE() << "sequence " << seq << " after " << last;
      return false;
    }
    last = seq;
    if (view) view->Packet(packet);
  }
  return true;
}

}  // namespace

TEST(Server, GarbageAndVanishingClientsDoNotDisturbOthers) {
  TestServer s;
  ASSERT_TRUE(s.started);
  Client feed;
  ASSERT_TRUE(feed.Connect(s.port()));
  ASSERT_TRUE(feed.EnterFeed());
  uint32_t last = 0;
  // The first few packets establish the sequence that must continue unbroken after all the
  // disturbances below.
  ASSERT_TRUE(ReadContiguous(feed, 5, last));

  {  // Random bytes: a header no client sends. The server hangs up.
    Client g;
    ASSERT_TRUE(g.Connect(s.port()));
    std::mt19937 rng(5);
    std::vector<uint8_t> junk(4000);
    for (auto& b : junk) b = static_cast<uint8_t>(rng());
    junk[0] = 0x7F;  // not a gateway request either
    junk[8] = 0xFF;  // and a length word far beyond any request
    g.Send(junk.data(), junk.size());
    EXPECT_TRUE(g.ClosedByPeer());
  }
  {  // An unknown service with a small payload is answered, and the connection goes on.
    Client u;
    ASSERT_TRUE(u.Connect(s.port()));
    auto r = u.Ask(4242, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, kUnknownService);
    auto ts = u.Ask(rivez::kTradeStatus);
    ASSERT_TRUE(ts);
    EXPECT_EQ(ts->payload.size(), 12u);
  }
  {  // Gone mid-request, mid-reply and mid-feed.
    Client half;
    ASSERT_TRUE(half.Connect(s.port()));
    // This sends only 20 of a 44-byte request header before closing, so the server sees a request
    // cut short.
    uint8_t part[20] = {0, 0, 3, 0xEC};
    half.Send(part, sizeof part);
    half.Close();
    for (int i = 0; i < 5; ++i) {
      Client big;
      ASSERT_TRUE(big.Connect(s.port()));
      tagRIVEZ_HISQUOTEPARAM hp;
      std::strcpy(hp.code, "600519K");
      // Each of these asks for a long history and then closes, some before reading anything and
      // some after reading eight bytes. The server is left holding replies for peers that are
      // gone.
      hp.kind = 256;
      std::vector<uint8_t> p(28);
      rivez::EncodeHisQuoteParam(hp, p.data());
      ASSERT_TRUE(big.Request(rivez::kHistory, p));
      uint8_t first[8];
      if (i % 2) big.Read(first, sizeof first);  // some read a little of the reply first
    }
    Client gone;
    ASSERT_TRUE(gone.Connect(s.port()));
    // This feed is registered and then dropped when the block ends, so the server must clear it
    // without affecting the other feed.
    ASSERT_TRUE(gone.EnterFeed());
  }
  // The others are still served, in order and without a gap.
  Client after;
  ASSERT_TRUE(after.Connect(s.port()));
  auto table = after.Ask(rivez::kStockByGroup, TableRequest());
  ASSERT_TRUE(table);
  EXPECT_EQ(table->payload.size(), 84 * s.market.market->securities().size());
  // Two hundred more packets on the first feed, with no gap, show that nothing above disturbed it.
  ASSERT_TRUE(ReadContiguous(feed, 200, last));
  after.Close();
  // Only the original feed's connection should remain once the server has noticed every closed
  // client.
  EXPECT_TRUE(WaitFor([&] { return s.server->Stats().connections == 1; }));
  EXPECT_EQ(s.server->Stats().feeds, 1u);
}

TEST(Server, FiftyClientsAtOnce) {
  TestServer s;
  ASSERT_TRUE(s.started);
  constexpr int kClients = 50;
  std::atomic<int> served{0};
  std::vector<std::thread> threads;
  std::vector<std::string> failures(kClients);
  for (int i = 0; i < kClients; ++i) {
    // Each thread writes only its own slot in failures, so the slots need no lock. The served
    // counter is atomic because all threads increment it.
    threads.emplace_back([&, i] {
      Client c;
      if (!c.Connect(s.port())) return void(failures[i] = "connect");
      auto ts = c.Ask(rivez::kTradeStatus);
      auto prm = c.Ask(rivez::kParams);
      auto table = c.Ask(rivez::kStockByGroup, TableRequest());
      // The params reply must be 632 bytes and the table a whole number of 84-byte rows.
      if (!ts || !prm || prm->payload.size() != 632 || !table || table->payload.size() % 84)
        return void(failures[i] = "requests");
      // Each client watches two stocks; its feed carries those and the market records only.
      const std::vector<std::string> codes = {i % 2 ? "600000K" : "000001J", "600519K"};
      auto quotes = c.EnterFeed(codes);
      // The quote reply is a 16-byte header plus one 444-byte quote for each registered code.
      if (!quotes || quotes->payload.size() != 16 + 2 * 444) return void(failures[i] = "registration");
      // Stock number 0 is allowed because records that are not about a single stock carry it.
      std::set<uint16_t> allowed = {0};
      for (const auto& code : codes) allowed.insert(s.market.market->Find(code)->no);
      uint32_t last = 0;
      uint8_t packet[44];
      for (int n = 0; n < 30; ++n) {
        if (!c.Packet(packet)) return void(failures[i] = "feed");
        if (rivez::Load32(packet) != ++last) return void(failures[i] = "sequence");
        // In packets of kind 0, byte 7 holds the record count. Records are 9 bytes long and start
        // at byte 8, with the record letter at offset 1 and the stock number at offset 2.
        if (packet[4] == 0)
          for (int k = 0; k < packet[7]; ++k) {
            const uint8_t* r = packet + 8 + 9 * k;
            // Records whose letter is in this set are treated as belonging to one stock and must
            // name one of this client's stocks.
            const bool stockRecord = std::strchr("sVfvZAa", r[1]) != nullptr;
            if (stockRecord && !allowed.count(rivez::Load16(r + 2))) return void(failures[i] = "foreign stock");
          }
      }
      ++served;
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kClients; ++i) EXPECT_TRUE(failures[i].empty()) << "client " << i << ": " << failures[i];
  EXPECT_EQ(served.load(), kClients);
}

TEST(Server, FeedAgreesWithTheDumpAtAQuietMoment) {
  platform_testing::TempHome home;
  TestServer s;
  ASSERT_TRUE(s.started);
  Client c;
  ASSERT_TRUE(c.Connect(s.port()));
  auto quotes = c.EnterFeed();
  ASSERT_TRUE(quotes);
  // Start from the full quotes, then apply the feed as the client does.
  FeedView view;
  // The quote count is at offset 4. Each 444-byte quote starts at offset 16 and holds the stock
  // number at offset 80, the last price at 92, the volume at 96 and the amount at 104.
  const size_t n = rivez::Load32(quotes->payload.data() + 4);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* q = quotes->payload.data() + 16 + 444 * i;
    StockView& v = view.stocks[static_cast<uint16_t>(rivez::Load32(q + 80))];
    v.last = rivez::Load32(q + 92);
    v.vol = rivez::Load32(q + 96);
    v.amount = rivez::Load32(q + 104);
  }
  uint32_t last = 0;
  ASSERT_TRUE(ReadContiguous(c, 300, last, &view));
  // Pausing before the dump ensures that the sequence number recorded in it is final. Reading up
  // to that number brings the view to the same moment as the dump.
  s.server->SetPaused(true);
  std::string error;
  const std::string path = home / "dump.json";
  ASSERT_TRUE(s.server->Dump(path, error)) << error;
  std::string text;
  ASSERT_TRUE(platform::ReadFile(path, text));
  const auto dump = nlohmann::json::parse(text);
  ASSERT_EQ(dump["feeds"].size(), 1u);
  EXPECT_TRUE(dump["paused"].get<bool>());
  const uint32_t until = dump["feeds"][0]["sequence"];
  ASSERT_GE(until, last);
  // For example, if 300 packets were read and the dump says 317, exactly 17 more packets are read.
  ASSERT_TRUE(ReadContiguous(c, until - last, last, &view));
  size_t compared = 0;
  for (const auto& st : dump["stocks"]) {
    const uint16_t no = st["no"];
    ASSERT_TRUE(view.stocks.count(no)) << st["code"];
    EXPECT_EQ(view.stocks[no].last, st["last"].get<int32_t>()) << st["code"];
    EXPECT_EQ(view.stocks[no].vol, st["volume"].get<uint32_t>()) << st["code"];
    EXPECT_EQ(view.stocks[no].amount, st["amount"].get<uint32_t>()) << st["code"];
    ++compared;
  }
  EXPECT_EQ(compared, s.market.market->securities().size());
  // The view's trade time must match the dumped simulated second, which is given in seconds since
  // midnight.
  EXPECT_EQ(view.tradeHour * 3600 + view.tradeMin * 60 + view.tradeSec, dump["second"].get<int>());
  // Paused: nothing more arrives.
  uint8_t packet[44];
  // While paused the feed must stay silent, so a 300 ms wait must time out.
  EXPECT_FALSE(c.Packet(packet, std::chrono::milliseconds(300)));
}

TEST(Server, MulticastStreamOnLoopback) {
  // The port (20000 to 39999) and the group's last octet (1 to 200) come from the process id, so
  // parallel test runs tend to avoid each other.
  const uint16_t port = static_cast<uint16_t>(20000 + (::getpid() % 20000));
  const std::string group = "239.255.74." + std::to_string(1 + ::getpid() % 200);
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ip_mreq m{};
  m.imr_multiaddr.s_addr = inet_addr(group.c_str());
  // Joining on the loopback interface receives what the server sends to the group on this host.
  m.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m), 0);

  ServerOptions o;
  o.multicastGroup = group;
  o.multicastPort = port;
  TestServer s(o);
  ASSERT_TRUE(s.started);
  uint32_t last = 0;
  size_t got = 0;
  uint8_t buf[64];
  while (got < 200) {
    pollfd pfd{fd, POLLIN, 0};
    ASSERT_GT(::poll(&pfd, 1, 20000), 0) << "no datagram";
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    ASSERT_EQ(n, 44);
    const uint32_t seq = rivez::Load32(buf);
    // The first datagram may carry any sequence number, because the server may have sent some
    // before this socket read. Only the ones after it must follow without a gap.
    if (last) { ASSERT_EQ(seq, last + 1); }
    last = seq;
    ++got;
  }
  ::close(fd);
  // The server's counter must have reached at least the last sequence number received, since it
  // cannot lag behind what it sent.
  EXPECT_GE(s.server->Stats().multicastSequence, last);
}

TEST(Server, ReplayReproducesTheRecordedStream) {
  platform_testing::TempHome home;
  const std::string path = home / "day.rvz";
  {
    ServerOptions o;
    o.recordPath = path;
    o.speed = 30;
    TestServer a(o);
    ASSERT_TRUE(a.started);
    // The recording server runs until simulated 09:30:20. When the block ends it is destroyed,
    // which stops it and presumably completes the file.
    ASSERT_TRUE(WaitFor([&] { return a.server->Stats().simulatedSecond >= 9 * 3600 + 30 * 60 + 20; }, std::chrono::seconds(30)));
  }
  std::string recording;
  ASSERT_TRUE(platform::ReadFile(path, recording));
  // The recording is an 8-byte header followed by 48-byte entries. Each entry's 40-byte packet
  // body, without its sequence number, starts 8 bytes into the entry, so entry 2's body starts at
  // 8 + 96 + 8 = 112.
  const size_t entries = (recording.size() - 8) / 48;
  ASSERT_GT(entries, 200u);
  auto bodyAt = [&](size_t i) { return recording.substr(8 + 48 * i + 4 + 4, 40); };

  ServerOptions o;
  o.replayPath = path;
  o.speed = 30;
  TestServer b(o);
  ASSERT_TRUE(b.started);
  Client c;
  ASSERT_TRUE(c.Connect(b.port()));
  ASSERT_TRUE(c.EnterFeed());
  uint8_t packet[44];
  // The feed, subscribed to everything, carries the recorded packets in order (numbered afresh),
  // with the greeting (date, time, status) of the new feed among them.
  auto greeting = [](const uint8_t* p) { return p[4] == 0 && p[7] == 3 && p[9] == 'D' && p[18] == 't' && p[27] == 'T'; };
  std::vector<std::string> got;
  for (int i = 0; i < 100 && c.Packet(packet, std::chrono::seconds(5)); ++i)
    if (!greeting(packet)) got.emplace_back(reinterpret_cast<char*>(packet + 4), 40);
  ASSERT_GE(got.size(), 50u);
  size_t at = 0;
  while (at + 2 < entries && !(bodyAt(at) == got[0] && bodyAt(at + 1) == got[1] && bodyAt(at + 2) == got[2])) ++at;
  ASSERT_LT(at + 2, entries) << "the replayed packets are not in the recording";
  // From that entry on, every packet received must equal the recorded body at the same position.
  for (size_t i = 0; i < got.size() && at + i < entries; ++i) ASSERT_EQ(bodyAt(at + i), got[i]) << i;
}

TEST(Server, AFeedNobodyReadsIsDroppedAndTheOthersGoOn) {
  ServerOptions o;
  // A 256 KiB backlog limit at speed 200 fills quickly for a client that never reads.
  o.maxBacklog = 256 * 1024;
  o.speed = 200;
  TestServer s(o);
  ASSERT_TRUE(s.started);
  Client stuck, reader;
  // A small receive buffer on the stuck client lets its backlog build up on the server.
  ASSERT_TRUE(stuck.Connect(s.port(), 4096));
  ASSERT_TRUE(reader.Connect(s.port()));
  ASSERT_TRUE(stuck.EnterFeed());
  ASSERT_TRUE(reader.EnterFeed());
  uint32_t last = 0;
  // The reader keeps reading inside the wait so that its own backlog never builds up. Only the
  // stuck feed is dropped, which brings the feed count from two down to one.
  ASSERT_TRUE(WaitFor([&] {
    ReadContiguous(reader, 500, last);
    return s.server->Stats().feeds == 1;
  }, std::chrono::seconds(60)));
  // The server must close the dropped client's connection instead of only leaving it unserved.
  EXPECT_TRUE(stuck.ClosedByPeer(std::chrono::seconds(30)));
  ASSERT_TRUE(ReadContiguous(reader, 500, last));
}

TEST(Server, AtUnlimitedSpeedTheMarketWaitsForItsReaders) {
  ServerOptions o;
  // Speed 0 runs the market without a clock. The test expects the market to pace itself by its
  // reader rather than drop the feed, even with a large backlog limit.
  o.speed = 0;
  o.maxBacklog = 8u << 20;
  TestServer s(o, 200);
  ASSERT_TRUE(s.started);
  Client c;
  ASSERT_TRUE(c.Connect(s.port()));
  ASSERT_TRUE(c.EnterFeed());
  uint32_t last = 0;
  ASSERT_TRUE(ReadContiguous(c, 60000, last));
  EXPECT_EQ(s.server->Stats().feeds, 1u);  // never dropped, however far behind it read
  // Sixty thousand packets of 200 stocks should move the market past 09:31. That shows the market
  // kept advancing while it waited for its reader.
  EXPECT_GT(s.server->Stats().simulatedSecond, 9 * 3600 + 31 * 60);
}

TEST(Server, AClientThatAsksWithoutReadingIsHeldBackNotLost) {
  ServerOptions o;
  // The 64 KiB reply backlog is far below the several MiB asked for. The server has to hold back
  // further reading from this client rather than drop its replies.
  o.replyBacklog = 64 * 1024;
  TestServer s(o);
  ASSERT_TRUE(s.started);
  Client c;
  ASSERT_TRUE(c.Connect(s.port(), 4096));
  // Sixty ten-year histories asked at once (several MiB of replies), read only afterwards.
  const char* codes[] = {"600000K", "600519K", "000001J", "300750J"};
  for (int i = 0; i < 60; ++i) {
    tagRIVEZ_HISQUOTEPARAM hp;
    std::strcpy(hp.code, codes[i % 4]);
    hp.kind = i % 2 ? 256 : 64;
    std::vector<uint8_t> p(28);
    rivez::EncodeHisQuoteParam(hp, p.data());
    ASSERT_TRUE(c.Request(rivez::kHistory, p));
  }
  for (int i = 0; i < 60; ++i) {
    auto r = c.Reply();
    ASSERT_TRUE(r) << "reply " << i;
    ASSERT_EQ(r->status, kOk);
    const uint32_t bars = rivez::Load32(r->payload.data());
    // Kind 256 replies use 88-byte bars and kind 64 replies 72-byte bars, after a 4-byte count.
    // Replies must come back in request order.
    ASSERT_EQ(r->payload.size(), 4 + (i % 2 ? 88u : 72u) * bars) << i;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(r->payload.data() + 4)), codes[i % 4]);
  }
}
