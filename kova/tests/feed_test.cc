// Entering, reading and leaving the real-time feed, over TCP and over multicast on loopback.
#include <cerrno>
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>

#include "kova_fixture.h"
#include "nyx_testing/loopback.h"
#include "platform/registry.h"

namespace kova_test {
namespace {
using platform_testing::WaitFor;
using namespace kova_testing;

// Notification codes the tests count through Notes.
constexpr uint16_t kUpStop = 259;
constexpr uint16_t kDisconnect = 3;
constexpr uint16_t kQuotesLoaded = 1;

using FeedTest = KovaTest;

TEST_F(FeedTest, EnteringOverTcpFillsTheStoreAndDeliversPackets) {
  ASSERT_EQ(EnterTcp(), 0);

  // The steps in order, on one connection.
  std::vector<uint32_t> services;
  // The six entry steps all come on one connection in this order; while the feed stays open no
  // close frame is sent.
  for (const auto& r : server.Requests()) services.push_back(r.service);
  const std::vector<uint32_t> expected = {rivez::kActionLog, rivez::kTradeStatus, rivez::kParams,
                                          rivez::kStockByGroup, rivez::kDownload, rivez::kRtStkQuo};
  EXPECT_EQ(services, expected);
  EXPECT_EQ(server.Accepted(), 1);
  auto requests = server.Requests();
  const std::string& log = requests[0].header;
  // The action log header holds the action code at byte 16 and the user name from byte 20.
  EXPECT_EQ(rivez::Load32(reinterpret_cast<const uint8_t*>(log.data()) + 16), 7u) << "action code";
  EXPECT_EQ(log.substr(20, 4), "user");
  // The stock-by-group payload starts with group 0xFFFF, big-endian, then kind 4.
  EXPECT_EQ(requests[3].payload.substr(0, 3), std::string("\xFF\xFF\x04", 3)) << "group 0xFFFF, kind 4";
  EXPECT_EQ(requests[4].subType, rivez::kFileStkType);
  const std::string& reg = requests[5].header;
  // Byte 43 is the last of the 44-byte header; the option word sits at byte 16.
  EXPECT_EQ(static_cast<uint8_t>(reg[43]), 0x5A) << "flag byte";
  EXPECT_EQ(rivez::Load32(reinterpret_cast<const uint8_t*>(reg.data()) + 16), 3u) << "option";

  // Directory, group file, store and net ID.
  EXPECT_EQ(CStockDir::getCount(), Universe().size());
  EXPECT_EQ(CStockDir::getNoAtID("000001K"), 102);
  EXPECT_EQ(CGroupDir::getCount(), 2u);
  int stock = RdmGetStockCtxByID("600000K");
  ASSERT_NE(stock, -1);
  EXPECT_EQ(RdmGetStockLast(stock), 1050);
  EXPECT_EQ(static_cast<uint32_t>(KovaGetRtNetID()), kServerNetId);
  EXPECT_GE(Notes::Count(kQuotesLoaded), 1u);

  // Real-time packets reach the notifier through the resolver, one whole and one split.
  int conn = server.ConnectionOf(rivez::kRtStkQuo);
  // Two packets for stock 101: the first is pushed together with the first 30 bytes of the second,
  // so the second is delivered only once its remaining bytes arrive. The stored price ends as
  // 1160, from the later packet.
  std::string p1 = LimitUpPacket(1, 101, 1155), p2 = LimitUpPacket(2, 101, 1160);
  ASSERT_TRUE(server.Push(conn, p1 + p2.substr(0, 30)));
  ASSERT_TRUE(WaitFor([] { return Notes::Count(kUpStop) == 1; }));
  ASSERT_TRUE(server.Push(conn, p2.substr(30)));
  ASSERT_TRUE(WaitFor([] { return Notes::Count(kUpStop) == 2; }));
  EXPECT_EQ(RdmGetStockUpStop(stock), 1160);
  // Each of these notifications carries the stock context as its parameter.
  for (const Note& n : Notes::All())
    if (n.code == kUpStop) EXPECT_EQ(n.param, stock);

  // Leaving sends the close frame on the feed and closes it.
  EXPECT_EQ(KovaExitTrade(nullptr, 0), 0);
  EXPECT_EQ(KovaIsOnConnection(), 0);
  // The close frame is counted once it arrives; then the client closes, so Closed() reaches 1.
  EXPECT_TRUE(server.WaitForCount(rivez::kClose, 1));
  EXPECT_EQ(server.Count(rivez::kClose), 1u);
  EXPECT_TRUE(WaitFor([&] { return server.Closed() == 1; }));
  EXPECT_EQ(Notes::Count(kDisconnect), 0u) << "leaving on purpose is not a lost feed";
}

TEST_F(FeedTest, LostTcpFeedIsReportedOnceAndNeedsExitTrade) {
  ASSERT_EQ(EnterTcp(), 0);
  // Closing the feed's connection from the server side is a lost feed, not an exit.
  server.Drop(server.ConnectionOf(rivez::kRtStkQuo));
  ASSERT_TRUE(WaitFor([] { return Notes::Count(kDisconnect) == 1; }));
  EXPECT_TRUE(WaitFor([] { return KovaIsOnConnection() == 0; }));
  EXPECT_EQ(KovaGetRtNetID(), 0);
  // The flag stays set until the feed is left.
  EXPECT_EQ(EnterTcp(), KOVA_ERR_IN_TRADE);
  // Static so that a captureless lambda, convertible to a plain function pointer, can count the
  // calls; it is reset because a static outlives the test.
  static std::atomic<int> done{0};
  done = 0;
  // noWait 1: the call returns at once and the completion runs later, here for a feed already
  // gone.
  EXPECT_EQ(KovaExitTrade([] { ++done; }, 1), 0);
  EXPECT_TRUE(WaitFor([] { return done.load() == 1; })) << "the completion runs also for a feed already lost";
  EXPECT_EQ(Notes::Count(kDisconnect), 1u);
  ASSERT_EQ(EnterTcp(), 0);
}

TEST_F(FeedTest, ExitWithoutWaitingCallsTheCompletionOnceTheFeedIsLeft) {
  ASSERT_EQ(EnterTcp(), 0);  // timeout 0: the reader waits for packets without limit
  static std::atomic<int> done{0};
  done = 0;
  // The reader waits without a limit, so leaving must wake it; the completion then runs exactly
  // once.
  EXPECT_EQ(KovaExitTrade([] { ++done; }, 1), 0);
  ASSERT_TRUE(WaitFor([] { return done.load() == 1; }));
  EXPECT_EQ(KovaIsOnConnection(), 0);
  EXPECT_TRUE(server.WaitForCount(rivez::kClose, 1));
  EXPECT_EQ(server.Count(rivez::kClose), 1u);
}

TEST_F(FeedTest, CleanupInTheFeedLeavesItFirst) {
  ASSERT_EQ(EnterTcp(), 0);
  EXPECT_EQ(KovaCleanup(), 0);
  EXPECT_EQ(KovaIsOnConnection(), 0);
  EXPECT_TRUE(server.WaitForCount(rivez::kClose, 1));
  EXPECT_EQ(server.Count(rivez::kClose), 1u);
  ASSERT_EQ(KovaStartup(), 0);
}

// Each case answers one entry step with a nonzero status; entry must fail, leave no trade, and
// close its connection.
TEST_F(FeedTest, FailuresWhileEnteringCloseWhatTheyOpened) {
  struct Case {
    const char* name;
    uint32_t service;
    uint32_t status;
  };
  const Case cases[] = {
      {"action log refused", rivez::kActionLog, 9},
      {"stock table refused", rivez::kStockByGroup, 5},
      {"registration refused", rivez::kRtStkQuo, 6},
  };
  int accepted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Serves the universe anew, then makes one step fail with the case's status.
    ServeUniverse();
    server.Answer(c.service, c.status, "");
    EXPECT_NE(EnterTcp(), 0);
    // Each failed attempt uses one new connection, so the closed count must reach 1, 2 and 3 in
    // turn.
    ++accepted;
    EXPECT_EQ(KovaIsOnConnection(), 0);
    EXPECT_TRUE(WaitFor([&] { return server.Closed() == accepted; })) << "the connection is closed";
    CWendSock* session = nullptr;
    // Opening a session is refused as not in trade, which shows the failed entry left no state
    // behind.
    EXPECT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &session), KOVA_ERR_NOT_IN_TRADE);
  }
  // A server that goes away in the middle: the socket failure, and again nothing is left open.
  ServeUniverse();
  // The handler drops its own connection and returns "", so no reply is written and the client
  // fails reading the parameters reply.
  server.On(rivez::kParams, [&](const Request& r) {
    server.Drop(r.connection);
    return std::string();
  });
  EXPECT_NE(EnterTcp(), 0);
  EXPECT_EQ(KovaIsOnConnection(), 0);
  ServeUniverse();
  EXPECT_EQ(EnterTcp(), 0) << "a later attempt succeeds";
}

TEST_F(FeedTest, AStockTypeFileThatCannotBeReadFailsTheEntry) {
  // Sequence "0" is what a missing local copy counts as: nothing is downloaded, nothing to read.
  server.Answer(rivez::kParams, 0, Params("0"));
  // The entry fails with ENOENT, the missing-file error, and the feed is left closed.
  EXPECT_EQ(EnterTcp(), ENOENT);
  EXPECT_EQ(KovaIsOnConnection(), 0);
  ServeUniverse();
  EXPECT_EQ(EnterTcp(), 0);
}

// Multicast on loopback: the group is joined on 127.0.0.1, packets are sent with
// IP_MULTICAST_IF 127.0.0.1 and TTL 0.
class MulticastTest : public KovaTest {
 protected:
  static constexpr const char* kGroup = "239.255.77.77";

  void SetUp() override {
    KovaTest::SetUp();
    // Makes the library join the group on the loopback interface.
    ASSERT_TRUE(platform::RegSetString("Software\\Brantel\\Kova\\Net", "MulticastInterface", "127.0.0.1"));
    groupPort = nyx_testing::UnusedPort(SOCK_DGRAM);  // a free UDP port for the group
    sender.Create(SOCK_DGRAM);
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    sender.SetSockopt(IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&loopback), sizeof loopback);
    // TTL 0 keeps the datagrams on this host.
    unsigned char ttl = 0;
    sender.SetSockopt(IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&ttl), sizeof ttl);
  }
  void TearDown() override {
    sender.Close();
    KovaTest::TearDown();
  }
  // The trailing 1, group and port take the multicast path; directories chooses whether the
  // directory steps run, and timeout is the feed time-out in seconds.
  int Enter(int directories, int timeout) {
    return KovaEnterTradeEx("127.0.0.1", server.port(), timeout, 7, "user", "pw", nullptr, nullptr, directories,
                            nullptr, 0, 1, kGroup, groupPort);
  }
  void Send(const std::string& datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(groupPort);
    ::inet_pton(AF_INET, kGroup, &to.sin_addr);
    sender.SendDatagram(datagram.data(), static_cast<int>(datagram.size()), &to, 5);
  }

  uint16_t groupPort = 0;
  CSyncSock sender;
};

TEST_F(MulticastTest, EntersOverATemporaryConnectionAndReadsTheGroup) {
  // The same stock type file answers both downloads; the second asks for another file subtype.
  server.Answer(rivez::kDownload, 0, FilePayload(StockTypeFile("7")));
  ASSERT_EQ(Enter(1, 0), 0);
  // After entry the temporary connection ends with the close frame, the last of the eight
  // requests.
  ASSERT_TRUE(server.WaitForCount(rivez::kClose, 1));

  std::vector<uint32_t> services;
  for (const auto& r : server.Requests()) services.push_back(r.service);
  const std::vector<uint32_t> expected = {rivez::kActionLog, rivez::kTradeStatus, rivez::kParams,
                                          rivez::kStockByGroup, rivez::kDownload, rivez::kDownload,
                                          rivez::kRtStkQuo, rivez::kClose};
  EXPECT_EQ(services, expected);
  auto requests = server.Requests();
  EXPECT_EQ(requests[5].subType, rivez::kFileStkVar);
  // The fixed registration header: flags 1, 1, 1, (1 on the wire), word 12 = 0xFFFF, word 16 = all ones.
  const auto* q = reinterpret_cast<const uint8_t*>(requests[6].payload.data());
  ASSERT_EQ(requests[6].payload.size(), 20u);
  EXPECT_EQ(q[4], 1);
  EXPECT_EQ(q[5], 1);
  EXPECT_EQ(q[6], 1);
  EXPECT_EQ(rivez::Load16(q + 12), 0xFFFF);
  EXPECT_EQ(rivez::Load32(q + 16), 0xFFFFFFFFu);
  EXPECT_TRUE(WaitFor([&] { return server.Closed() == 1; })) << "the temporary connection is closed";
  EXPECT_EQ(CStockDir::getCount(), Universe().size());
  int stock = RdmGetStockCtxByID("000001K");
  ASSERT_NE(stock, -1);

  // A short datagram is ignored, a whole packet delivered.
  Send(std::string(40, '\x01'));
  Send(LimitUpPacket(3, 102, 1300));
  ASSERT_TRUE(WaitFor([] { return Notes::Count(kUpStop) == 1; }));
  EXPECT_EQ(RdmGetStockUpStop(stock), 1300);

  EXPECT_EQ(KovaExitTrade(nullptr, 0), 0);
  EXPECT_EQ(KovaIsOnConnection(), 0);
  // The only close frame is the one from the temporary connection.
  EXPECT_EQ(server.Count(rivez::kClose), 1u) << "no close frame on the multicast feed";
  EXPECT_EQ(Notes::Count(kDisconnect), 0u);
}

TEST_F(MulticastTest, LostMulticastFeedIsReportedTwice) {
  // Directories off and a one-second time-out, so the silent group is soon reported as lost.
  ASSERT_EQ(Enter(0, 1), 0);  // a one-second feed time-out
  EXPECT_EQ(server.Count(rivez::kStockByGroup), 0u) << "no directory steps without the flag";
  // A lost multicast feed notifies twice, where a lost TCP feed notifies once.
  ASSERT_TRUE(WaitFor([] { return Notes::Count(kDisconnect) == 2; }));
  EXPECT_TRUE(WaitFor([] { return KovaIsOnConnection() == 0; }));
  EXPECT_EQ(KovaExitTrade(nullptr, 0), 0);
  EXPECT_EQ(Notes::Count(kDisconnect), 2u);
}

TEST_F(MulticastTest, AFailedRegistrationClosesTheTemporaryConnection) {
  server.Answer(rivez::kRtStkQuo, 4, "");
  // Status 4 from the server comes back through RivezError as the entry's return value.
  EXPECT_EQ(Enter(0, 5), static_cast<int>(rivez::RivezError(4)));
  EXPECT_TRUE(WaitFor([&] { return server.Closed() == 1; }));
  EXPECT_EQ(KovaIsOnConnection(), 0);
  CWendSock* session = nullptr;
  EXPECT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &session), KOVA_ERR_NOT_IN_TRADE);
}

}  // namespace
}  // namespace kova_test
