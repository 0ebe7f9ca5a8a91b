// Entering the real-time feed of the simulator over TCP and over multicast: the store fills with
// the whole universe, packets arrive without a gap, and once the market pauses the store holds
// exactly the simulator's own quotes.
#include <string>

#include "platform/registry.h"
#include "support/e2e_fixture.h"
#include "support/feed_probe.h"

namespace e2e {
namespace {

// The quote fields a feed keeps current.
//
// Every simulator here starts a few simulated seconds before 09:30, so the clients register
// while the market is quiet: a registration answered just before a market step can miss that
// step's records (the server adds the connection to its feeds after the step was sent).
const std::vector<Field> kQuoteFields = {Field::kLast, Field::kHigh, Field::kLow,  Field::kOpen,
                                         Field::kYst,  Field::kVolume, Field::kAmount, Field::kTime};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

class FeedTest : public E2eTest {};

TEST_F(FeedTest, TcpFeedFillsTheStoreWithTheUniverseAndFollowsTheMarket) {
  // Trading starts ten simulated seconds after the start, at four seconds a second.
  Simulator sim(simDir, {"--start", "09:29:50", "--speed", "4"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_EQ(EnterTcp(sim.port()), 0);

  const nlohmann::json before = sim.Dump();
  ASSERT_TRUE(before.is_object());
  const auto codes = DumpCodes(before);
  ASSERT_GT(codes.size(), 300u);
  EXPECT_EQ(RdmGetStockCount(), codes.size()) << "every security has a quote context";
  EXPECT_EQ(CStockDir::getCount(), codes.size()) << "and a directory entry";
  for (const auto& s : before["stocks"]) {
    const int handle = RdmGetStockCtxByID(s["code"].get<std::string>().c_str());
    ASSERT_NE(handle, -1) << s["code"];
    char name[64] = {};
    unsigned long size = sizeof name;
    RdmGetStockName(handle, name, &size);
    EXPECT_EQ(std::string(name), s["name"].get<std::string>());
    EXPECT_EQ(RdmGetStockNo(handle), s["no"].get<int>());
  }
  EXPECT_GE(Counts::Of(zel::kMsgQuotesLoaded), 1u);

  // Trades flow in through the reader thread, the resolver and the store.
  ASSERT_TRUE(WaitFor([] { return Counts::Of(zel::kMsgLast) > 200 && Counts::Of(zel::kMsgTradeTime) > 3; }, 60s));

  // A quiet moment: the market is paused; everything it queued reaches the store.
  const nlohmann::json dump = sim.PauseAndDump();
  ASSERT_TRUE(dump.is_object());
  std::vector<std::string> diffs;
  EXPECT_TRUE(WaitFor([&] { return (diffs = CompareStore(dump, kQuoteFields)).empty(); }, 30s)) << Lines(diffs);
  EXPECT_EQ(RdmGetTradeHour() * 10000 + RdmGetTradeMin() * 100 + RdmGetTradeSec(),
            std::stoi(dump["time"].get<std::string>().substr(0, 2)) * 10000 +
                std::stoi(dump["time"].get<std::string>().substr(3, 2)) * 100 +
                std::stoi(dump["time"].get<std::string>().substr(6, 2)))
      << "the trade clock follows the market's";
}

TEST_F(FeedTest, TcpPacketsArriveWithoutAGap) {
  Simulator sim(simDir, {"--start", "09:29:50", "--speed", "5"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  FeedProbe probe;
  std::string error;
  ASSERT_TRUE(probe.StartTcp(sim.port(), {}, error)) << error;
  ASSERT_NE(probe.netId(), 0u) << "the server's registration id";
  ASSERT_TRUE(WaitFor([&] { return probe.packets() > 3000; }, 60s)) << probe.packets() << " " << probe.failure();

  const nlohmann::json dump = sim.PauseAndDump();
  ASSERT_TRUE(dump.is_object());
  const uint32_t sent = FeedSequence(dump, probe.netId());
  ASSERT_GT(sent, 3000u);
  EXPECT_TRUE(WaitFor([&] { return probe.last() == sent; }, 30s)) << probe.last() << " of " << sent;
  EXPECT_EQ(probe.first(), 1u);
  EXPECT_EQ(probe.gaps(), 0u);
  EXPECT_EQ(probe.packets(), sent) << "each packet once";
  EXPECT_EQ(probe.failure(), "");
  // The resolver may still be applying the last packet counted.
  std::vector<std::string> diffs;
  EXPECT_TRUE(WaitFor([&] { return (diffs = CompareStore(dump, kQuoteFields)).empty(); }, 30s)) << Lines(diffs);
}

class MulticastTest : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    group = FreeGroup();
    ASSERT_NE(group.port, 0);
    ASSERT_TRUE(platform::RegSetString("Software\\Brantel\\Kova\\Net", "MulticastInterface", "127.0.0.1"));
  }
  std::string GroupArg() const { return group.address + ":" + std::to_string(group.port); }
  Group group;
};

// A small market: the session API reads the group with the socket's default receive buffer, and
// the server sends each second's packets in one burst (see GroupPacketsArriveWithoutAGap for
// the full market).
constexpr const char* kSmallUniverse =
    "[indices]\n"
    "000001K 上证指数 3000.00\n399001J 深证成指 9500.00\n399106J 深证综指 1800.00\n000300K 沪深300 3500.00\n"
    "[stocks]\n"
    "600000K 浦发银行 8.50 银行\n600030K 中信证券 21.00 证券\n600036K 招商银行 33.00 银行\n"
    "600519K 贵州茅台 1700.00 食品饮料\n601318K 中国平安 45.00 保险\n688001K 华兴源创 25.00 电子\n"
    "000001J 平安银行 11.00 银行\n000002J 万科A 7.00 房地产\n000858J 五粮液 140.00 食品饮料\n"
    "300750J 宁德时代 220.00 电力设备\n";

TEST_F(MulticastTest, SessionApiEntersTheGroupAndFollowsTheMarket) {
  const std::string universe = simDir + "/universe.txt";
  ASSERT_TRUE(platform::WriteFileAtomic(universe, kSmallUniverse));
  Simulator sim(simDir, {"--universe", universe, "--multicast", GroupArg(), "--start", "09:29:50", "--speed", "4"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_EQ(EnterMulticast(sim.port(), group.address, group.port), 0);
  EXPECT_EQ(KovaIsOnConnection(), 1);

  const nlohmann::json before = sim.Dump();
  ASSERT_TRUE(before.is_object());
  EXPECT_EQ(RdmGetStockCount(), DumpCodes(before).size());
  EXPECT_EQ(CStockDir::getCount(), DumpCodes(before).size());

  ASSERT_TRUE(WaitFor([] { return Counts::Of(zel::kMsgLast) > 20 && Counts::Of(zel::kMsgTradeTime) > 5; }, 60s));
  const nlohmann::json dump = sim.PauseAndDump();
  ASSERT_TRUE(dump.is_object());
  std::vector<std::string> diffs;
  EXPECT_TRUE(WaitFor([&] { return (diffs = CompareStore(dump, kQuoteFields)).empty(); }, 30s)) << Lines(diffs)
;
}

TEST_F(MulticastTest, GroupPacketsArriveWithoutAGap) {
  Simulator sim(simDir, {"--multicast", GroupArg(), "--start", "09:29:56", "--speed", "2"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  FeedProbe probe;
  std::string error;
  ASSERT_TRUE(probe.StartMulticast(sim.port(), group.address, group.port, error)) << error;
  ASSERT_TRUE(WaitFor([&] { return probe.packets() > 1000; }, 60s)) << probe.packets() << " " << probe.failure();

  const nlohmann::json dump = sim.PauseAndDump();
  ASSERT_TRUE(dump.is_object());
  const uint32_t sent = dump["multicast_sequence"].get<uint32_t>();
  EXPECT_TRUE(WaitFor([&] { return probe.last() == sent; }, 30s)) << probe.last() << " of " << sent;
  EXPECT_EQ(probe.gaps(), 0u);
  EXPECT_EQ(probe.packets(), sent - probe.first() + 1);
  const auto diffs = CompareStore(dump, kQuoteFields);
  EXPECT_TRUE(diffs.empty()) << Lines(diffs);
}

}  // namespace
}  // namespace e2e
