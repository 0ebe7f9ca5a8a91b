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

TEST_F(MulticastTest, SessionApiEntersTheGroupAndFollowsTheMarket) {
  // The shipped universe: the simulator spreads each second's packets over the second, so the
  // group's receive buffer holds what the client has not read yet.
  Simulator sim(simDir, {"--multicast", GroupArg(), "--start", "09:29:50", "--speed", "4"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_EQ(EnterMulticast(sim.port(), group.address, group.port), 0);
  EXPECT_EQ(KovaIsOnConnection(), 1);

  const nlohmann::json before = sim.Dump();
  ASSERT_TRUE(before.is_object());
  EXPECT_EQ(RdmGetStockCount(), DumpCodes(before).size());
  EXPECT_EQ(CStockDir::getCount(), DumpCodes(before).size());

  ASSERT_TRUE(WaitFor([] { return Counts::Of(zel::kMsgLast) > 200 && Counts::Of(zel::kMsgTradeTime) > 5; }, 60s));
  const nlohmann::json dump = sim.PauseAndDump();
  ASSERT_TRUE(dump.is_object());
  std::vector<std::string> diffs;
  EXPECT_TRUE(WaitFor([&] { return (diffs = CompareStore(dump, kQuoteFields)).empty(); }, 30s)) << Lines(diffs);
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
