// The bytes every request puts on the wire, and what each does with its reply.
#include <cstdlib>
#include <functional>

#include "test_util.h"

using namespace wend_test;

namespace {
std::string Zeros(size_t n) { return std::string(n, '\0'); }
// Codes travel as 16-byte fields, built here with Text at width 16.
std::string Code(const char* c) { return Text(c, 16); }

// Zeroes the whole field, then copies the characters without a terminator. A code as long as the
// field fills it with no zero byte.
template <class T>
void SetCode(T& record, const char* code) {
  std::memset(record.code, 0, sizeof record.code);
  std::memcpy(record.code, code, std::strlen(code));
}

// One request in the catalogue: the server's canned reply, the client call with its checks, and
// the exact bytes the server must receive.
struct Row {
  const char* name;
  std::string reply;                                  // sent before the request arrives
  std::function<void(CWendSock&, Recorder&)> call;   // runs the request and checks its result
  std::string sent;                                   // what the server must have received
};
}  // namespace

// Each row runs on a fresh client and server pair, with a Recorder linked as the resolver, and
// compares every byte the client sent with row.sent.
TEST(Catalogue, BytesOnTheWireAndReplyUse) {
  const std::string payload = Pattern(300);
  const std::string p12 = Pattern(12, 3);
  tagRIVEZ_STKID ids[2];
  SetCode(ids[0], "600000K");
  SetCode(ids[1], "000001K");
  const std::string idBytes = Code("600000K") + Code("000001K");

  tagRIVEZ_STKQUOHDR quo;
  quo.netId = 0x11223344;
  quo.flags[0] = 1, quo.flags[1] = 2, quo.flags[2] = 3, quo.flags[3] = 9;
  quo.count1 = 2, quo.count2 = 0, quo.word12 = 0xABCD, quo.count3 = 1, quo.word16 = 0xFFFFFFFF;
  tagRIVEZ_STKFIDID fields[3];
  SetCode(fields[0], "600000K"), fields[0].selector = 0x01020304;
  SetCode(fields[1], "600001K"), fields[1].selector = 0xFFFFFFFF;
  SetCode(fields[2], "000001K"), fields[2].selector = 7;
  // The body is 20 header bytes plus three 20-byte field records (a 16-byte code and a 4-byte
  // selector each), 80 in all, the figure that appears twice in its Header. The fourth flag byte
  // goes out as 1 although the record holds 9, in both the notifying and the non-notifying row.
  const std::string quoBytes = Be32(0x11223344) + Bytes({1, 2, 3, 1}) + Be16(2) + Be16(0) + Be16(0xABCD) + Be16(1) +
                               Be32(0xFFFFFFFF) + Code("600000K") + Be32(0x01020304) + Code("600001K") +
                               Be32(0xFFFFFFFF) + Code("000001K") + Be32(7);

  tagRIVEZ_HISQUOTEPARAM his;
  SetCode(his, "600000K");
  his.kind = 16, his.word = 1, his.startYear = 2024, his.startMonth = 1, his.startDay = 2;
  his.endYear = 2025, his.endMonth = 3, his.endDay = 4;
  // Years are 16-bit big-endian while month and day are single bytes: 16 + 2 + 2 + 2 + 2 + 2 + 2 =
  // 28 bytes.
  const std::string hisBytes = Code("600000K") + Be16(16) + Be16(1) + Be16(2024) + Bytes({1, 2}) + Be16(2025) +
                               Bytes({3, 4});

  tagRIVEZ_NEWSPARAM news;
  news.kind = 4;
  news.data[0] = '4';
  std::memcpy(news.data + 3, "20240102", 8);
  // 24 bytes: the kind, data[0] to data[2], then 20 bytes from data[3], where the date begins.
  const std::string newsBytes = Bytes({4, '4', 0, 0}) + Text("20240102", 20);

  std::string params(632, '\0');
  std::memcpy(params.data(), "SEQ1", 4);
  std::memcpy(params.data() + 12, "TYPE7", 5);
  // These two bytes are what GetServerAPVer(3) returns as 0x1234 in the row below.
  params[597 + 4] = 0x12, params[597 + 5] = 0x34;  // version 3

  tagRIVEZ_BROKERUSER entry;
  for (int i = 0; i < 16; ++i) entry.bytes[i] = static_cast<uint8_t>(0xA0 + i);
  const std::string entryBytes(reinterpret_cast<char*>(entry.bytes), 16);

  tagRIVEZ_GROUPID groups[2];
  groups[0].groupId = 0x0102, groups[0].rest[0] = 5;
  groups[1].groupId = 0xFFFE;
  // 176 bytes in total: two 83-byte records and a 10-byte remainder, which GetStktypeRec drops, so
  // it reports 2 records.
  std::string types = Pattern(83 * 2 + 10, 9);  // two records and a partial one

  tagRIVEZ_TSDHDR tsd;
  tsd.groupId = 0x1234, tsd.kind = 6, tsd.flag = 0x77;
  tsd.cond[0] = {1, 2, 3};
  // Only cond[0] and cond[4] are set. On the wire they are 8 bytes each, as 16, 16 and 32 bits
  // big-endian, with 24 zero bytes between them for cond[1] to cond[3].
  tsd.cond[4] = {0xFFFF, 0x8000, 0xDEADBEEF};

  tagRIVEZ_LOGMIS mis;
  mis.first = 1, mis.second = 2, mis.third = 3;
  std::memcpy(mis.text1, "account", 7);
  std::memcpy(mis.text2, "source", 6);
  std::memcpy(mis.host, "HQ01", 4);

  const uint32_t huge[] = {1, 2, 3, 4};
  uint16_t smart[15];
  for (int i = 0; i < 15; ++i) smart[i] = static_cast<uint16_t>(0x100 + i);
  // Fifteen values are passed, but the expected block holds a count of 12 and only 0x100 to 0x10B,
  // zero-padded to a fixed 256 bytes.
  std::string smartBytes = Be32(5) + Zeros(12) + Be16(12);
  for (int i = 0; i < 12; ++i) smartBytes += Be16(static_cast<uint16_t>(0x100 + i));
  smartBytes.resize(256, '\0');

  // In rows that hold two replies, two requests run one after the other on the same connection.
  const Row rows[] = {
      {"1001 AuthenSrv", FakeServer::Reply(1001, 0, ""),
       [](CWendSock& s, Recorder&) { EXPECT_EQ(s.AuthenSrv("user", "pass"), 0); },
       Header(1001, 0, 0, 0, 1, Text("user", 12), Text("pass", 12))},
      {"1002 GetTradeStatus into a record", FakeServer::Reply(1002, 0, p12, true),
       [&](CWendSock& s, Recorder&) {
         tagRIVEZ_TRADESTATUS st;
         EXPECT_EQ(s.GetTradeStatus(&st), 0);
         // The reply arrives compressed, yet the record receives the 12 decoded bytes.
         EXPECT_EQ(std::string(reinterpret_cast<char*>(st.bytes), 12), p12);
       },
       Header(1002, 0, 0, 0, 0)},
      {"1002 GetTradeStatus to the resolver", FakeServer::Reply(1002, 0, p12),
       [&](CWendSock& s, Recorder& r) {
         // Without an output record, the payload goes to the resolver under code 1002 with a null
         // context.
         EXPECT_EQ(s.GetTradeStatus(), 0);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].code, 1002u);
         EXPECT_EQ(r.calls()[0].data, p12);
         EXPECT_EQ(r.calls()[0].context, nullptr);
       },
       Header(1002, 0, 0, 0, 0)},
      {"1006 RtStkQuo with notification", FakeServer::Reply(1006, 0, payload, true),
       [&](CWendSock& s, Recorder& r) {
         // The context points at the net ID, so a value the resolver writes there becomes
         // GetNetID's result.
         r.onCall = [&](unsigned long, void*, unsigned long, void* ctx) {
           // The resolver sees the header's net ID and may replace it.
           EXPECT_EQ(*static_cast<uint32_t*>(ctx), 0x11223344u);
           *static_cast<uint32_t*>(ctx) = 99;
         };
         EXPECT_EQ(s.RtStkQuo(&quo, fields, 1), 0);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].code, 1006u);
         EXPECT_EQ(r.calls()[0].data, payload);
         EXPECT_EQ(s.GetNetID(), 99u);
         // field records are read, not written, by the request.
         EXPECT_EQ(fields[0].selector, 0x01020304u);  // the caller's records are unchanged
       },
       Header(1006, 0, 80, 80, 0) + quoBytes},
      {"1006 RtStkQuo without notification", FakeServer::Reply(1006, 0, payload),
       [&](CWendSock& s, Recorder& r) {
         EXPECT_EQ(s.RtStkQuo(&quo, fields, 0), 0);
         EXPECT_EQ(r.count(), 0u);
         // With notification off, the resolver is never called and the net ID stays at the 0 of a
         // fresh socket.
         EXPECT_EQ(s.GetNetID(), 0u);
       },
       Header(1006, 0, 80, 80, 0) + quoBytes},
      {"1006 RtStkQuo with a 12-character user", FakeServer::Reply(1006, 0, "x"),
       [&](CWendSock& s, Recorder& r) {
         tagRIVEZ_STKQUOHDR none;
         // A 12-character user fills its 12-byte field with no terminator. The password is padded
         // to 11 bytes and followed by the 0x55 argument; the body then adds 7 zero bytes, a 1 and
         // 12 zero bytes, 20 bytes in all.
         EXPECT_EQ(s.RtStkQuo(0x55, 3, "abcdefghijkl", "secret", &none, nullptr), 0);
         EXPECT_EQ(r.count(), 1u);  // form (b) always notifies
       },
       Header(1006, 0, 20, 20, 3, "abcdefghijkl", Text("secret", 11) + "\x55") + Zeros(7) + Bytes({1}) + Zeros(12)},
      {"1006 RtStkQuo with a 13-character user", FakeServer::Reply(1006, 0, "x"),
       [&](CWendSock& s, Recorder&) {
         tagRIVEZ_STKQUOHDR none;
         // The thirteenth character, "m", lands at the start of the 11-byte field that the
         // password filled in the row above, and "secret" does not appear on the wire.
         EXPECT_EQ(s.RtStkQuo(0x55, 3, "abcdefghijklm", "secret", &none, nullptr), 0);
       },
       Header(1006, 0, 20, 20, 3, "abcdefghijkl", Text("m", 11) + "\x55") + Zeros(7) + Bytes({1}) + Zeros(12)},
      {"1007 TickerTape", FakeServer::Reply(1007, 0, payload),
       [&](CWendSock& s, Recorder&) {
         unsigned char* out = nullptr;
         unsigned long n = 0;
         EXPECT_EQ(s.TickerTape("600000K", 2, 5, 10, &out, &n), 0);
         EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), payload);
         // Output buffers from these requests are released with std::free.
         std::free(out);
       },
       Header(1007, 0, 4, 4, 0) + Code("600000K") + Be16(5) + Be16(10) + Bytes({1, 2, 0, 0})},
      {"1010 QueryUpDownStocks", FakeServer::Reply(1010, 0, payload),
       [&](CWendSock& s, Recorder& r) {
         r.onCall = [](unsigned long, void*, unsigned long, void* ctx) {
           // The first argument, 7, reaches the resolver through the context and is also the
           // second number in the expected Header.
           EXPECT_EQ(*static_cast<unsigned long*>(ctx), 7u);
         };
         EXPECT_EQ(s.QueryUpDownStocks(7, ids, 2), 0);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].code, 1010u);
         EXPECT_EQ(r.calls()[0].data, payload);
       },
       Header(1010, 7, 32, 32, 0) + idBytes},
      {"1012 Histroy to the caller", FakeServer::Reply(1012, 0, payload, true),
       [&](CWendSock& s, Recorder&) {
         void* data = nullptr;
         unsigned long n = 0;
         // Given output pointers, the caller gets the decompressed payload.
         EXPECT_EQ(s.Histroy(&his, &n, &data), 0);
         EXPECT_EQ(std::string(static_cast<char*>(data), n), payload);
         std::free(data);
       },
       Header(1012, 0, 28, 28, 0) + hisBytes},
      {"1012 Histroy to the resolver", FakeServer::Reply(1012, 0, payload),
       [&](CWendSock& s, Recorder& r) {
         EXPECT_EQ(s.Histroy(&his), 0);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].data, payload);
         // The context is the caller's own parameter record.
         EXPECT_EQ(r.calls()[0].context, &his);
       },
       Header(1012, 0, 28, 28, 0) + hisBytes},
      {"1013 FixTran passes at most 56 bytes", FakeServer::Reply(1013, 0, Pattern(60)),
       [&](CWendSock& s, Recorder& r) {
         EXPECT_EQ(s.FixTran(), 0);
         ASSERT_EQ(r.count(), 1u);
         // The 60-byte reply reaches the resolver cut to its first 56 bytes.
         EXPECT_EQ(r.calls()[0].data, Pattern(60).substr(0, 56));
       },
       Header(1013, 0, 0, 0, 0)},
      {"1015 NewsInfo", FakeServer::Reply(1015, 0, payload),
       [&](CWendSock& s, Recorder& r) {
         EXPECT_EQ(s.NewsInfo(&news), 0);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].code, 1015u);
         EXPECT_EQ(r.calls()[0].context, &news);
       },
       Header(1015, 0, 24, 24, 0) + newsBytes},
      {"1015 AnnouncementInfo", FakeServer::Reply(1015, 0, payload),
       [&](CWendSock& s, Recorder& r) {
         unsigned char* out = nullptr;
         unsigned long n = 0;
         // Same bytes on the wire as NewsInfo, but the payload goes to the caller and the resolver
         // is not called.
         EXPECT_EQ(s.AnnouncementInfo(&news, &out, &n), 0);
         EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), payload);
         EXPECT_EQ(r.count(), 0u);
         std::free(out);
       },
       Header(1015, 0, 24, 24, 0) + newsBytes},
      {"1016 GetLastIdxQuote", FakeServer::Reply(1016, 0, Pattern(200)),
       [&](CWendSock& s, Recorder&) {
         tagRIVEZ_IDXLASTINFO info;
         EXPECT_EQ(s.GetLastIdxQuote(&ids[0], &info), 0);
         // Only the first 128 bytes of the 200-byte reply fit the record.
         EXPECT_EQ(std::string(reinterpret_cast<char*>(info.bytes), sizeof info.bytes), Pattern(200).substr(0, 128));
       },
       Header(1016, 0, 16, 16, 0) + Code("600000K")},
      {"1018 GetRivEzParam", FakeServer::Reply(1018, 0, params, true),
       [&](CWendSock& s, Recorder&) {
         tagRIVEZ_PARAMS got;
         EXPECT_EQ(s.GetRivEzParam(&got), 0);
         // All 632 bytes arrive decompressed in the record.
         EXPECT_EQ(std::string(reinterpret_cast<char*>(got.bytes), 632), params);
       },
       Header(1018, 0, 0, 0, 0)},
      {"1018 CheckStknameFile equal", FakeServer::Reply(1018, 0, params),
       [&](CWendSock& s, Recorder&) { EXPECT_EQ(s.CheckStknameFile("SEQ1"), 1); }, Header(1018, 0, 0, 0, 0)},
      {"1018 CheckStknameFile different", FakeServer::Reply(1018, 0, params),
       [&](CWendSock& s, Recorder&) { EXPECT_EQ(s.CheckStknameFile("SEQ"), 0); }, Header(1018, 0, 0, 0, 0)},
      {"1018 CheckStktypeFile", FakeServer::Reply(1018, 0, params),
       [&](CWendSock& s, Recorder&) { EXPECT_EQ(s.CheckStktypeFile("TYPE7"), 1); }, Header(1018, 0, 0, 0, 0)},
      {"1018 GetServerAPVer", FakeServer::Reply(1018, 0, params),
       [&](CWendSock& s, Recorder&) { EXPECT_EQ(s.GetServerAPVer(3), 0x1234); }, Header(1018, 0, 0, 0, 0)},
      {"1018 GetServerAPVer out of range sends nothing", "",
       [&](CWendSock& s, Recorder&) {
         // Versions 0 and 7 are out of range: both return 0 without sending a request, so this row
         // has no reply and expects no bytes.
         EXPECT_EQ(s.GetServerAPVer(0), 0);
         EXPECT_EQ(s.GetServerAPVer(7), 0);
       },
       ""},
      {"1019 DownLoadFile", FakeServer::Reply(1019, 0, payload, true),
       [&](CWendSock& s, Recorder& r) {
         r.result = 77;
         const char* path = "/tmp/stk001.dat";
         // The date string is sent as the number 20240102 in the header. The call returns whatever
         // the resolver returned, here 77, and the context is the path pointer.
         EXPECT_EQ(s.DownLoadFile(22, path, "20240102"), 77);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].code, 1019u);
         EXPECT_EQ(r.calls()[0].data, payload);
         EXPECT_EQ(r.calls()[0].context, path);
       },
       Header(1019, 22, 20240102, 0, 0)},
      {"1021 sendKeepAlive", FakeServer::Reply(1021, 0, ""),
       [](CWendSock& s, Recorder&) { EXPECT_EQ(s.sendKeepAlive(), 0); }, Header(1021, 1, 0, 0, 0)},
      {"1024 DapanLastInfo", FakeServer::Reply(1024, 0, Pattern(128)),
       [&](CWendSock& s, Recorder& r) {
         // Success here is 1, not 0.
         EXPECT_EQ(s.DapanLastInfo(), 1);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].data, Pattern(128));
       },
       Header(1024, 0, 0, 0, 0)},
      {"1025 ActionLog", FakeServer::Reply(1025, 0, ""),
       [](CWendSock& s, Recorder&) { EXPECT_EQ(s.ActionLog(9, "trader", "pw"), 0); },
       Header(1025, 0, 0, 0, 9, Text("trader", 12), Text("pw", 12))},
      {"1026 BackQuery", FakeServer::Reply(1026, 0, payload, true),
       [&](CWendSock& s, Recorder& r) {
         void* out = nullptr;
         unsigned long n = 0;
         // The body is 12 + 4 + 8 + 8 + 16 + 4 + 16 = 68 bytes, with the 16-bit argument split
         // big-endian across the middle four bytes.
         EXPECT_EQ(s.BackQuery("T0", 0x01020304, "t1", "t2", "t3", 0xAB, 0x1234, 1, &entry, &out, &n), 0);
         EXPECT_EQ(std::string(static_cast<char*>(out), n), payload);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].code, 1026u);
         EXPECT_EQ(r.calls()[0].data, payload);
         std::free(out);
       },
       Header(1026, 0, 68, 68, 0) + Text("T0", 12) + Be32(0x01020304) + Text("t1", 8) + Text("t2", 8) +
           Text("t3", 16) + Bytes({0xAB, 0x12, 0x34, 1}) + entryBytes},
      {"1027 QueryComModifyInfo returns the resolver's result", FakeServer::Reply(1027, 0, payload),
       [&](CWendSock& s, Recorder& r) {
         r.result = 5;
         // The resolver's return value, 5, becomes the call's result.
         EXPECT_EQ(s.QueryComModifyInfo(), 5);
         EXPECT_EQ(r.calls()[0].code, 1027u);
       },
       Header(1027, 0, 0, 0, 0)},
      {"1029 queryExecMatchDetail", FakeServer::Reply(1029, 0, payload) + FakeServer::Reply(1029, 0, payload),
       [&](CWendSock& s, Recorder&) {
         unsigned char* out = nullptr;
         unsigned long n = 0;
         // The last body byte is 17 when output pointers are given and 16 when both are null.
         EXPECT_EQ(s.queryExecMatchDetail("600000K", 3, 9, &out, &n), 0);
         EXPECT_EQ(n, payload.size());
         std::free(out);
         EXPECT_EQ(s.queryExecMatchDetail("600000K", 0, 9, nullptr, nullptr), 0);
       },
       Header(1029, 0, 28, 28, 0) + Code("600000K") + Be32(3) + Be32(9) + Bytes({17, 0, 0, 0}) +
           Header(1029, 0, 28, 28, 0) + Code("600000K") + Be32(0) + Be32(9) + Bytes({16, 0, 0, 0})},
      {"1030 QueryStockByGroupID", FakeServer::Reply(1030, 0, payload) + FakeServer::Reply(1030, 0, payload),
       [&](CWendSock& s, Recorder&) {
         unsigned char* out = nullptr;
         unsigned long n = 0;
         // Group 0xFFFF and kind 4 take three bytes, padded with 41 zeros to 44.
         // QuerySpecializedStock then sends 3 + 8 + 24 + 8 + 1 = 44 bytes under the same service.
         EXPECT_EQ(s.QueryStockByGroupID(0xFFFF, 4, &out, &n), 0);
         EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), payload);
         std::free(out);
         EXPECT_EQ(s.QuerySpecializedStock(&tsd, nullptr, nullptr), 0);
       },
       Header(1030, 0, 44, 44, 0) + Bytes({0xFF, 0xFF, 4}) + Zeros(41) + Header(1030, 0, 44, 44, 0) +
           Bytes({0x12, 0x34, 6}) + Be16(1) + Be16(2) + Be32(3) + Zeros(24) + Be16(0xFFFF) + Be16(0x8000) +
           Be32(0xDEADBEEF) + Bytes({0x77})},
      {"1035 GetStktypeRec", FakeServer::Reply(1035, 0, types, true),
       [&](CWendSock& s, Recorder&) {
         tagRIVEZ_STKTYPE_REC* recs = nullptr;
         unsigned long n = 0;
         // Returns 1 and two records. The request body carries each group as 4 bytes. In the
         // records, 16-bit fields at offsets 0 and 29 and the 32-bit field at 68 are converted
         // from big-endian to host order, while single bytes such as offset 2 are copied as they
         // are.
         EXPECT_EQ(s.GetStktypeRec(groups, 2, &recs, &n), 1);
         ASSERT_EQ(n, 2u);
         const uint8_t* raw = reinterpret_cast<const uint8_t*>(types.data()) + 83;
         EXPECT_EQ(rivez::LoadHost16(recs[1].bytes + 0), rivez::Load16(raw + 0));
         EXPECT_EQ(rivez::LoadHost16(recs[1].bytes + 29), rivez::Load16(raw + 29));
         EXPECT_EQ(rivez::LoadHost32(recs[1].bytes + 68), rivez::Load32(raw + 68));
         EXPECT_EQ(recs[1].bytes[2], raw[2]);
         std::free(recs);
       },
       Header(1035, 0, 8, 0, 0) + Bytes({1, 2, 5, 0, 0xFF, 0xFE, 0, 0})},
      {"1038 RegisterRtReport", FakeServer::Reply(1038, 0, ""),
       [&](CWendSock& s, Recorder&) {
         // The body is 4 + 1 + 8 + 8 + 2 + 24 + 1 + 24 + 16 = 88 bytes.
         EXPECT_EQ(s.RegisterRtReport(0x0A0B0C0D, 1, 2, 3, "t1", "t2", "t3", "t4", 1, &entry), 0);
       },
       Header(1038, 0, 88, 88, 0) + Be32(0x0A0B0C0D) + Bytes({1}) + Text("t1", 8) + Text("t2", 8) + Bytes({2, 3}) +
           Text("t3", 24) + Bytes({1}) + Text("t4", 24) + entryBytes},
      {"1039 LastQuo", FakeServer::Reply(1039, 0, Pattern(500)),
       [&](CWendSock& s, Recorder&) {
         tagRIVEZ_STKLASTQUOV2HDR h;
         SetCode(h, "600000K");
         unsigned char quote[444];
         EXPECT_EQ(s.LastQuo(&h, quote), 0);
         // Exactly 444 bytes are copied out of the 500-byte reply.
         EXPECT_EQ(std::string(reinterpret_cast<char*>(quote), 444), Pattern(500).substr(0, 444));
       },
       Header(1039, 0, 0x18000000, 0x18000000, 0) + Code("600000K") + Bytes({1}) + Zeros(7)},
      {"1040 IdxQuote", FakeServer::Reply(1040, 0, payload),
       [&](CWendSock& s, Recorder& r) {
         // The first argument is the service number that appears in the header.
         EXPECT_EQ(s.IdxQuote(1040, ids, 1), 0);
         ASSERT_EQ(r.count(), 1u);
         EXPECT_EQ(r.calls()[0].code, 1040u);
         EXPECT_EQ(r.calls()[0].data, payload);
       },
       Header(1040, 0, 16, 16, 0) + Code("600000K")},
      {"1041 QueryOrderVolDetail", FakeServer::Reply(1041, 0, payload),
       [&](CWendSock& s, Recorder&) {
         unsigned char* out = nullptr;
         unsigned long n = 0;
         EXPECT_EQ(s.QueryOrderVolDetail(&ids[1], &out, &n), 0);
         EXPECT_EQ(n, payload.size());
         std::free(out);
       },
       Header(1041, 0, 16, 16, 0) + Code("000001K")},
      {"1042 registerHugeVolReport", FakeServer::Reply(1042, 0, ""),
       [&](CWendSock& s, Recorder&) { EXPECT_EQ(s.registerHugeVolReport(5, huge, 4), 0); },
       Header(1042, 0, 256, 256, 0) + Be32(5) + Be32(1) + Be32(2) + Be32(3) + Zeros(240)},
      {"1042 registerSmartStockReport", FakeServer::Reply(1042, 0, ""),
       [&](CWendSock& s, Recorder&) { EXPECT_EQ(s.registerSmartStockReport(5, smart, 15), 0); },
       Header(1042, 0, 256, 256, 0) + smartBytes},
      {"1043 loginMis", FakeServer::Reply(1043, 0, ""),
       [&](CWendSock& s, Recorder&) { EXPECT_EQ(s.loginMis(&mis), 0); },
       Header(1043, 0, 47, 47, 0) + Bytes({1}) + Text("account", 20) + Text("source", 20) + Bytes({2}) + "HQ01" +
           Bytes({3})},
      {"CloseSrv", "", [](CWendSock& s, Recorder&) { EXPECT_EQ(s.CloseSrv(), 0); },
       Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + Zeros(40)},
  };
  // A new Recorder and Client for each row keep resolver calls and received bytes from carrying
  // over between rows.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Recorder recorder;
    Client client;
    client.sock.LinkToTranPktResolver(&Recorder::Callback);
    // The reply is queued ahead of the drain, so it is written before the request arrives. This
    // works because the client reads only after it has sent.
    if (!row.reply.empty()) client.server.Send(row.reply);
    client.server.DrainUntilClosed();
    row.call(client.sock, recorder);
    // Closing the client ends DrainUntilClosed, so WaitIdle can return and Received then holds the
    // whole request.
    client.sock.Close();
    ASSERT_TRUE(client.server.WaitIdle());
    EXPECT_EQ(client.server.Received(), row.sent);
  }
}

// A socket that was never connected: each case must be rejected by its argument checks before any
// I/O, or it would fail with a socket error instead. Most checks return 87, AuthenSrv returns 2003
// or 2004, and NewsInfo with kind 1 or 2 returns 0.
TEST(Catalogue, ArgumentChecksTouchNoSocket) {
  CWendSock s;  // not connected: a request that went out would fail with a socket error
  tagRIVEZ_STKQUOHDR quo;
  quo.count1 = 1;
  tagRIVEZ_NEWSPARAM news;
  tagRIVEZ_STKLASTQUOV2HDR last;
  // The calls run while the array is initialized, in order; the comma expressions set news.kind
  // before each NewsInfo call.
  struct Case {
    const char* name;
    int rc;
    int expect;
  } cases[] = {
      {"AuthenSrv without user", s.AuthenSrv(nullptr, "p"), 2003},
      {"AuthenSrv without password", s.AuthenSrv("u", nullptr), 2004},
      {"RtStkQuo without header", s.RtStkQuo(nullptr, nullptr, 1), 87},
      {"RtStkQuo without field records", s.RtStkQuo(&quo, nullptr, 1), 87},
      {"TickerTape without code", s.TickerTape(nullptr, 0, 0, 0, nullptr, nullptr), 87},
      {"QueryUpDownStocks without ids", s.QueryUpDownStocks(1, nullptr, 2), 87},
      {"Histroy without parameters", s.Histroy(nullptr), 87},
      {"NewsInfo kind 1", (news.kind = 1, s.NewsInfo(&news)), 0},
      {"NewsInfo kind 2", (news.kind = 2, s.NewsInfo(&news)), 0},
      {"queryExecMatchDetail without code", s.queryExecMatchDetail(nullptr, 0, 0, nullptr, nullptr), 87},
      {"QuerySpecializedStock without header", s.QuerySpecializedStock(nullptr, nullptr, nullptr), 87},
      {"LastQuo without output", s.LastQuo(&last, nullptr), 87},
      {"IdxQuote without ids", s.IdxQuote(1040, nullptr, 1), 87},
      {"QueryOrderVolDetail without id", s.QueryOrderVolDetail(nullptr, nullptr, nullptr), 87},
      {"registerHugeVolReport without values", s.registerHugeVolReport(1, nullptr, 1), 87},
      {"registerSmartStockReport without values", s.registerSmartStockReport(1, nullptr, 1), 87},
      {"loginMis without record", s.loginMis(nullptr), 87},
      {"BackQuery with too many entries", s.BackQuery("", 0, "", "", "", 0, 0, 256, nullptr, nullptr, nullptr), 87},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, c.expect) << c.name;
  // Form (b) of RtStkQuo reports a missing header by throwing a CWinSockException with 87, not by
  // returning it.
  try {
    s.RtStkQuo(1, 0, "u", "p", nullptr, nullptr);
    ADD_FAILURE() << "form (b) without header must raise 87";
  } catch (const CWinSockException& e) {
    EXPECT_EQ(e.GetErrorNo(), 87u);
  }
}
