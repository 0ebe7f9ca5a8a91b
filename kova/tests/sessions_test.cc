// Session calls: the bytes each sends and what it does with the reply; closed handles; keep-alive.
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "kova_fixture.h"

namespace kova_test {
namespace {
using platform_testing::WaitFor;
using namespace kova_testing;

// Lets the rivez Load helpers read fields straight out of recorded payload and header strings.
const uint8_t* U8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Returns a file's whole contents as bytes; for a file that cannot be opened, nothing is read and
// the result is empty.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each test starts with the feed entered and one session open on the fixture's server.
class SessionTest : public KovaTest {
 protected:
  void SetUp() override {
    KovaTest::SetUp();
    ASSERT_EQ(EnterTcp(), 0);
    ASSERT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &session), 0);
  }
  // The last request of the service (on the session's connection).
  Request Last(uint32_t service) {
    auto all = server.Requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->service == service) return *it;
    ADD_FAILURE() << "no request " << service;
    return Request{};
  }
  CWendSock* session = nullptr;
};

TEST_F(SessionTest, DownloadsWriteTheFileOfTheirType) {
  struct Case {
    const char* name;
    std::function<int(const char*)> call;
    uint32_t fileType;
  };
  // The first three downloads use fixed file types 20, 22 and 23; the ap file uses the type passed
  // in, here 4003.
  const Case cases[] = {
      {"stk000", [&](const char* p) { return KovaDWLStk000FileEx(session, p); }, 20},
      {"stk001", [&](const char* p) { return KovaDWLStk001FileEx(session, p); }, 22},
      {"stk002", [&](const char* p) { return KovaDWLStk002FileEx(session, p); }, 23},
      {"ap file", [&](const char* p) { return KovaUpdateApFileEx(session, 4003, p); }, 4003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string contents = std::string("file ") + c.name;
    // Each case gets distinct contents, so the file read back proves it was written by this call.
    server.Answer(rivez::kDownload, 0, FilePayload(contents));
    std::string path = home / (std::string(c.name) + ".dat");
    EXPECT_EQ(c.call(path.c_str()), 0);
    EXPECT_EQ(Last(rivez::kDownload).subType, c.fileType);
    EXPECT_EQ(ReadAll(path), contents);
  }
}

TEST_F(SessionTest, QueriesSendTheirRecords) {
  // Server version from the parameter block.
  std::string params = Params("7");
  Put16(params, rivez::kPrmApVersions + 2, 0x0305);
  server.Answer(rivez::kParams, 0, params);
  // With index 2 the call returns the 16-bit value placed two bytes past kPrmApVersions.
  EXPECT_EQ(KovaGetServerAPVerEx(session, 2), 0x0305);

  // Stock list by group with conditions.
  server.Answer(rivez::kStockByGroup, 0, StockTable({Universe()[0]}));
  tagRIVEZ_TSDCOND conds[6];
  for (int i = 0; i < 6; ++i) conds[i] = tagRIVEZ_TSDCOND{static_cast<uint16_t>(i + 1), 0x0203, 0x0A0B0C0Du};
  unsigned char* list = nullptr;
  unsigned long length = 0;
  EXPECT_EQ(KovaQueryStockByGroupIDEx(session, 0x1234, 7, 0x99, 6, conds, &list, &length), 0);
  EXPECT_EQ(length, rivez::kTsd04Size);
  KovaFreeMem(list);
  Request q = Last(rivez::kStockByGroup);
  // 44 bytes: a 2-byte group, a 1-byte kind, five 8-byte conditions from offset 3 (3 + 40 = 43)
  // and the flag byte at 43, so the sixth condition is not sent.
  ASSERT_EQ(q.payload.size(), 44u);
  EXPECT_EQ(rivez::Load16(U8(q.payload)), 0x1234);
  EXPECT_EQ(q.payload[2], 7);
  // The fifth condition starts at 3 + 8 × 4 = 35, with its 32-bit value four bytes later at 39.
  EXPECT_EQ(rivez::Load16(U8(q.payload) + 3 + 8 * 4), 5) << "fifth entry";
  EXPECT_EQ(rivez::Load32(U8(q.payload) + 3 + 8 * 4 + 4), 0x0A0B0C0Du);
  EXPECT_EQ(static_cast<uint8_t>(q.payload[43]), 0x99) << "only five entries fit; the flag follows";

  // Last quote: converted to host order.
  Stock st{"600000K", "Pudong", 101, 2222};
  server.Answer(rivez::kLastQuo, 0, QuoteRecord(st));
  char quote[rivez::kStkQuoSize] = {};
  EXPECT_EQ(KovaGetStkLastQuoEx(session, "600000K", quote), 0);
  // The value 2222 from the reply is read at offset 92 in host order.
  EXPECT_EQ(rivez::LoadHost32(reinterpret_cast<uint8_t*>(quote) + 92), 2222u);
  Request lq = Last(rivez::kLastQuo);
  EXPECT_EQ(lq.payload.substr(0, 7), "600000K");
  EXPECT_EQ(lq.payload[16], 1);
  // A null code or a null output buffer both return 87.
  EXPECT_EQ(KovaGetStkLastQuoEx(session, nullptr, quote), 87);
  EXPECT_EQ(KovaGetStkLastQuoEx(session, "600000K", nullptr), 87);

  // History: the parameter block with the parsed dates.
  server.Answer(rivez::kHistory, 0, "");
  EXPECT_EQ(KovaGetHistoryEx(session, "600000K", 16, 2, "20240301", "20240315", home.path().c_str()), 0);
  Request h = Last(rivez::kHistory);
  // 28 bytes: the code, the kind at 16, the count at 18, the start date as a 16-bit year at 20
  // with month and day bytes at 22 and 23, and the end date in the same layout from 24.
  ASSERT_EQ(h.payload.size(), 28u);
  EXPECT_EQ(h.payload.substr(0, 7), "600000K");
  EXPECT_EQ(rivez::Load16(U8(h.payload) + 16), 16);
  EXPECT_EQ(rivez::Load16(U8(h.payload) + 18), 2);
  EXPECT_EQ(rivez::Load16(U8(h.payload) + 20), 2024);
  EXPECT_EQ(h.payload[22], 3);
  EXPECT_EQ(h.payload[23], 1);
  EXPECT_EQ(h.payload[27], 15);

  // Registrations and the rest.
  uint32_t huge[3] = {5, 6, 7};
  EXPECT_EQ(KovaRegisterHugeVolMessageEx(session, 9, huge, 3), 0);
  // The second of the three values, 6, lands at offset 8 of the registration payload.
  EXPECT_EQ(rivez::Load32(U8(Last(rivez::kRegisterReport).payload) + 8), 6u);
  uint16_t smart[15] = {};
  for (int i = 0; i < 15; ++i) smart[i] = static_cast<uint16_t>(100 + i);
  EXPECT_EQ(KovaRegisterSmartStockMessageEx(session, 9, smart, 15), 0);
  EXPECT_EQ(rivez::Load16(U8(Last(rivez::kRegisterReport).payload) + 16), 12);

  tagRIVEZ_STKID ids[2];
  std::strcpy(ids[0].code, "600000K");
  std::strcpy(ids[1].code, "000001K");
  EXPECT_EQ(KovaQueryUpDownStockCountEx(session, 4, ids, 2), 0);
  EXPECT_EQ(Last(rivez::kUpDownStocks).subType, 4u);
  // 32 bytes for the two codes passed.
  EXPECT_EQ(Last(rivez::kUpDownStocks).payload.size(), 32u);
  // Only the first code is checked in the group-detail request.
  EXPECT_EQ(KovaQueryStkGroupOrderTradeDetailEx(session, ids), 0);
  EXPECT_EQ(Last(rivez::kIdxQuote).payload.substr(0, 7), "600000K");

  EXPECT_EQ(KovaLoginMisEx(session, 1, "alpha", "beta", 2, 3), 0);
  Request lm = Last(rivez::kLoginMis);
  // 47 bytes: the first number at 0, the user at 1, the password at 21, the second number at 41,
  // four bytes of the real-time host at 42 and the third number at 46.
  ASSERT_EQ(lm.payload.size(), 47u);
  EXPECT_EQ(lm.payload[0], 1);
  EXPECT_EQ(lm.payload.substr(1, 5), "alpha");
  EXPECT_EQ(lm.payload.substr(21, 4), "beta");
  EXPECT_EQ(lm.payload[41], 2);
  EXPECT_EQ(lm.payload.substr(42, 4), "RT01") << "the real-time host from the parameters";
  EXPECT_EQ(lm.payload[46], 3);

  tagRIVEZ_GROUPID groups[1];
  groups[0].groupId = 3;
  server.Answer(rivez::kStktypeRec, 0, Zeros(83 * 2));
  tagRIVEZ_STKTYPE_REC* records = nullptr;
  unsigned long count = 0;
  // Two zeroed 83-byte records come back as count 2, and the call returns 1 rather than 0.
  EXPECT_EQ(KovaGetStktypeRecEx(session, groups, 1, &records, &count), 1);
  EXPECT_EQ(count, 2u);
  KovaFreeMem(records);
}

TEST_F(SessionTest, ReplyEffectsOnTheStore) {
  int stock = RdmGetStockCtxByID("600000K");
  ASSERT_NE(stock, -1);

  // Order volume detail: 60 bid entries are 50 volumes and 10 zeros.
  std::string detail = Zeros(408);
  // Bid count 60 at 0, asked count 2 at 4, fifty bid volumes from 8 to 207, and the two asked
  // volumes at 208 and 212; bid entries 50 to 59 read back as zero.
  Put32(detail, 0, 60);
  Put32(detail, 4, 2);
  for (uint32_t i = 0; i < 50; ++i) Put32(detail, 8 + 4 * i, 1000 + i);
  Put32(detail, 208, 77);
  Put32(detail, 212, 78);
  server.Answer(rivez::kOrderVolDetail, 0, detail);
  tagRIVEZ_STKID id;
  std::strcpy(id.code, "600000K");
  EXPECT_EQ(KovaQueryOrderVolDetailEx(session, &id), 0);
  EXPECT_EQ(RdmGetBidVolDetailCount(stock), 60u);
  EXPECT_EQ(RdmGetBidVolDetailAtIndex(stock, 49), 1049);
  EXPECT_EQ(RdmGetBidVolDetailAtIndex(stock, 50), 0);
  EXPECT_EQ(RdmGetBidVolDetailAtIndex(stock, 59), 0);
  EXPECT_EQ(RdmGetAskedVolDetailAtIndex(stock, 1), 78);
  tagRIVEZ_STKID unknown;
  std::strcpy(unknown.code, "999999K");
  size_t sent = server.Count(rivez::kOrderVolDetail);
  // An unknown stock returns KOVA_ERR_MISSING and the unchanged count shows no request went out.
  EXPECT_EQ(KovaQueryOrderVolDetailEx(session, &unknown), KOVA_ERR_MISSING);
  EXPECT_EQ(server.Count(rivez::kOrderVolDetail), sent);

  // Ticker tape: the request fields; an unknown stock sends nothing.
  server.Answer(rivez::kTickerTape, 0, "");
  EXPECT_EQ(KovaStockTickerTapeEx(session, "600000K", 3, 5, 9), 0);
  Request t = Last(rivez::kTickerTape);
  // The arguments 3, 5 and 9 appear as the byte at 21 and the 16-bit fields at 16 and 18; the
  // header word at 8 is 4 and the byte at 20 is 1.
  EXPECT_EQ(rivez::Load32(U8(t.header) + 8), 4u);
  EXPECT_EQ(rivez::Load16(U8(t.payload) + 16), 5);
  EXPECT_EQ(rivez::Load16(U8(t.payload) + 18), 9);
  EXPECT_EQ(t.payload[20], 1);
  EXPECT_EQ(t.payload[21], 3);
  // On a live session an unknown stock returns KOVA_ERR_NO_SESSION, the same code a closed handle
  // gets.
  EXPECT_EQ(KovaStockTickerTapeEx(session, "999999K", 3, 0, 1), KOVA_ERR_NO_SESSION);
  EXPECT_EQ(KovaStockMatchDetailEx(session, "999999K", 0), KOVA_ERR_NO_SESSION);

  // Match detail: second index 0, records merged into the day list.
  std::string md = Zeros(16 * 2);
  // Two 16-byte records with fields at 0, 8 and 12; the volume read back at index 1 is the second
  // record's field at offset 12.
  Put32(md, 0, 93001);
  Put32(md, 8, 1050);
  Put32(md, 12, 300);
  Put32(md, 16, 93005);
  Put32(md, 24, 1051);
  Put32(md, 28, 200);
  server.Answer(rivez::kMatchDetail, 0, md);
  EXPECT_EQ(KovaStockMatchDetailEx(session, "600000K", 0), 0);
  EXPECT_EQ(rivez::Load32(U8(Last(rivez::kMatchDetail).payload) + 20), 0u);
  EXPECT_EQ(RdmGetStockMatchDetailCount(stock), 2u);
  EXPECT_EQ(RdmGetStockMatchDetailVolAtIter(stock, 1), 200);
}

TEST_F(SessionTest, AnnouncementNeedsAStoredRequest) {
  // With no stored announcement the call returns 0, null and zero and sends nothing; out and
  // length start as non-zero values so the reset is visible.
  RdmSetAnnouncement(nullptr);
  unsigned char* out = reinterpret_cast<unsigned char*>(1);
  unsigned long length = 5;
  EXPECT_EQ(KovaGetAnnouncementEx(session, &out, &length), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(server.Count(rivez::kNews), 0u);

  // The stored text's first word is copied to payload offset 4 and its second word to offset 16.
  RdmSetAnnouncement("20240315   ABCDEFGHIJ rest\n\n");
  server.Answer(rivez::kNews, 0, "body");
  EXPECT_EQ(KovaGetAnnouncementEx(session, &out, &length), 0);
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "body");
  KovaFreeMem(out);
  Request n = Last(rivez::kNews);
  ASSERT_EQ(n.payload.size(), 24u);
  EXPECT_EQ(n.payload[0], 4);
  EXPECT_EQ(n.payload[1], '4');
  EXPECT_EQ(n.payload.substr(4, 8), "20240315");
  EXPECT_EQ(n.payload.substr(16, 8), "ABCDEFGH") << "the second word is cut to its field";
}

TEST_F(SessionTest, HistoryBlocksGoToTheFilesAndARefusedBlockFailsTheCall) {
  // One 72-byte record after a count of 1; the .day file afterwards holds 100 bytes, the record
  // plus 28 more.
  std::string block = Zeros(4 + 72);
  Put32(block, 0, 1);
  Put16(block, 4 + 18, 2024);
  const std::string day = home / "600000K.day";
  server.Answer(rivez::kHistory, 0, block);
  EXPECT_EQ(KovaGetHistoryEx(session, "600000K", 64, 1, "20240301", "20240315", home.path().c_str()), 0);
  EXPECT_EQ(ReadAll(day).size(), 28u + 72u);

  struct Case {
    const char* what;
    int kind;
    std::string destination;
    int result;
  };
  // Each case answers one 88-byte record; both are refused, with 87 and ENOENT, and leave the file
  // untouched.
  const Case cases[] = {
      // The same .day file, but the newer format with 88-byte records.
      {"another format in the file", 256, home.path(), 87},
      {"no such directory", 64, home / "missing", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reply = Zeros(4 + 88);
    Put32(reply, 0, 1);
    server.Answer(rivez::kHistory, 0, reply);
    EXPECT_EQ(KovaGetHistoryEx(session, "600000K", c.kind, 1, "20240301", "20240315", c.destination.c_str()),
              c.result);
    EXPECT_EQ(ReadAll(day).size(), 28u + 72u) << "the file is left as it was";
  }
}

TEST_F(SessionTest, CloseQuoteFile) {
  std::string reply = Zeros(4);
  Put32(reply, 0, 3);  // says three, holds two
  // Each 68-byte record holds a 16-byte code, a 16-byte name, a 16-bit year at 32, month and day
  // bytes at 34 and 35, and eight 32-bit values from 36 set to number × 10 + index.
  for (const auto& s : {Stock{"600000K", "Pu dong", 1, 0}, Stock{"000001K", "Ping\nan bank 16b", 2, 0}}) {
    std::string r = Zeros(68);
    PutText(r, 0, 16, s.code);
    PutText(r, 16, 16, s.name);
    Put16(r, 32, 2024);
    r[34] = 3;
    r[35] = 5;
    for (uint32_t k = 0; k < 8; ++k) Put32(r, 36 + 4 * k, s.no * 10 + k);
    if (s.no == 2) {
      Put32(r, 36 + 16, static_cast<uint32_t>(-7));
      Put32(r, 36 + 20, 0xFFFFFFFFu);
    }
    reply += r;
  }
  server.Answer(rivez::kHistory, 0, reply);
  std::string path = home / "close.txt";
  // The count line shows the two records present, not the three claimed, and each line gives code,
  // padded name, date and eight values.
  EXPECT_EQ(KovaGetCloseQuoteFileEx(session, "20240305", path.c_str()), 0);
  // The name fills a blank-padded 16-byte field (a line end in it becomes a blank); the change
  // (the fifth value) is signed, the others unsigned.
  EXPECT_EQ(ReadAll(path),
            "2\r\n600000K Pu dong          2024/03/05 10 11 12 13 14 15 16 17\r\n"
            "000001K Ping an bank 16b 2024/03/05 20 21 22 23 -7 4294967295 26 27\r\n");
  Request h = Last(rivez::kHistory);
  // The close-quote request sends an empty code and the value 2 at offset 16.
  EXPECT_EQ(h.payload[0], 0) << "empty code";
  EXPECT_EQ(rivez::Load16(U8(h.payload) + 16), 2);
  EXPECT_EQ(rivez::Load16(U8(h.payload) + 20), 2024);
  EXPECT_EQ(h.payload[23], 5);

  server.Answer(rivez::kHistory, 0, Zeros(4));
  // A reply with no records rewrites the file to just the count line.
  EXPECT_EQ(KovaGetCloseQuoteFileEx(session, "20240305", path.c_str()), 0);
  EXPECT_EQ(ReadAll(path), "0\r\n");

  // A failed request leaves the file as it was; a null date creates none.
  server.Answer(rivez::kHistory, 12, "");
  // The status 12 is returned as the call's result.
  EXPECT_EQ(KovaGetCloseQuoteFileEx(session, "20240305", path.c_str()), 12);
  EXPECT_EQ(ReadAll(path), "0\r\n");
  std::string other = home / "none.txt";
  // A null date returns KOVA_ERR_MISSING before any file is opened.
  EXPECT_EQ(KovaGetCloseQuoteFileEx(session, nullptr, other.c_str()), KOVA_ERR_MISSING);
  EXPECT_FALSE(std::ifstream(other).good());
}

TEST_F(SessionTest, SelfStocks) {
  ASSERT_EQ(RdmGetStockCount(), Universe().size());
  tagRIVEZ_STKFIDID fields[2];
  std::strcpy(fields[0].code, "600000K");
  fields[0].selector = 0x11;
  std::strcpy(fields[1].code, "399001J");
  fields[1].selector = 0x22;
  server.Answer(rivez::kRtStkQuo, 0, QuoteReply(kServerNetId, {}));
  EXPECT_EQ(KovaRegisterSelfStockQuoFieldEx(session, 2, fields), 0);
  Request r = Last(rivez::kRtStkQuo);
  // 60 bytes: a 20-byte header (net id at 0, bytes 4 and 5, the count 2 at 8) followed by two
  // 20-byte fields, the first selector at 36.
  ASSERT_EQ(r.payload.size(), 60u);
  EXPECT_EQ(rivez::Load32(U8(r.payload)), kServerNetId);
  EXPECT_EQ(r.payload[4], 1);
  EXPECT_EQ(r.payload[5], 0);
  EXPECT_EQ(rivez::Load16(U8(r.payload) + 8), 2);
  EXPECT_EQ(rivez::Load32(U8(r.payload) + 20 + 16), 0x11u);
  EXPECT_EQ(RdmGetStockCount(), Universe().size()) << "registering alone prunes nothing";

  // Only the first count1 fields are kept in the store.
  tagRIVEZ_STKQUOHDR header;
  // With count1 of 1 the store keeps 600000K and drops every other stock, leaving one.
  header.count1 = 1;
  header.count2 = 1;
  EXPECT_EQ(KovaUpdateSelfStockEx(session, &header, fields), 0);
  EXPECT_EQ(RdmGetStockCount(), 1u);
  EXPECT_NE(RdmGetStockCtxByID("600000K"), -1);
  EXPECT_EQ(RdmGetStockCtxByID("000001K"), -1);
  EXPECT_EQ(rivez::Load32(U8(Last(rivez::kRtStkQuo).payload)), kServerNetId);
  // A null header returns 0.
  EXPECT_EQ(KovaUpdateSelfStockEx(session, nullptr, fields), 0);

  // A refused registration is reported.
  server.Answer(rivez::kRtStkQuo, 3, "");
  // The server status 3 comes back as RivezError(3).
  EXPECT_EQ(KovaUpdateSelfStockEx(session, &header, fields), static_cast<int>(rivez::RivezError(3)));
}

TEST_F(SessionTest, ClosedHandlesAreRefusedWithoutSending) {
  // Closing returns non-zero, and closing the same handle again below does too.
  ASSERT_NE(KovaCloseSession(session), 0);
  size_t before = server.Requests().size();
  tagRIVEZ_STKID id;
  std::strcpy(id.code, "600000K");
  uint16_t smart[1] = {1};
  uint32_t huge[1] = {1};
  char quote[rivez::kStkQuoSize];
  unsigned char* out = nullptr;
  unsigned long length = 0;
  tagRIVEZ_STKQUOHDR header;
  std::string path = home / "x";
  const char* p = path.c_str();
  struct Case {
    const char* name;
    std::function<int()> call;
  };
  const Case cases[] = {
      {"stk000", [&] { return KovaDWLStk000FileEx(session, p); }},
      {"stk001", [&] { return KovaDWLStk001FileEx(session, p); }},
      {"stk002", [&] { return KovaDWLStk002FileEx(session, p); }},
      {"ap file", [&] { return KovaUpdateApFileEx(session, 4001, p); }},
      {"ap version", [&] { return static_cast<int>(KovaGetServerAPVerEx(session, 1)); }},
      {"history", [&] { return KovaGetHistoryEx(session, "600000K", 16, 0, nullptr, nullptr, p); }},
      {"close quote", [&] { return KovaGetCloseQuoteFileEx(session, "20240101", p); }},
      {"ticker tape", [&] { return KovaStockTickerTapeEx(session, "600000K", 1, 0, 1); }},
      {"match detail", [&] { return KovaStockMatchDetailEx(session, "600000K", 0); }},
      {"order volume", [&] { return KovaQueryOrderVolDetailEx(session, &id); }},
      {"group detail", [&] { return KovaQueryStkGroupOrderTradeDetailEx(session, &id); }},
      {"up/down", [&] { return KovaQueryUpDownStockCountEx(session, 0, &id, 1); }},
      {"by group", [&] { return KovaQueryStockByGroupIDEx(session, 1, 1, 0, 0, nullptr, &out, &length); }},
      {"last quote", [&] { return KovaGetStkLastQuoEx(session, "600000K", quote); }},
      {"type records", [&] { return KovaGetStktypeRecEx(session, nullptr, 0, nullptr, nullptr); }},
      {"announcement", [&] { return KovaGetAnnouncementEx(session, &out, &length); }},
      {"huge volume", [&] { return KovaRegisterHugeVolMessageEx(session, 1, huge, 1); }},
      {"smart stock", [&] { return KovaRegisterSmartStockMessageEx(session, 1, smart, 1); }},
      {"login mis", [&] { return KovaLoginMisEx(session, 0, "", "", 0, 0); }},
      {"self fields", [&] { return KovaRegisterSelfStockQuoFieldEx(session, 0, nullptr); }},
      {"self stocks", [&] { return KovaUpdateSelfStockEx(session, &header, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), KOVA_ERR_NO_SESSION);
  }
  // Combining on a closed handle returns 0 rather than KOVA_ERR_NO_SESSION.
  EXPECT_EQ(KovaCombineRtHistoryFileEx(session, 1), 0);
  // None of the calls above sent a request.
  EXPECT_EQ(server.Requests().size(), before);
  EXPECT_NE(KovaCloseSession(session), 0) << "closing again is harmless";
}

TEST_F(SessionTest, KeepAliveOnAnIdleSessionOnly) {
  CWendSock* idle = nullptr;
  CWendSock* busy = nullptr;
  // Both sessions are opened with 2 as the fourth argument, where SessionTest::SetUp passes 0.
  ASSERT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 2, nullptr, 0, &idle), 0);
  ASSERT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 2, nullptr, 0, &busy), 0);
  server.Answer(rivez::kRegisterReport, 0, "");
  // The busy session sends requests continuously until the idle one has had its keep-alive.
  uint32_t values[1] = {1};
  int busyConn = 0;
  // WaitFor runs the lambda repeatedly for up to 20 seconds; every pass sends one registration on
  // the busy session, and busyConn is taken from the first one's connection.
  bool idleKeptAlive = WaitFor(
      [&] {
        EXPECT_EQ(KovaRegisterHugeVolMessageEx(busy, 1, values, 1), 0);
        if (!busyConn) busyConn = server.ConnectionOf(rivez::kRegisterReport);
        return server.Count(rivez::kKeepAlive) > 0;
      },
      std::chrono::seconds(20));
  ASSERT_TRUE(idleKeptAlive);
  // Every keep-alive must come on a connection other than the busy one and carry sub-type 1.
  for (const auto& r : server.Requests()) {
    if (r.service != rivez::kKeepAlive) continue;
    EXPECT_NE(r.connection, busyConn) << "no keep-alive on a busy session";
    EXPECT_EQ(r.subType, 1u);
  }
}

}  // namespace
}  // namespace kova_test
