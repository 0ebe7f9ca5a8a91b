// The protocol client of the system (CWendSock) against the simulator: the requests it sends
// are understood and the replies it reads decode, compressed or not; the feed it reads is
// numbered without a gap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "rivez/rivez.h"
#include "rivezd/server.h"
#include "test_market.h"
#include "wend/wend.h"

using namespace rivezd;

namespace {

// Sequence numbers of the 44-byte real-time packets, in arrival order; EnteringTheFeed expects 1,
// 2, 3 and so on with no gap.
std::vector<uint32_t> g_sequences;
// The last kRtStkQuo reply, kept whole so the test can read its leading registration id.
std::vector<uint8_t> g_quoteReply;

// The packet callback given to LinkToTranPktResolver; it can only record into the globals above,
// and it returns 0 for every packet.
int Resolver(unsigned long code, void* data, unsigned long length, void*) {
  const auto* p = static_cast<const uint8_t*>(data);
  // Only packets of exactly 44 bytes count as feed packets; their first four bytes, read in host
  // order, are the sequence number.
  if (code == rivez::kCodeRtPacket && length == 44) g_sequences.push_back(rivez::LoadHost32(p));
  if (code == rivez::kRtStkQuo) g_quoteReply.assign(p, p + length);
  return 0;
}

class WendAgainstRivezd : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, read back through server->port(); start is seconds
  // since midnight, so 9 × 3600 + 31 × 60 = 34260, which is 09:31.
  WendAgainstRivezd() {
    accounts.Parse("[accounts]\ndemo=demo\n");
    ServerOptions o;
    o.port = 0;
    o.start = 9 * 3600 + 31 * 60;
    o.speed = 10;
    server = std::make_unique<Server>(*market.market, accounts, o);
    std::string error;
    EXPECT_TRUE(server->Start(error)) << error;
    sock.Create(1);
    sock.Connect("127.0.0.1", server->port());
    sock.SetTimeout(20);
  }
  // The client side is closed before the server stops.
  ~WendAgainstRivezd() override {
    sock.CloseSrv();
    sock.Close();
    server->Stop();
  }
  rivezd_test::TestMarket market{51, 30};
  Accounts accounts;
  std::unique_ptr<Server> server;
  CWendSock sock;
};

}  // namespace

TEST_F(WendAgainstRivezd, RequestsOfTheCatalogue) {
  // The right password gives 0; a wrong one gives kWrongPassword as an int.
  EXPECT_EQ(WENDAuthenSrv("127.0.0.1", server->port(), 10, "demo", "demo"), 0);
  EXPECT_EQ(WENDAuthenSrv("127.0.0.1", server->port(), 10, "demo", "nope"), static_cast<int>(kWrongPassword));

  tagRIVEZ_TRADESTATUS ts;
  ASSERT_EQ(sock.GetTradeStatus(&ts), 0);
  EXPECT_EQ(rivez::Load16(ts.bytes), 2024);
  EXPECT_EQ(ts.bytes[rivez::kTsStatus], 0xBB);

  tagRIVEZ_PARAMS params;
  ASSERT_EQ(sock.GetRivEzParam(&params), 0);
  EXPECT_EQ(sock.CheckStktypeFile("20240614"), 1);
  EXPECT_EQ(sock.GetServerAPVer(1), 1);

  unsigned char* out = nullptr;
  unsigned long length = 0;
  ASSERT_EQ(sock.QueryStockByGroupID(0xFFFF, 4, &out, &length), 0);
  // The reply holds one 84-byte record per security of the market.
  EXPECT_EQ(length, 84 * market.market->securities().size());
  std::free(out);

  ASSERT_EQ(sock.TickerTape("600519K", 1, 0, 0, &out, &length), 0);
  // The ticker tape is whole 24-byte records, and at least one.
  EXPECT_EQ(length % 24, 0u);
  EXPECT_GT(length, 0u);
  std::free(out);

  // Ten years of 88-byte bars travel compressed; wend decodes them.
  tagRIVEZ_HISQUOTEPARAM hp;
  std::strcpy(hp.code, "600000K");
  hp.kind = 256;
  void* history = nullptr;
  ASSERT_EQ(sock.Histroy(&hp, &length, &history), 0);
  ASSERT_GE(length, 4u);
  // The first four bytes count the bars, so 2600 bars would give 4 + 88 × 2600 = 228804 bytes.
  const uint32_t bars = rivez::Load32(static_cast<uint8_t*>(history));
  EXPECT_GT(bars, 2500u);
  EXPECT_EQ(length, 4 + 88u * bars);
  std::free(history);

  tagRIVEZ_STKLASTQUOV2HDR last;
  std::strcpy(last.code, "600000K");
  unsigned char quote[444];
  ASSERT_EQ(sock.LastQuo(&last, quote), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(quote)), "600000K");
  EXPECT_GT(rivez::Load32(quote + 92), 0u);

  tagRIVEZ_STKID id;
  std::strcpy(id.code, "600000K");
  ASSERT_EQ(sock.QueryOrderVolDetail(&id, &out, &length), 0);
  EXPECT_EQ(length, 408u);
  std::free(out);
  ASSERT_EQ(sock.queryExecMatchDetail("600000K", 0, 0, &out, &length), 0);
  EXPECT_EQ(length % 16, 0u);
  std::free(out);

  // A gateway request on the same port.
  std::string request(65, ' ');
  // A fixed 65-byte request padded with spaces, with fields at offsets 0–3, 4–11 and 57.
  request.replace(0, 4, "073A");
  request.replace(4, 8, "SIM-demo");
  request.replace(57, 1, "0");
  char code[4] = {};
  unsigned long recordSize = 0, total = 0;
  void* data = nullptr;
  ASSERT_EQ(sock.queryGWYData(request.data(), request.size(), code, &recordSize, &total, &data), 0);
  EXPECT_STREQ(code, "G30");
  EXPECT_EQ(recordSize, 764u);
  // The day's announcements, whole 764-byte records.
  EXPECT_GE(total, 764u);
  EXPECT_EQ(total % 764u, 0u);
  std::free(data);
}

TEST_F(WendAgainstRivezd, EnteringTheFeed) {
  g_sequences.clear();
  g_quoteReply.clear();
  sock.LinkToTranPktResolver(Resolver);
  ASSERT_EQ(sock.ActionLog(1, "demo", "demo"), 0);
  tagRIVEZ_STKQUOHDR header;
  // The reply arrives through Resolver under kRtStkQuo, not through the header.
  ASSERT_EQ(sock.RtStkQuo(0, 0, "demo", "demo", &header, nullptr), 0);
  ASSERT_GE(g_quoteReply.size(), 16u);
  EXPECT_EQ(sock.GetNetID(), header.netId);  // the net ID passed in
  EXPECT_NE(rivez::Load32(g_quoteReply.data()), 0u);  // the server's registration id
  while (g_sequences.size() < 300) sock.ReadRtPacket();
  for (size_t i = 0; i < g_sequences.size(); ++i) ASSERT_EQ(g_sequences[i], i + 1);
}
