// The gateway text exchange.
#include <cstdlib>

#include "test_util.h"

using namespace wend_test;

namespace {
std::string GwyHeader(const char* code, int status, int count, long size) {
  uint8_t h[17];
  rivez::FormatGwyHeader(code, status, count, size, h);
  return std::string(reinterpret_cast<char*>(h), 17);
}
}  // namespace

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
  EXPECT_EQ(GwyHeader("G12", 0, 4, -1), "G12000004-0000001");
  uint8_t chunk[12];
  rivez::FormatGwyChunkHeader(1, 345, chunk);
  rivez::GwyChunkHeader c;
  ASSERT_TRUE(rivez::ParseGwyChunkHeader(chunk, c));
  EXPECT_EQ(c.last, 1);
  EXPECT_EQ(c.length, 345);
}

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
    char code[4] = "zzz";
    unsigned long recordSize = 99, total = 99;
    void* out = nullptr;
    EXPECT_EQ(client.sock.queryGWYData(request.data(), request.size(), code, &recordSize, &total, &out), c.rc);
    EXPECT_STREQ(code, c.code);
    EXPECT_EQ(recordSize, c.recordSize);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(out ? std::string(static_cast<char*>(out), total) : std::string(), c.data);
    std::free(out);
    ASSERT_TRUE(client.server.WaitIdle());
    EXPECT_EQ(client.server.Received(), request);
  }
}

TEST(Gwy, PeerClosingDuringTheDataThrows) {
  Client client;
  client.server.Send(GwyHeader("G10", 0, 2, 100) + Pattern(50)).Close();
  void* out = nullptr;
  unsigned long recordSize = 0, total = 0;
  EXPECT_THROW(client.sock.queryGWYData("x", 1, nullptr, &recordSize, &total, &out), CWinSockException);
  EXPECT_EQ(out, nullptr);
}
