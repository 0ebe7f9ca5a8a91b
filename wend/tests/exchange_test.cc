// The generic exchange (kind W) and the reply rules of the methods that run their own (kind S).
#include <cerrno>
#include <cstdlib>
#include <functional>

#include "platform/reply_block.h"
#include "tessel/huffman.h"
#include "test_util.h"

using namespace wend_test;

namespace {
// A compressed stream that reaches END_OF_STREAM after some bytes: announcing one byte more than
// it decodes to leaves the decoder one byte short. plain receives what it does decode to.
std::string ShortStream(std::string& plain) {
  // Tries seeds 1 to 4999 and takes the first whose scrambled 6-byte pattern decodes, into a
  // 64-byte buffer, to between 1 and 39 bytes; stopping well short of the buffer means the stream
  // ended by itself, so announcing n + 1 bytes later leaves the decoder exactly one byte short. If
  // no seed qualifies, an empty string comes back: the first test asserts against that, the rules
  // test does not.
  for (unsigned seed = 1; seed < 5000; ++seed) {
    std::string wire = Pattern(6, seed);
    // Multiplies each byte by seed + 3 and adds seed, so every seed gives a different wire stream
    // to try.
    for (size_t i = 0; i < wire.size(); ++i) wire[i] = static_cast<char>(wire[i] * (seed + 3) + seed);
    std::string out(64, '\0');
    int n = Huffman_Read(out.data(), 64, reinterpret_cast<const unsigned char*>(wire.data()), static_cast<int>(wire.size()));
    if (n > 0 && n < 40) {
      plain = out.substr(0, static_cast<size_t>(n));
      return wire;
    }
  }
  return std::string();
}

// Lets a test pass &data and &length straight to the query methods and compare the result as a
// string; null data gives an empty string instead of building one from a null pointer.
struct Out : platform::ReplyBlock {
  std::string str() const { return data ? std::string(reinterpret_cast<char*>(data), length) : std::string(); }
};
}  // namespace

// Each case scripts one reply to the order volume detail query and checks the returned code, the
// bytes, the length, and that data stays null whenever nothing is returned.
TEST(Exchange, GenericExchangeResults) {
  const std::string big = Pattern(3000);
  std::string shortPlain;
  const std::string shortWire = ShortStream(shortPlain);
  ASSERT_FALSE(shortWire.empty());
  // The expected service for QueryOrderVolDetail; the case that answers with service 4242 still
  // succeeds, so the generic exchange does not compare the reply's service.
  const uint32_t kSvc = rivez::kOrderVolDetail;
  // In the RawReply cases, the fourth and fifth arguments act as the announced decoded length and
  // the wire length, as the case names show. (64u << 20) + 1 is 67,108,865, one byte past 64 MiB,
  // and gives 8 whether it is the wire or the decoded length. 8 * 4 + 1 is 33, one more than the
  // 32 bits that four wire bytes hold.
  struct Case {
    const char* name;
    std::string reply;
    // A nonzero server status comes back unchanged here (5 gives 5), unlike the shifted form some
    // kind S methods use.
    int rc;
    // Empty means the call must leave data null as well as return no bytes.
    std::string out;
  } cases[] = {
      {"plain", FakeServer::Reply(kSvc, 0, "hello"), 0, "hello"},
      {"compressed", FakeServer::Reply(kSvc, 0, big, true), 0, big},
      {"status is returned unchanged", FakeServer::Reply(kSvc, 5, ""), 5, ""},
      {"no payload", FakeServer::RawReply(kSvc, 0, 1, 99, 0, ""), 0, ""},
      {"another service is not checked", FakeServer::Reply(4242, 0, "abc"), 0, "abc"},
      {"unknown compression is plain", FakeServer::RawReply(kSvc, 0, 7, 3, 3, "xyz"), 0, "xyz"},
      {"plain length is what arrived", FakeServer::RawReply(kSvc, 0, 0, 500, 3, "xyz"), 0, "xyz"},
      {"compressed wire length 1", FakeServer::RawReply(kSvc, 0, 1, 1, 1, "A"), 0x10010000, ""},
      {"decoded one byte short",
       FakeServer::RawReply(kSvc, 0, 1, static_cast<uint32_t>(shortPlain.size() + 1),
                            static_cast<uint32_t>(shortWire.size()), shortWire),
       0x10010000, ""},
      {"decoded length beyond the stream",
       FakeServer::RawReply(kSvc, 0, 1, 8 * 4 + 1, 4, std::string("\x80\x00\x00\x00", 4)), 0x10010000, ""},
      {"wire length above 64 MiB", FakeServer::RawReply(kSvc, 0, 0, 16, (64u << 20) + 1, ""), 8, ""},
      {"decoded length above 64 MiB", FakeServer::RawReply(kSvc, 0, 1, (64u << 20) + 1, 16, Pattern(16)), 8, ""},
  };
  // A fresh Client for each case, so bytes one case leaves unread never reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client;
    // Names no request size, unlike the Expect(n) calls elsewhere.
    client.server.Send(c.reply).DrainUntilClosed();
    tagRIVEZ_STKID id{};
    // "600000K" is 7 characters plus the NUL, which must fit in id.code.
    std::strcpy(id.code, "600000K");
    Out out;
    EXPECT_EQ(client.sock.QueryOrderVolDetail(&id, &out.data, &out.length), c.rc);
    EXPECT_EQ(out.str(), c.out);
    // Checked on its own because str() ignores length when data is null, so a stray length would
    // otherwise go unnoticed.
    EXPECT_EQ(out.length, c.out.size());
    if (c.out.empty()) {
      EXPECT_EQ(out.data, nullptr);
    }
  }
}

// Each failure must post exactly one block under the chosen message and return the error number.
// The block carries code 0x30001, the number in received, the socket's address in total, and the
// exception's message text, with length counting its NUL.
TEST(Exchange, SocketFailuresPostOneSessionErrorAndReturnTheNumber) {
  // The third case announces a 0x7FFFFFFF-byte reply, which is refused with 8 instead of being
  // read.
  struct Case {
    const char* name;
    std::function<void(FakeServer&)> script;
    // The silent server uses a time-out of 1, since that case must wait it out.
    int timeout;
    // Unsigned because it is compared with received and passed to CWinSockException.
    unsigned rc;
  } cases[] = {
      {"silent server", [](FakeServer& s) { s.Expect(44); }, 1, 258},
      {"peer closes mid-reply",
       [](FakeServer& s) { s.Expect(44).Send(FakeServer::Reply(1021, 0, Pattern(100)).substr(0, 50)).Close(); }, 5,
       ECONNRESET},
      {"reply too large", [](FakeServer& s) { s.Send(FakeServer::RawReply(1021, 0, 0, 1, 0x7FFFFFFF, "")); }, 5, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client;
    ReportWindow window;
    // The window must be set before the call for anything to be posted; the tail of this test
    // shows the result without one.
    client.sock.SetDestWindow(&window);
    client.sock.SetDestMessage(0x403);
    client.sock.SetTimeout(c.timeout);
    c.script(client.server);
    // The server scripts expect a 44-byte keep-alive request.
    EXPECT_EQ(client.sock.sendKeepAlive(), static_cast<int>(c.rc));
    auto blocks = window.blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(window.messages()[0], 0x403u);
    const tagREPORTMSG& b = blocks[0];
    EXPECT_EQ(b.code, 0x30001u);
    EXPECT_EQ(b.received, c.rc);
    EXPECT_EQ(b.total, reinterpret_cast<uintptr_t>(&client.sock));
    // The expected text comes from the same exception class, so the block has to carry its message
    // verbatim.
    std::string message = CWinSockException(c.rc).Message();
    EXPECT_EQ(std::string(b.text), message);
    EXPECT_EQ(b.length, message.size() + 1);
  }
  // Without a window nothing is posted, and the result is the same.
  Client client;
  // No window: nothing is posted, yet the silent server still yields the time-out result 258.
  client.sock.SetTimeout(1);
  EXPECT_EQ(client.sock.sendKeepAlive(), 258);
}

// Progress reporting is checked per chunk, then for a service that reports the block size, then
// for one without a progress reader.
TEST(Exchange, ProgressBlocksFollowTheChunks) {
  Client client;
  ReportWindow window;
  client.sock.SetDestWindow(&window);
  client.sock.SetDestMessage(0x403);
  const std::string payload = Pattern(10000);
  // The whole reply is on the wire before the client reads it, so each chunk is a full one.
  client.server.Send(FakeServer::Reply(rivez::kMatchDetail, 0, payload));
  // Waiting until the server is idle puts all 10,000 bytes on the wire first, so each read returns
  // a full 4096-byte chunk and the counts are predictable.
  ASSERT_TRUE(client.server.WaitIdle());
  // The server then takes the query's request of 44 + 28 bytes.
  client.server.Expect(44 + 28);
  Out out;
  ASSERT_EQ(client.sock.queryExecMatchDetail("600000K", 3, 0, &out.data, &out.length), 0);
  EXPECT_EQ(out.str(), payload);
  auto blocks = window.blocks();
  ASSERT_EQ(blocks.size(), 3u);
  // Cumulative bytes after each read: 4096, 8192, and finally 10000, after a last chunk of 1808.
  const uint32_t counts[] = {4096, 8192, 10000};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[i].code, 0x10009u);
    EXPECT_EQ(blocks[i].received, counts[i]);
    EXPECT_EQ(blocks[i].total, 10000u);
    EXPECT_STREQ(blocks[i].text, "600000K");
    // 8 is "600000K" plus its NUL.
    EXPECT_EQ(blocks[i].length, 8u);
    EXPECT_EQ(blocks[i].flags, 0u);
  }

  // The registration, news and stock type readers carry the block size in the length word.
  client.server.Send(FakeServer::Reply(rivez::kRtStkQuo, 0, Pattern(100)));
  tagRIVEZ_STKQUOHDR quo;
  ASSERT_EQ(client.sock.RtStkQuo(&quo, nullptr, 0), 0);
  blocks = window.blocks();
  // One new block: length is sizeof(tagREPORTMSG) instead of a text length, and total and received
  // are both 100 because the payload fits in one chunk.
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[3].code, 0x10004u);
  EXPECT_EQ(blocks[3].length, sizeof(tagREPORTMSG));
  EXPECT_STREQ(blocks[3].text, "");
  EXPECT_EQ(blocks[3].total, 100u);
  EXPECT_EQ(blocks[3].received, 100u);
  // Accounts for the request bytes RtStkQuo sent before the LastQuo exchange begins.
  client.server.Expect(44 + 20);

  // A service without a progress reader posts nothing.
  client.server.Expect(44 + 24).Send(FakeServer::Reply(rivez::kLastQuo, 0, payload));
  tagRIVEZ_STKLASTQUOV2HDR h;
  unsigned char quote[444];
  EXPECT_EQ(client.sock.LastQuo(&h, quote), 0);
  // Still 4: the LastQuo reply posts no progress block.
  EXPECT_EQ(window.blocks().size(), 4u);
}

// Each download file type maps to its own report code. Type 2000 posts nothing. received is 4, the
// size of the "file" payload, and length is 0.
TEST(Exchange, FileDownloadReportsByFileType) {
  struct Case {
    unsigned long fileType;
    uint32_t code;
  } cases[] = {{16, 0x10002}, {20, 0x1000B}, {22, 0x1000C}, {23, 0x1000D}, {4001, 0x1000F},
               {4002, 0x10020}, {4006, 0x10024}, {2000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileType);
    Client client;
    ReportWindow window;
    client.sock.SetDestWindow(&window);
    client.server.Send(FakeServer::Reply(rivez::kDownload, 0, "file")).DrainUntilClosed();
    EXPECT_EQ(client.sock.DownLoadFile(c.fileType, "/tmp/x", nullptr), 0);
    auto blocks = window.blocks();
    if (c.code == 0) {
      EXPECT_TRUE(blocks.empty());
    } else {
      ASSERT_EQ(blocks.size(), 1u);
      EXPECT_EQ(blocks[0].code, c.code);
      EXPECT_EQ(blocks[0].length, 0u);
      EXPECT_EQ(blocks[0].received, 4u);
    }
  }
}

// Some methods return a server status unchanged and others shifted (5 becomes 0x10050000, 9
// becomes 0x10090000). Answering with the wrong service gives 0x17D10000, and an unknown
// compression gives 0x17D90000. GetLastIdxQuote and QueryComModifyInfo check the status before the
// service, while RtStkQuo checks the service first. AuthenSrv and ActionLog check no service at
// all. DapanLastInfo returns 1 only on success, and BackQuery returns 0 for another service and
// 2009 when the lengths disagree.
TEST(Exchange, ReplyRulesOfTheMethodsThatRunTheirOwnExchange) {
  using Call = std::function<int(CWendSock&)>;
  tagRIVEZ_NEWSPARAM news;
  news.kind = 3;
  tagRIVEZ_HISQUOTEPARAM his;
  tagRIVEZ_STKID id;
  tagRIVEZ_STKQUOHDR quo;
  tagRIVEZ_TRADESTATUS status;
  tagRIVEZ_PARAMS params;
  std::string shortPlain;
  const std::string shortWire = ShortStream(shortPlain);
  // Service 1002 is the one GetTradeStatus accepts, so only the short compressed stream can fail
  // this reply.
  const std::string shortReply = FakeServer::RawReply(1002, 0, 1, static_cast<uint32_t>(shortPlain.size() + 1),
                                                      static_cast<uint32_t>(shortWire.size()), shortWire);
  struct Case {
    const char* name;
    Call call;
    std::string reply;
    int rc;
  } cases[] = {
      {"NewsInfo: status shifted", [&](CWendSock& s) { return s.NewsInfo(&news); }, FakeServer::Reply(1015, 5, ""),
       0x10050000},
      {"NewsInfo: type checked", [&](CWendSock& s) { return s.NewsInfo(&news); }, FakeServer::Reply(1016, 0, "x"),
       0x17D10000},
      {"GetTradeStatus: status raw", [&](CWendSock& s) { return s.GetTradeStatus(&status); },
       FakeServer::Reply(1002, 5, ""), 5},
      {"GetTradeStatus: type checked", [&](CWendSock& s) { return s.GetTradeStatus(&status); },
       FakeServer::Reply(1003, 0, ""), 0x17D10000},
      {"GetTradeStatus: unknown compression", [&](CWendSock& s) { return s.GetTradeStatus(&status); },
       FakeServer::RawReply(1002, 0, 2, 12, 12, Pattern(12)), 0x17D90000},
      {"GetTradeStatus: decoded short", [&](CWendSock& s) { return s.GetTradeStatus(&status); }, shortReply,
       0x10010000},
      {"GetTradeStatus to resolver: type checked", [&](CWendSock& s) { return s.GetTradeStatus(); },
       FakeServer::Reply(1001, 0, ""), 0x17D10000},
      {"Histroy (S): unknown compression", [&](CWendSock& s) { return s.Histroy(&his); },
       FakeServer::RawReply(1012, 0, 3, 4, 4, "abcd"), 0x17D90000},
      {"Histroy (S): status shifted", [&](CWendSock& s) { return s.Histroy(&his); }, FakeServer::Reply(1012, 9, ""),
       0x10090000},
      {"GetLastIdxQuote: status before type", [&](CWendSock& s) { return s.GetLastIdxQuote(&id, nullptr); },
       FakeServer::Reply(1099, 5, ""), 0x10050000},
      {"GetLastIdxQuote: type checked", [&](CWendSock& s) { return s.GetLastIdxQuote(&id, nullptr); },
       FakeServer::Reply(1099, 0, ""), 0x17D10000},
      {"QueryComModifyInfo: status before type", [&](CWendSock& s) { return s.QueryComModifyInfo(); },
       FakeServer::Reply(1099, 5, ""), 0x10050000},
      {"QueryComModifyInfo: type checked", [&](CWendSock& s) { return s.QueryComModifyInfo(); },
       FakeServer::Reply(1099, 0, ""), 0x17D10000},
      {"RtStkQuo: type checked", [&](CWendSock& s) { return s.RtStkQuo(&quo, nullptr, 0); },
       FakeServer::Reply(1007, 5, ""), 0x17D10000},
      {"RtStkQuo: status shifted", [&](CWendSock& s) { return s.RtStkQuo(&quo, nullptr, 0); },
       FakeServer::Reply(1006, 5, ""), 0x10050000},
      {"FixTran: status raw", [&](CWendSock& s) { return s.FixTran(); }, FakeServer::Reply(1013, 5, ""), 5},
      {"GetRivEzParam: status raw", [&](CWendSock& s) { return s.GetRivEzParam(&params); },
       FakeServer::Reply(1018, 5, ""), 5},
      {"GetRivEzParam: type checked", [&](CWendSock& s) { return s.GetRivEzParam(&params); },
       FakeServer::Reply(1017, 0, ""), 0x17D10000},
      {"AuthenSrv: no type check", [&](CWendSock& s) { return s.AuthenSrv("u", "p"); },
       FakeServer::Reply(7777, 7, ""), 7},
      {"ActionLog: no type check", [&](CWendSock& s) { return s.ActionLog(1, "u", "p"); },
       FakeServer::Reply(7777, 6, ""), 6},
      {"RegisterRtReport: status raw", [&](CWendSock& s) { return s.RegisterRtReport(1, 0, 0, 0, "", "", "", "", 0, nullptr); },
       FakeServer::Reply(1038, 4, ""), 4},
      {"BackQuery: status raw", [&](CWendSock& s) { return s.BackQuery("", 0, "", "", "", 0, 0, 0, nullptr, nullptr, nullptr); },
       FakeServer::Reply(1026, 3, ""), 3},
      {"BackQuery: another type yields no data", [&](CWendSock& s) { return s.BackQuery("", 0, "", "", "", 0, 0, 0, nullptr, nullptr, nullptr); },
       FakeServer::Reply(1025, 0, "data"), 0},
      {"BackQuery: length mismatch", [&](CWendSock& s) { return s.BackQuery("", 0, "", "", "", 0, 0, 0, nullptr, nullptr, nullptr); },
       FakeServer::RawReply(1026, 0, 1, 64, 1, "A"), 2009},
      {"DapanLastInfo: success is 1", [&](CWendSock& s) { return s.DapanLastInfo(); },
       FakeServer::Reply(1024, 0, Pattern(128)), 1},
      {"DapanLastInfo: another type is 0", [&](CWendSock& s) { return s.DapanLastInfo(); },
       FakeServer::Reply(1025, 0, Pattern(128)), 0},
      {"DapanLastInfo: a status is 0", [&](CWendSock& s) { return s.DapanLastInfo(); },
       FakeServer::Reply(1024, 3, ""), 0},
      {"CheckStknameFile: another type is 0", [&](CWendSock& s) { return s.CheckStknameFile(""); },
       FakeServer::Reply(1017, 0, std::string(632, '\0')), 0},
      {"GetStktypeRec: a status is 0",
       [&](CWendSock& s) {
         // Output pointer and count for GetStktypeRec; a status reply must still yield 0.
         tagRIVEZ_STKTYPE_REC* recs = nullptr;
         unsigned long n = 0;
         return s.GetStktypeRec(nullptr, 0, &recs, &n);
       },
       FakeServer::Reply(1035, 3, ""), 0},
  };
  // A fresh Client per case, as in the other tables.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client;
    client.server.Send(c.reply).DrainUntilClosed();
    EXPECT_EQ(c.call(client.sock), c.rc);
  }
}

// With the server closed before the call, the first group must throw a CWinSockException with a
// nonzero number, and the second must report the failure through its result.
TEST(Exchange, SocketFailuresOfTheMethodsThatRunTheirOwnExchange) {
  tagRIVEZ_NEWSPARAM news;
  news.kind = 3;
  tagRIVEZ_HISQUOTEPARAM his;
  tagRIVEZ_STKQUOHDR quo;
  using Call = std::function<int(CWendSock&)>;
  // These let the failure through.
  const std::pair<const char*, Call> throwing[] = {
      {"NewsInfo", [&](CWendSock& s) { return s.NewsInfo(&news); }},
      {"Histroy (S)", [&](CWendSock& s) { return s.Histroy(&his); }},
      {"RtStkQuo", [&](CWendSock& s) { return s.RtStkQuo(&quo, nullptr, 1); }},
      {"AuthenSrv", [&](CWendSock& s) { return s.AuthenSrv("u", "p"); }},
      {"GetTradeStatus", [&](CWendSock& s) { return s.GetTradeStatus(); }},
  };
  for (const auto& [name, call] : throwing) {
    SCOPED_TRACE(name);
    Client client;
    // Closed before any call, so the exchange fails on its first socket operation.
    client.server.Close();
    try {
      call(client.sock);
      // Reached only if the call returned instead of throwing.
      ADD_FAILURE() << "no exception";
    } catch (const CWinSockException& e) {
      EXPECT_NE(e.GetErrorNo(), 0u);
    }
  }
  // These catch it and report it by their result.
  struct Caught {
    const char* name;
    Call call;
    // Either ECONNRESET or EPIPE is accepted as the number.
    bool errorNumber;  // else 0
  } caught[] = {
      {"ActionLog", [](CWendSock& s) { return s.ActionLog(1, "u", "p"); }, true},
      {"RegisterRtReport", [](CWendSock& s) { return s.RegisterRtReport(1, 0, 0, 0, "", "", "", "", 0, nullptr); }, true},
      {"BackQuery", [](CWendSock& s) { return s.BackQuery("", 0, "", "", "", 0, 0, 0, nullptr, nullptr, nullptr); }, true},
      {"GetServerAPVer", [](CWendSock& s) { return static_cast<int>(s.GetServerAPVer(1)); }, false},
      {"GetStktypeRec",
       [](CWendSock& s) {
         tagRIVEZ_STKTYPE_REC* recs = nullptr;
         unsigned long n = 0;
         return s.GetStktypeRec(nullptr, 0, &recs, &n);
       },
       false},
  };
  for (const auto& c : caught) {
    SCOPED_TRACE(c.name);
    Client client;
    client.server.Close();
    int rc = c.call(client.sock);
    if (c.errorNumber)
      EXPECT_TRUE(rc == ECONNRESET || rc == EPIPE) << rc;
    else
      EXPECT_EQ(rc, 0);
  }
}
