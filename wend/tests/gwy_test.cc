// The gateway text exchange.
#include <cstdlib>
#include <filesystem>

#include "history/history.h"
#include "platform_testing/temp_home.h"
#include "quarry/news_dir.h"
#include "test_util.h"

using namespace wend_test;

namespace {
// Builds the 17-byte text header with the library formatter, so test replies match what the parser
// expects.
std::string GwyHeader(const char* code, int status, int count, long size) {
  uint8_t h[17];
  rivez::FormatGwyHeader(code, status, count, size, h);
  return std::string(reinterpret_cast<char*>(h), 17);
}
}  // namespace

// The cases show the 14 characters after the 3-character code split as 2 status, 4 count and 8
// size characters. The size may be right-justified with spaces and may carry a leading minus;
// spaces in the status field, a non-digit in the count, or a minus inside the digits are all
// rejected.
TEST(Gwy, HeaderParser) {
  struct Case {
    const char* text;
    bool ok;
    int status, count;
    long size;
  } cases[] = {
      {"G1000000400000100", true, 0, 4, 100},
      {"G12000004-0000001", true, 0, 4, -1},
      {"G12000004      -1", true, 0, 4, -1},
      {"G3007000000000000", true, 7, 0, 0},
      {"G10000x0400000100", false, 0, 0, 0},
      {"G10  000400000100", false, 0, 0, 0},
      {"G1000000400000-10", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    rivez::GwyHeader h;
    EXPECT_EQ(rivez::ParseGwyHeader(reinterpret_cast<const uint8_t*>(c.text), h), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(std::string(h.code), std::string(c.text, 3));
    EXPECT_EQ(h.status, c.status);
    EXPECT_EQ(h.count, c.count);
    EXPECT_EQ(h.size, c.size);
  }
  // -1 is formatted with the sign first and zeros after it, filling all 8 size characters.
  EXPECT_EQ(GwyHeader("G12", 0, 4, -1), "G12000004-0000001");
  uint8_t chunk[12];
  // The chunk header is 12 characters: judging by the cases below, 4 for the last flag and 8 for
  // the length.
  rivez::FormatGwyChunkHeader(1, 345, chunk);
  rivez::GwyChunkHeader c;
  ASSERT_TRUE(rivez::ParseGwyChunkHeader(chunk, c));
  EXPECT_EQ(c.last, 1);
  EXPECT_EQ(c.length, 345);
}

// G12 with size -1 returns 1 and reads nothing. A status is returned as is, with code empty and
// the sizes zeroed. A short or malformed header gives 2. 9999 records of 99,999,999 bytes give 8,
// although the code is already filled in.
TEST(Gwy, ReturningForm) {
  const std::string request = "G60 some request text";
  const std::string data = Pattern(3 * 40);
  struct Case {
    const char* name;
    std::string reply;
    bool closeAfter;
    int rc;
    const char* code;
    unsigned long recordSize, total;
    std::string data;
  } cases[] = {
      {"records", GwyHeader("G10", 0, 3, 40) + data, false, 0, "G10", 40, 120, data},
      {"no records", GwyHeader("G11", 0, 0, 40), false, 0, "G11", 40, 0, ""},
      {"chunked", GwyHeader("G12", 0, 4, -1), false, 1, "G12", 0, 0, ""},
      {"status", GwyHeader("G10", 5, 0, 0), false, 5, "", 0, 0, ""},
      {"short header", std::string("G1000"), true, 2, "", 0, 0, ""},
      {"not a header", std::string("G10xx000400000100"), false, 2, "", 0, 0, ""},
      {"too large", GwyHeader("G30", 0, 9999, 99999999), false, 8, "G30", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client;
    client.server.Expect(request.size()).Send(c.reply);
    if (c.closeAfter) client.server.Close();
    // Filled with junk so the test sees that every failing case overwrites them too.
    char code[4] = "zzz";
    unsigned long recordSize = 99, total = 99;
    void* out = nullptr;
    EXPECT_EQ(client.sock.queryGWYData(request.data(), request.size(), code, &recordSize, &total, &out), c.rc);
    EXPECT_STREQ(code, c.code);
    EXPECT_EQ(recordSize, c.recordSize);
    EXPECT_EQ(total, c.total);
    // The buffer is released with std::free below, so the method must allocate it accordingly.
    EXPECT_EQ(out ? std::string(static_cast<char*>(out), total) : std::string(), c.data);
    std::free(out);
    ASSERT_TRUE(client.server.WaitIdle());
    // The request must arrive exactly once and unchanged in every case, failures included.
    EXPECT_EQ(client.server.Received(), request);
  }
}

// Two 100-byte records are announced but only 50 bytes follow; the read throws, and out stays
// null.
TEST(Gwy, PeerClosingDuringTheDataThrows) {
  Client client;
  client.server.Send(GwyHeader("G10", 0, 2, 100) + Pattern(50)).Close();
  void* out = nullptr;
  unsigned long recordSize = 0, total = 0;
  EXPECT_THROW(client.sock.queryGWYData("x", 1, nullptr, &recordSize, &total, &out), CWinSockException);
  EXPECT_EQ(out, nullptr);
}

// ---- importing form: the reply's news items go into the news files of a directory ----
namespace {
// A news item as the gateway sends it: key, five attributes, the stock code, date, head, body.
std::string NewsItem(const std::string& key, const std::string& stock, const std::string& head) {
  // Stock code at the seventh dot-separated field, then date, head and body lines, each ended by
  // CRLF.
  return key + ".SRC.T.CN.P.TXT." + stock + ".\r\n03/07/2024  09:31:02\r\n" + head + "\r\nBody of " + key + "\r\n";
}
// Pads with NULs up to size; size must not be smaller than the item.
std::string Padded(const std::string& item, size_t size) { return item + std::string(size - item.size(), '\0'); }
// The 12-character chunk header from the formatter, followed by the data.
std::string Chunk(int last, const std::string& data) {
  uint8_t h[12];
  rivez::FormatGwyChunkHeader(last, static_cast<long>(data.size()), h);
  return std::string(reinterpret_cast<char*>(h), 12) + data;
}

// The heads of a stock's news file, in row order.
std::vector<std::string> Heads(const std::string& dir, const char* code) {
  std::vector<std::string> heads;
  HISNEWS news = hisOpenStockNewsTable(code, dir.c_str());
  for (int row = 0; row < hisGetNewsCount(news); ++row) {
    char head[128];
    heads.push_back(hisGetHeadAtRow(news, row, head, sizeof head) ? head : "<none>");
  }
  hisCloseStockNewsTable(news);
  return heads;
}
using Strings = std::vector<std::string>;
}  // namespace

// G10 and G13 file their whole data as one item, while G30 and G12 with a size split it into count
// records. G12 with size -1 reads chunks until the last flag, leaving later bytes unread. Another
// code or size -1 outside G12 returns 1, a status returns itself, a malformed chunk header returns
// 2 after filing the earlier chunks, and oversized replies return 8.
TEST(GwyImport, RepliesLandInTheStocksNewsFiles) {
  WENDSetNewsImporter(&hisImportStockNews);
  const std::string request = "G NEWSTITLE 600000K";
  const std::string a1 = NewsItem("K1", "600000K", "A one"), a2 = NewsItem("K2", "600000K", "A two");
  const std::string b1 = NewsItem("K3", "000001K", "B one");
  // Equal sizes make the G10 case's count 2 times a1.size() cover exactly a1 + b1, which is still
  // filed as a single item.
  ASSERT_EQ(a1.size(), b1.size());
  // Three 128-byte records, with the other stock's item between the two 600000K items.
  const std::string records = Padded(a1, 128) + Padded(b1, 128) + Padded(a2, 128);
  // Only the third chunk carries the last flag.
  const std::string chunked = Chunk(0, a1) + Chunk(0, b1) + Chunk(1, a2);
  struct Case {
    const char* name;
    std::string reply;
    std::vector<size_t> sends;  // sizes of the separate sends, empty: at once
    int rc;
    Strings a, b;  // heads in 600000K.news and 000001K.news
  } cases[] = {
      {"G10 is one item", GwyHeader("G10", 0, 2, a1.size()) + a1 + b1, {}, 0, {"A one"}, {}},
      {"G13 is one item, padding and all", GwyHeader("G13", 0, 2, 100) + Padded(b1, 200), {}, 0, {}, {"B one"}},
      {"G30 splits records", GwyHeader("G30", 0, 3, 128) + records, {}, 0, {"A one", "A two"}, {"B one"}},
      {"G12 with a size splits records", GwyHeader("G12", 0, 3, 128) + records, {40, 300}, 0, {"A one", "A two"},
       {"B one"}},
      {"G12 chunked, split anywhere", GwyHeader("G12", 0, 3, -1) + chunked + "unread", {5, 20, 13, 100}, 0,
       {"A one", "A two"}, {"B one"}},
      {"G12 chunked with an empty chunk", GwyHeader("G12", 0, 2, -1) + Chunk(0, "") + Chunk(1, a1), {}, 0,
       {"A one"}, {}},
      {"G12 chunked, count 0 reads nothing", GwyHeader("G12", 0, 0, -1) + Chunk(1, a1), {}, 0, {}, {}},
      {"G11 without records", GwyHeader("G11", 0, 0, 40), {}, 0, {}, {}},
      {"another code", GwyHeader("G20", 0, 1, a1.size()) + a1, {}, 1, {}, {}},
      {"size -1 outside G12", GwyHeader("G10", 0, 1, -1) + a1, {}, 1, {}, {}},
      {"status", GwyHeader("G10", 7, 1, a1.size()) + a1, {}, 7, {}, {}},
      {"chunk header not text", GwyHeader("G12", 0, 2, -1) + Chunk(0, a1) + "xxxx00000010" + b1, {}, 2, {"A one"},
       {}},
      {"too large", GwyHeader("G30", 0, 9999, 99999999), {}, 8, {}, {}},
      {"chunk too large", GwyHeader("G12", 0, 1, -1) + "000199999999", {}, 8, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh home and news directory per case, so files from one case cannot satisfy the next.
    platform_testing::TempHome home;
    const std::string dir = home / "news";
    std::filesystem::create_directories(dir);
    Client client;
    client.server.Expect(request.size()).Send(c.reply, c.sends);
    EXPECT_EQ(client.sock.queryGWYData(request.data(), request.size(), dir.c_str()), c.rc);
    ASSERT_TRUE(client.server.WaitIdle());
    EXPECT_EQ(client.server.Received(), request);
    EXPECT_EQ(Heads(dir, "600000K"), c.a);
    EXPECT_EQ(Heads(dir, "000001K"), c.b);
  }
}

// The first chunk is 40,000,000 bytes, and the second header announces 30,000,000 more. Together
// that is 70,000,000, past 64 MiB (67,108,864), so the second chunk is refused with 8 while the
// first is already filed.
TEST(GwyImport, ChunksOfOneReplyStayWithinTheCap) {
  WENDSetNewsImporter(&hisImportStockNews);
  // 40 MB arrive whole and are filed; a second chunk that would pass 64 MiB is refused unread.
  platform_testing::TempHome home;
  std::string big = Padded(NewsItem("K1", "600000K", "Big"), 40000000);
  Client client;
  client.server.Send(GwyHeader("G12", 0, 2, -1) + Chunk(0, big) + "000130000000");
  EXPECT_EQ(client.sock.queryGWYData("G", 1, home.path().c_str()), 8);
  EXPECT_EQ(Heads(home.path(), "600000K"), Strings{"Big"});
}

// In the sized form nothing is filed, not even the whole first record, whereas in the chunked form
// each complete chunk already is before the throw.
TEST(GwyImport, PeerClosingMidReplyThrowsAfterFilingWhatArrivedWhole) {
  WENDSetNewsImporter(&hisImportStockNews);
  platform_testing::TempHome home;
  const std::string a1 = NewsItem("K1", "600000K", "A one"), b1 = NewsItem("K3", "000001K", "B one");
  struct Case {
    const char* name;
    std::string reply;
    Strings a;
  } cases[] = {
      {"plain data", GwyHeader("G30", 0, 2, 128) + Padded(a1, 128) + b1.substr(0, 10), {}},
      {"inside a chunk", GwyHeader("G12", 0, 2, -1) + Chunk(0, a1) + Chunk(1, b1).substr(0, 30), {"A one"}},
      {"inside a chunk header", GwyHeader("G12", 0, 2, -1) + Chunk(0, a1) + "0001", {"A one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One home shared by all cases, with a directory named after each case.
    const std::string dir = home / c.name;
    std::filesystem::create_directories(dir);
    Client client;
    client.server.Send(c.reply).Close();
    EXPECT_THROW(client.sock.queryGWYData("G", 1, dir.c_str()), CWinSockException);
    EXPECT_EQ(Heads(dir, "600000K"), c.a);
    EXPECT_EQ(Heads(dir, "000001K"), Strings{});
  }
}

TEST(GwyImport, WithoutADirectoryTheItemsGoToTheStore) {
  WENDSetNewsImporter(&hisImportStockNews);
  // Clears the store so the count below sees only this reply's items.
  CNewsDir::removeAll();
  const std::string a1 = NewsItem("S1", "600000K", "Store one"), b1 = NewsItem("S2", "000001K", "Store two");
  for (const std::string& reply : {GwyHeader("G30", 0, 2, 128) + Padded(a1, 128) + Padded(b1, 128),
                                   GwyHeader("G12", 0, 2, -1) + Chunk(0, a1) + Chunk(1, b1)}) {
    SCOPED_TRACE(reply.substr(0, 17));
    Client client;
    client.server.Send(reply);
    EXPECT_EQ(client.sock.queryGWYData("G", 1, ""), 0);
    EXPECT_EQ(RdmGetNewsCount(), 2u);
    char head[32];
    ASSERT_NE(RdmGetNewsHeadAtKey("S2", head, sizeof head), 0u);
    EXPECT_STREQ(head, "Store two");
    CNewsDir::removeAll();
  }
  // A null request with length 4 gives 87.
  EXPECT_EQ(Client().sock.queryGWYData(nullptr, 4, ""), 87);
}

// Without an importer the call returns 87, yet still consumes the whole reply so the next read
// starts at the following bytes.
TEST(GwyImport, WithoutAnImporterTheReplyIsReadAndTheImportFails) {
  WENDSetNewsImporter(nullptr);
  const std::string a1 = NewsItem("K1", "600000K", "A one");
  for (const std::string& reply : {GwyHeader("G30", 0, 1, 128) + Padded(a1, 128),
                                   GwyHeader("G12", 0, 2, -1) + Chunk(0, a1) + Chunk(1, a1)}) {
    SCOPED_TRACE(reply.substr(0, 17));
    Client client;
    client.server.Send(reply + "after");
    EXPECT_EQ(client.sock.queryGWYData("G", 1, ""), 87);
    // The whole reply was read: the connection is still in step.
    char rest[5];
    client.sock.Read(rest, sizeof rest, 5, nullptr, nullptr);
    EXPECT_EQ(std::string(rest, 5), "after");
  }
  // Restores the importer for the tests that run after this one.
  WENDSetNewsImporter(&hisImportStockNews);
}
