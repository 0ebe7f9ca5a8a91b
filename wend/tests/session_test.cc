// Connection-level behaviour: settings, keep-alive, the close frame, the chunked transfers'
// progress and cancel, and the authenticator.
#include <arpa/inet.h>

#include <cerrno>

#include "test_util.h"
#include "nyx_testing/loopback.h"

using namespace wend_test;

namespace {
// The keep-alive request: service 1021, sub 1, both lengths and the word 0, and two blank 12-byte
// text fields, so 5 × 4 + 24 = 44 bytes.
std::string KeepAlive() { return Header(1021, 1, 0, 0, 0); }
}  // namespace

// A fresh CWendSock has every setting at zero and no valid socket, and the setters read back
// exactly what was set.
TEST(Session, SettingsStartEmpty) {
  CWendSock s;
  EXPECT_EQ(s.GetTimeout(), 0);
  EXPECT_EQ(s.GetKeepAlive(), 0);
  EXPECT_EQ(s.isMultiCast(), 0);
  EXPECT_EQ(s.GetNetID(), 0u);
  EXPECT_FALSE(s.IsValidSocket());
  s.SetTimeout(7);
  s.SetKeepAlive(30);
  EXPECT_EQ(s.GetTimeout(), 7);
  EXPECT_EQ(s.GetKeepAlive(), 30);
  s.SendDisConnectMsg();  // no resolver: nothing happens
}

TEST(Session, KeepAliveWhenTheIntervalHasPassed) {
  Client client;
  client.server.DrainUntilClosed();
  client.sock.initLastTime();
  const int64_t now = client.sock.GetLastTime();

  // The interval is still 0 here, so this call must not send.
  client.sock.checkAlive();  // interval 0: never
  client.sock.SetKeepAlive(30);
  client.sock.SetLastTime(now - 29);
  // With an interval of 30 and 29 seconds since the last activity, nothing is due, so the server
  // later receives no bytes at all.
  client.sock.checkAlive();  // not yet
  client.sock.Close();
  ASSERT_TRUE(client.server.WaitIdle());
  EXPECT_EQ(client.server.TakeReceived(), "");

  Client second;
  // The server has a 1021 reply queued so the keep-alive exchange can complete.
  second.server.Send(FakeServer::Reply(1021, 0, "")).DrainUntilClosed();
  second.sock.SetKeepAlive(30);
  second.sock.initLastTime();
  // Exactly 30 seconds have passed, so this check sends the keep-alive.
  second.sock.SetLastTime(second.sock.GetLastTime() - 30);
  second.sock.checkAlive();
  // The exchange itself counts as activity, so the next check sends nothing.
  EXPECT_GE(second.sock.GetLastTime(), now);
  second.sock.checkAlive();
  second.sock.Close();
  ASSERT_TRUE(second.server.WaitIdle());
  // Only one 44-byte keep-alive arrives, although checkAlive ran twice.
  EXPECT_EQ(second.server.Received(), KeepAlive());
}

TEST(Session, CloseSrvSendsTheCloseFrameAndReadsNothing) {
  Client client;
  client.server.DrainUntilClosed();
  EXPECT_EQ(client.sock.CloseSrv(), 0);
  client.sock.Close();
  ASSERT_TRUE(client.server.WaitIdle());
  // The close frame is four 0xFF bytes followed by 40 zero bytes, the same 44-byte size as a
  // request header, and CloseSrv returns 0 without waiting for a reply.
  EXPECT_EQ(client.server.Received(), Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + std::string(40, '\0'));
}

namespace {
std::vector<uint32_t> g_progress;
// Records each progress report and sets the cancel bit once 8192 bytes are reported, so the
// transfer stops on the pass after that.
void Progress(tagREPORTMSG* r) {
  g_progress.push_back(r->received);
  if (r->received >= 8192) r->flags |= kReportCancel;
}
int g_cancelCalls = 0;
// Counts how often the read calls its function after seeing the cancel bit.
void Cancelled(tagREPORTMSG*) { ++g_cancelCalls; }
}  // namespace

TEST(Session, WriteReportsEachChunkAndStopsOnCancel) {
  Client client;
  client.server.DrainUntilClosed();
  const std::string data = Pattern(20000);
  tagREPORTMSG report;
  g_progress.clear();
  // The progress function sets the cancel bit after 8192 bytes: the next pass calls it and stops.
  EXPECT_EQ(client.sock.Write(data.data(), static_cast<int>(data.size()), 5, &report, &Progress), 8192);
  // The data goes out in 4096-byte chunks: reports of 4096 and 8192, then a third report still at
  // 8192 because nothing more was sent before stopping.
  EXPECT_EQ(g_progress, (std::vector<uint32_t>{4096, 8192, 8192}));
  client.sock.Close();
  ASSERT_TRUE(client.server.WaitIdle());
  // Only the first two chunks reach the server, not the remaining 11808 bytes.
  EXPECT_EQ(client.server.Received(), data.substr(0, 8192));
}

TEST(Session, ReadWithTheCancelBitSetStopsBeforeReading) {
  Client client;
  ReportWindow window;
  client.sock.SetDestWindow(&window);
  tagREPORTMSG report;
  report.flags = kReportCancel;
  g_cancelCalls = 0;
  char buf[16];
  // The cancel bit is already set, so Read returns 0, calls the function once and posts no report
  // block to the window.
  EXPECT_EQ(client.sock.Read(buf, sizeof buf, 5, &report, &Cancelled), 0);
  EXPECT_EQ(g_cancelCalls, 1);
  EXPECT_TRUE(window.blocks().empty());
  // Without the bit, the read goes on and reports.
  report.flags = 0;
  client.server.Send("0123456789abcdef");
  EXPECT_EQ(client.sock.Read(buf, sizeof buf, 5, &report, &Cancelled), 16);
  ASSERT_EQ(window.blocks().size(), 1u);
  // A read of all 16 bytes posts one block to the destination window, carrying the byte count.
  EXPECT_EQ(window.blocks()[0].received, 16u);
  // A peer that closes during a chunked read is a failure.
  client.server.Send("abc").Close();
  try {
    // The read asks for 16 bytes but only 3 arrive before the peer closes, so Read throws with
    // ECONNRESET rather than returning a short count.
    client.sock.Read(buf, sizeof buf, 5, nullptr, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CWinSockException& e) {
    EXPECT_EQ(e.GetErrorNo(), static_cast<unsigned>(ECONNRESET));
  }
}

TEST(Session, WendAuthenSrv) {
  {
    FakeServer server;
    // The server waits for the whole 44-byte request, then answers with a 1001 reply whose code is
    // 0.
    server.Accept().Expect(44).Send(FakeServer::Reply(1001, 0, "")).DrainUntilClosed();
    EXPECT_EQ(WENDAuthenSrv("127.0.0.1", server.port(), 5, "alice", "pw"), 0);
    ASSERT_TRUE(server.WaitIdle());  // the connection was closed
    // The request is a 1001 header with word 1, followed by the user and password each padded with
    // zeros to 12 bytes.
    EXPECT_EQ(server.Received(), Header(1001, 0, 0, 0, 1, Text("alice", 12), Text("pw", 12)));
  }
  {
    FakeServer server;
    server.Accept().Send(FakeServer::Reply(1001, 31, "")).DrainUntilClosed();
    // A nonzero reply code, here 31, is returned as it is, and a host name is accepted as well as
    // an address.
    EXPECT_EQ(WENDAuthenSrv("localhost", server.port(), 5, "alice", "wrong"), 31);
  }
  {
    FakeServer server;
    server.Accept().DrainUntilClosed();
    // A null user gives 2003 and a null password gives 2004.
    EXPECT_EQ(WENDAuthenSrv("127.0.0.1", server.port(), 5, nullptr, "pw"), 2003);
    EXPECT_EQ(WENDAuthenSrv("127.0.0.1", server.port(), 5, "alice", nullptr), 2004);
  }
  {
    FakeServer server;
    server.Accept().Expect(44);  // then silence
    // The server reads the request but never answers, so the 1-second timeout ends the call with
    // 258.
    EXPECT_EQ(WENDAuthenSrv("127.0.0.1", server.port(), 1, "alice", "pw"), 258);
  }
  // Nobody listening.
  EXPECT_EQ(WENDAuthenSrv("127.0.0.1", nyx_testing::UnusedPort(), 1, "alice", "pw"), ECONNREFUSED);
  // A null host gives 87.
  EXPECT_EQ(WENDAuthenSrv(nullptr, 1, 1, "alice", "pw"), 87);
}
