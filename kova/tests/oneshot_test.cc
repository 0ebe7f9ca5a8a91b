// One-shot calls: each opens its own connection for one request and closes it.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "history/history.h"
#include "kova_fixture.h"

namespace kova_test {
namespace {
using platform_testing::WaitFor;
using namespace kova_testing;

// Lets the rivez Load helpers read fields straight out of recorded payload and header strings.
const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

using OneShotTest = KovaTest;

TEST_F(OneShotTest, EachCallUsesAConnectionOfItsOwnAndClosesIt) {
  // Trade status: the 16-bit fields in host order; no close frame.
  tagRIVEZ_TRADESTATUS status;
  EXPECT_EQ(KovaGetTradeStatus("127.0.0.1", server.port(), 5, &status), 0);
  // LoadHost16 rather than Load16 checks that the library converted the 16-bit fields to host
  // order before returning them.
  EXPECT_EQ(rivez::LoadHost16(status.bytes), 2024);
  EXPECT_EQ(status.bytes[2], 3);
  EXPECT_EQ(rivez::LoadHost16(status.bytes + 8), 240);
  // The connection is closed while no kClose frame was recorded, so this call ends by dropping the
  // socket alone.
  EXPECT_TRUE(WaitFor([&] { return server.Closed() == 1; }));
  EXPECT_EQ(server.Count(rivez::kClose), 0u);

  // History form (a): the reply goes to the resolver; close frame; the request's result.
  tagRIVEZ_HISQUOTEPARAM p;
  std::strcpy(p.code, "600000K");
  p.kind = 16;
  server.Answer(rivez::kHistory, 0, "");
  EXPECT_EQ(KovaHistory("127.0.0.1", server.port(), 5, &p), 0);
  // Waiting for the close frame makes sure the first history call is finished before the answer
  // with status 7 is queued for the second.
  EXPECT_TRUE(server.WaitForCount(rivez::kClose, 1));
  server.Answer(rivez::kHistory, 7, "");
  // The server status 7 comes back as RivezError(7), so the result reflects the reply's status.
  EXPECT_EQ(KovaHistory("127.0.0.1", server.port(), 5, &p), static_cast<int>(rivez::RivezError(7)));

  // Registration of the real-time report on the connect settings (login: this server).
  server.Answer(rivez::kRegisterRtReport, 0, "");
  // No host or port is passed; the call reaches this server through the settings given at login.
  EXPECT_EQ(KovaRegisterRtReport(0x01020304, 1, 2, 3, "t1", "t2", "t3", "t4", 0, nullptr), 0);
  // Three close frames in all: one per history call and one from this registration.
  ASSERT_TRUE(server.WaitForCount(rivez::kClose, 3));
  // The close frame of the earlier call's connection may be recorded after this call's requests:
  // look at this connection's requests alone.
  std::vector<Request> own;
  for (const Request& r : server.Requests())
    if (r.connection == server.ConnectionOf(rivez::kRegisterRtReport)) own.push_back(r);
  // This connection carried exactly the registration and its close frame.
  ASSERT_EQ(own.size(), 2u);
  const Request& rr = own[0];
  ASSERT_EQ(rr.service, rivez::kRegisterRtReport);
  // The first argument is the payload's first 32-bit word; the first text field begins at offset
  // 5.
  EXPECT_EQ(rivez::Load32(U8(rr.payload)), 0x01020304u);
  EXPECT_EQ(rr.payload.substr(5, 2), "t1");
  EXPECT_EQ(own[1].service, rivez::kClose);

  // The stock list of another market: group and kind 5; no close frame.
  server.Answer(rivez::kStockByGroup, 0, StockTable({Universe()[1]}));
  unsigned char* out = nullptr;
  unsigned long length = 0;
  // The group 0x0102 lands in the first two payload bytes and the kind 5 in the third.
  EXPECT_EQ(KovaQueryForeStockByGroupID("127.0.0.1", server.port(), 0x0102, &out, &length), 0);
  // One stock in the reply gives exactly kTsd04Size bytes.
  EXPECT_EQ(length, rivez::kTsd04Size);
  // The list is allocated by the library and given back through KovaFreeMem.
  KovaFreeMem(out);
  Request q = server.Requests().back();
  EXPECT_EQ(rivez::Load16(U8(q.payload)), 0x0102);
  EXPECT_EQ(q.payload[2], 5);

  // Taken after every call, so the wait covers each connection accepted so far, including those
  // opened by the fixture's login.
  int opened = server.Accepted();
  EXPECT_TRUE(WaitFor([&] { return server.Closed() == opened; })) << "every one-shot connection is closed";
}

TEST_F(OneShotTest, ForeignHistoryFileTypesAndPaths) {
  struct Case {
    int number;
    uint32_t fileType;
    const char* suffix;
  };
  // In these four cases the file type is the number plus 5000, and the saved file gets a
  // dot-and-number suffix for 50001 and 54999 but none for 3 or 55000.
  const Case cases[] = {{3, 5003, ""}, {50001, 55001, ".50001"}, {54999, 59999, ".54999"}, {55000, 60000, ""}};
  size_t closes = 0;
  char temp[260];
  // Downloads land in the directory RegEnvVar_GetTempPath reports, under the name argument
  // followed by the case's suffix.
  RegEnvVar_GetTempPath(temp, sizeof temp);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string contents = "history " + std::to_string(c.number);
    server.Answer(rivez::kDownload, 0, FilePayload(contents));
    EXPECT_EQ(KovaDownLoadForeHistoryFile("127.0.0.1", server.port(), "42", c.number), 0);
    // Each download ends with a close frame, so the kClose count grows by one per case and the
    // download request is the second-last one recorded.
    ASSERT_TRUE(server.WaitForCount(rivez::kClose, ++closes));
    auto requests = server.Requests();
    const Request& d = requests[requests.size() - 2];
    EXPECT_EQ(d.subType, c.fileType);
    // The name "42" travels as the number 42 in the header word at offset 8.
    EXPECT_EQ(rivez::Load32(U8(d.header) + 8), 42u) << "the name read as a number";
    std::ifstream in(std::string(temp) + "42" + c.suffix, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), contents);
  }
  // A null name is refused with KOVA_ERR_MISSING.
  EXPECT_EQ(KovaDownLoadForeHistoryFile("127.0.0.1", server.port(), nullptr, 1), KOVA_ERR_MISSING);
}

TEST_F(OneShotTest, GatewayData) {
  // The gateway answers a text header and the data; the request goes out as it is.
  server.On(0x47455420u /* "GET " as the first word of the request */, [](const Request&) {
    // A 17-byte gateway header announcing two records of five bytes, followed by the ten data
    // bytes.
    std::string reply(17, '\0');
    rivez::FormatGwyHeader("G11", 0, 2, 5, reinterpret_cast<uint8_t*>(reply.data()));
    return reply + "abcdeABCDE";
  });
  std::string request(44, ' ');
  request.replace(0, 4, "GET ");
  request[8] = request[9] = request[10] = request[11] = '\0';  // read as a payload length of 0
  unsigned long recordSize = 0, totalSize = 0;
  void* data = nullptr;
  EXPECT_EQ(kovaRequestGWYData("127.0.0.1", server.port(), 5, request.data(), request.size(), &recordSize,
                               &totalSize, &data),
            0);
  // The record size is the header's 5 and the total is count times size, 2 × 5 = 10.
  EXPECT_EQ(recordSize, 5u);
  EXPECT_EQ(totalSize, 10u);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(data), 10), "abcdeABCDE");
  KovaFreeMem(data);
  // The recorded header equals all 44 bytes passed, so nothing in the request was rewritten.
  EXPECT_EQ(server.Requests().back().header, request);
}

// Builds the 17-byte gateway header; the chunked case below passes a size of -1.
std::string GwyText(const char* code, int status, int count, long size) {
  std::string h(17, '\0');
  rivez::FormatGwyHeader(code, status, count, size, reinterpret_cast<uint8_t*>(h.data()));
  return h;
}
// Prefixes data with a 12-byte chunk header holding the last-chunk flag and the data length.
std::string GwyChunk(int last, const std::string& data) {
  std::string h(12, '\0');
  rivez::FormatGwyChunkHeader(last, static_cast<long>(data.size()), reinterpret_cast<uint8_t*>(h.data()));
  return h + data;
}
// The seventh dot-separated field of the first line is the stock code and the third line is the
// head, which Heads reads back.
std::string NewsItem(const std::string& key, const std::string& stock, const std::string& head) {
  return key + ".SRC.T.CN.P.TXT." + stock + ".\r\n03/07/2024  09:31:02\r\n" + head + "\r\nBody\r\n";
}
std::vector<std::string> Heads(const std::string& dir, const char* code) {
  std::vector<std::string> heads;
  HISNEWS news = hisOpenStockNewsTable(code, dir.c_str());
  for (int row = 0; row < hisGetNewsCount(news); ++row) {
    char head[64];
    heads.push_back(hisGetHeadAtRow(news, row, head, sizeof head) ? head : "<none>");
  }
  hisCloseStockNewsTable(news);
  return heads;
}

TEST_F(OneShotTest, GatewayNewsIsFiledIntoTheStocksNewsFiles) {
  const std::string a = NewsItem("K1", "600000K", "A one"), b = NewsItem("K2", "000001K", "B one");
  // Each item is zero-padded to 128 bytes to match the record size in the "records" header; this
  // needs each item to be shorter than 128 bytes.
  const std::string padded = a + std::string(128 - a.size(), '\0') + b + std::string(128 - b.size(), '\0');
  // Four replies: fixed records, two chunks, a status of 3 that files nothing and is returned, and
  // a connection dropped inside the second chunk that files the first item and returns ECONNRESET.
  struct Case {
    const char* name;
    std::string reply;
    bool drop;  // the gateway closes after the reply
    int rc;
    std::vector<std::string> a, b;
  } cases[] = {
      {"records", GwyText("G30", 0, 2, 128) + padded, false, 0, {"A one"}, {"B one"}},
      {"chunked", GwyText("G12", 0, 2, -1) + GwyChunk(0, a) + GwyChunk(1, b), false, 0, {"A one"}, {"B one"}},
      {"status", GwyText("G10", 3, 1, 128) + padded.substr(0, 128), false, 3, {}, {}},
      {"closed inside a chunk", GwyText("G12", 0, 2, -1) + GwyChunk(0, a) + GwyChunk(1, b).substr(0, 20), true,
       ECONNRESET, {"A one"}, {}},
  };
  // Gives each case its own directory so heads filed by an earlier case cannot show up in a later
  // one.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = home / ("News" + std::to_string(++n));
    std::filesystem::create_directories(dir);
    // The handler is replaced on every pass and captures the current case; when dropping, it
    // pushes the reply and drops the connection itself, returning an empty string so nothing more
    // is sent.
    server.On(0x47455420u /* "GET " */, [&](const Request& r) {
      if (!c.drop) return c.reply;
      server.Push(r.connection, c.reply);
      server.Drop(r.connection);
      return std::string();
    });
    std::string request(44, '\0');
    request.replace(0, 4, "GET ");
    request.replace(20, 7, "NEWS600");
    EXPECT_EQ(kovaQueryGWYNews("127.0.0.1", server.port(), 5, request.data(), request.size(), dir.c_str()), c.rc);
    EXPECT_EQ(server.Requests().back().header, request) << "the request goes out as it is";
    EXPECT_EQ(Heads(dir, "600000K"), c.a);
    EXPECT_EQ(Heads(dir, "000001K"), c.b);
    if (c.drop) {
      char text[128];
      // Only the dropped case is checked for the last error text, which must be the text of
      // ECONNRESET.
      ASSERT_GT(KovaGetErrMessage(text, sizeof text), 0);
      EXPECT_EQ(std::string(text), nyx::ErrorText(ECONNRESET)) << "a socket failure sets the last error text";
    }
  }
  EXPECT_EQ(server.Count(rivez::kClose), 0u) << "no close frame";
}

TEST_F(OneShotTest, CombineRealTimeHistoryRegistersAMissingStock) {
  // The feed is entered first so the store holds the universe when the combine call looks stocks
  // up.
  ASSERT_EQ(EnterTcp(), 0);
  CWendSock* session = nullptr;
  ASSERT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &session), 0);
  // A table of 0 returns 0.
  EXPECT_EQ(KovaCombineRtHistoryFileEx(session, 0), 0) << "no table";

  std::string dir = home / "History";
  // Opens a day table for a stock outside the universe, so combining it needs a registration.
  HISTABLE table = hisOpenStockDayTable(dir.c_str(), "600036K", 1);
  ASSERT_NE(table, 0u);
  Stock added{"600036K", "Zhaoshang", 104, 3000};
  // The registration's reply carries the new stock, which is how the store learns it.
  server.Answer(rivez::kRtStkQuo, 0, QuoteReply(kServerNetId, {added}));
  size_t before = server.Count(rivez::kRtStkQuo);
  KovaCombineRtHistoryFileEx(session, table);
  ASSERT_EQ(server.Count(rivez::kRtStkQuo), before + 1);
  Request r = server.Requests().back();
  size_t stocks = Universe().size() + 1;
  // A 20-byte header plus 20 bytes per stock: the universe's three plus the new one give 20 + 80 =
  // 100 bytes.
  ASSERT_EQ(r.payload.size(), 20 + 20 * stocks);
  EXPECT_EQ(rivez::Load16(U8(r.payload) + 8), stocks);
  EXPECT_EQ(r.payload[7], 1);
  // The new stock comes last, at offset 20 + 20 × 3 = 80.
  EXPECT_EQ(r.payload.substr(20 + 20 * (stocks - 1), 7), "600036K");
  // The first entry keeps the all-ones selector EnterTcp registered.
  EXPECT_EQ(rivez::Load32(U8(r.payload) + 20 + 16), 0xFFFFFFFFu);
  EXPECT_NE(RdmGetStockCtxByID("600036K"), -1) << "the registration's reply added it";

  // Known now: no second registration.
  KovaCombineRtHistoryFileEx(session, table);
  EXPECT_EQ(server.Count(rivez::kRtStkQuo), before + 1);
  hisCloseTable(table);
}

}  // namespace
}  // namespace kova_test
