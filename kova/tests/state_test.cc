// The state rules of the session API: what each export does before login, before the feed, in
// the feed and after leaving it.
#include <atomic>
#include <cstring>
#include <string>

#include "kova_fixture.h"
#include "nyx_testing/loopback.h"

namespace kova_test {
namespace {

using StateTest = KovaTest;

// Logs out first, then expects every call that needs access to return KOVA_ERR_NO_ACCESS without
// reaching the server.
TEST_F(StateTest, CallsThatNeedALoginAreRefusedWithoutOne) {
  KovaSysLogout();
  // Pairs a label for the trace with the call under test.
  struct Case {
    const char* name;
    std::function<int()> call;
  };
  // The out-arguments only need to exist: each call is expected to refuse before using them.
  tagRIVEZ_TRADESTATUS status;
  tagRIVEZ_HISQUOTEPARAM params;
  CWendSock* session = nullptr;
  const char* data = nullptr;
  unsigned long length = 0;
  const Case cases[] = {
      {"EnterTrade", [&] { return EnterTcp(); }},
      {"EnterTradeEx multicast",
       [&] {
         // The multicast form of the entry, with a group address and port, goes through the same
         // access check as TCP.
         return KovaEnterTradeEx("127.0.0.1", server.port(), 1, 7, "u", "p", nullptr, nullptr, 0, nullptr, 0, 1,
                                 "239.1.2.3", 30001);
       }},
      {"OpenSession", [&] { return KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &session); }},
      {"GetTradeStatus", [&] { return KovaGetTradeStatus("127.0.0.1", server.port(), 5, &status); }},
      {"History", [&] { return KovaHistory("127.0.0.1", server.port(), 5, &params); }},
      {"RegisterRtReport", [&] { return KovaRegisterRtReport(1, 0, 0, 0, "", "", "", "", 0, nullptr); }},
      {"QueryGWYNews", [&] { return kovaQueryGWYNews("127.0.0.1", server.port(), 5, "x", 1, "/tmp/x"); }},
      {"HttpSendRequest",
       [&] {
         return KovaHttpSendRequest("127.0.0.1", server.port(), 1, "GET", 0, "/", nullptr, nullptr, 0, &data,
                                    &length);
       }},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case that produced it.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), KOVA_ERR_NO_ACCESS);
  }
  // Zero accepted connections shows the refusal comes before any connect, not from a failed
  // exchange.
  EXPECT_EQ(server.Accepted(), 0) << "no socket may be opened without a login";
  EXPECT_EQ(KovaIsOnConnection(), 0);
}

TEST_F(StateTest, FeedAndSessionOrder) {
  CWendSock* session = nullptr;
  // Before the feed is entered, a session is refused with its own code, not the no-access one.
  EXPECT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &session), KOVA_ERR_NOT_IN_TRADE);
  // Leaving a feed that was never entered still returns 0.
  EXPECT_EQ(KovaExitTrade(nullptr, 0), 0) << "no reader thread";

  ASSERT_EQ(EnterTcp(), 0);
  EXPECT_EQ(KovaIsOnConnection(), 1);
  // While in the feed, a second entry, whether TCP or multicast, is refused.
  EXPECT_EQ(EnterTcp(), KOVA_ERR_IN_TRADE);
  EXPECT_EQ(KovaEnterTradeEx("127.0.0.1", server.port(), 1, 7, "u", "p", nullptr, nullptr, 0, nullptr, 0, 1,
                             "239.1.2.3", 30001),
            KOVA_ERR_IN_TRADE);
  ASSERT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &session), 0);
  char peer[32];
  EXPECT_EQ(KovaGetSessionPeerAddr(session, peer, sizeof peer), 10);
  EXPECT_STREQ(peer, "127.0.0.1");
  // The feed's own connection reports the same peer as the session.
  EXPECT_EQ(KovaGetRtPeerAddr(peer, sizeof peer), 10);

  EXPECT_EQ(KovaExitTrade(nullptr, 0), 0);
  EXPECT_EQ(KovaIsOnConnection(), 0);
  // Sessions stay open until closed, but no new one opens outside the feed.
  EXPECT_EQ(KovaGetSessionPeerAddr(session, peer, sizeof peer), 10);
  CWendSock* second = nullptr;
  // The old session still answers, but a new one is refused once the feed is left.
  EXPECT_EQ(KovaOpenSession("127.0.0.1", server.port(), 5, 0, nullptr, 0, &second), KOVA_ERR_NOT_IN_TRADE);
  // After closing, the peer query returns 0, so the handle no longer reaches a socket.
  EXPECT_NE(KovaCloseSession(session), 0);
  EXPECT_EQ(KovaGetSessionPeerAddr(session, peer, sizeof peer), 0);

  // The feed can be entered again after leaving it.
  ASSERT_EQ(EnterTcp(), 0);
  EXPECT_EQ(KovaExitTrade(nullptr, 0), 0);
}

// The fixture is already logged in, so the authenticator is not called. The host, port and
// time-out passed are still stored.
TEST_F(StateTest, LoginWhenGrantedSkipsTheServerAndKeepsTheSettings) {
  // Static so the lambdas below capture nothing and can convert to a function pointer; reset
  // because a repeated run keeps the old count.
  static int calls = 0;
  calls = 0;
  // The comma operator counts the call, then grants with 0.
  auto counting = [](const char*, int, int, const char*, const char*) { return ++calls, 0; };
  EXPECT_EQ(KovaSysLogin("127.0.0.2", 4321, 9, "u", "p", counting), 0);
  EXPECT_EQ(calls, 0);
  char host[260];
  EXPECT_STREQ(KovaGetConnectHost(host), "127.0.0.2");
  EXPECT_EQ(KovaGetConnectPort(), 4321);
  EXPECT_EQ(KovaGetConnectTimeout(), 9);

  // After a logout the authenticator decides again; a refusal keeps access closed.
  KovaSysLogout();
  auto refusing = [](const char*, int, int, const char*, const char*) { return ++calls, 2005; };
  // After the logout, the authenticator runs once and its refusal number, 2005, becomes the
  // login's result.
  EXPECT_EQ(KovaSysLogin("127.0.0.1", server.port(), 5, "u", "p", refusing), 2005);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(EnterTcp(), KOVA_ERR_NO_ACCESS);
}

// Without an authenticator the login asks the server with request 1001.
TEST_F(StateTest, NullAuthenticatorAsksTheServer) {
  KovaSysLogout();
  // The reply status 2005 comes back unchanged as the login's result.
  server.Answer(1001, 2005, "");  // the server refuses
  EXPECT_EQ(KovaSysLogin("127.0.0.1", server.port(), 5, "user", "bad", nullptr), 2005);
  EXPECT_EQ(EnterTcp(), KOVA_ERR_NO_ACCESS);
  server.Answer(1001, 0, "");
  EXPECT_EQ(KovaSysLogin("127.0.0.1", server.port(), 5, "user", "good", nullptr), 0);
  // Both logins reached the server, the refused one and the granted one.
  ASSERT_EQ(server.Count(1001), 2u);
  auto requests = server.Requests();
  // Bytes 20 to 23 of the last request's header hold the start of the user name and bytes 32 to 35
  // the start of the password.
  EXPECT_EQ(requests.back().header.substr(20, 4), std::string("user"));
  EXPECT_EQ(requests.back().header.substr(32, 4), std::string("good"));
}

// The number stays the call's result; the text says what happened.
TEST_F(StateTest, FailedLoginsAndEntriesSayWhatHappened) {
  // Reads the last error text into a zeroed buffer.
  auto lastText = [] {
    char text[512] = {};
    KovaGetErrMessage(text, sizeof text);
    return std::string(text);
  };
  KovaSysLogout();
  struct Refusal {
    uint32_t status;
    const char* says;
  };
  for (const Refusal& r : {Refusal{rivez::kStatusUnknownUser, "unknown user"},
                           Refusal{rivez::kStatusWrongPassword, "wrong password"}}) {
    SCOPED_TRACE(r.says);
    server.Answer(rivez::kAuthen, r.status, "");
    // The login returns the server's status number unchanged, while the text names the reason.
    EXPECT_EQ(KovaSysLogin("127.0.0.1", server.port(), 5, "user", "bad", nullptr), static_cast<int>(r.status));
    EXPECT_EQ(lastText(), std::string("the server refused the login of \"user\": ") + r.says);
  }
  // No one listens on this port, so the connect fails with ECONNREFUSED and the text suggests
  // checking the server.
  int closedPort = nyx_testing::UnusedPort();
  EXPECT_EQ(KovaSysLogin("127.0.0.1", closedPort, 5, "user", "pw", nullptr), ECONNREFUSED);
  EXPECT_EQ(lastText(), "nothing answers at 127.0.0.1:" + std::to_string(closedPort) +
                            " (connection refused): is the quote server running?");

  // The server refuses the feed's registration: its reason, not an empty text.
  ASSERT_EQ(KovaSysLogin("127.0.0.1", server.port(), 5, "user", "pw", &Accept), 0);
  server.Answer(rivez::kRtStkQuo, rivez::kStatusWrongPassword, "");
  // A refused feed registration returns the status mapped through RivezError, not the raw status.
  EXPECT_EQ(EnterTcp(), static_cast<int>(rivez::RivezError(rivez::kStatusWrongPassword)));
  EXPECT_EQ(lastText(), "the server refused: wrong password");

  // A session to a server that has gone: its own text, not the one left by the last failure.
  ServeUniverse();
  ASSERT_EQ(EnterTcp(), 0);
  CWendSock* session = nullptr;
  // The text is replaced by this failure and does not keep the one from the registration above.
  EXPECT_EQ(KovaOpenSession("127.0.0.1", closedPort, 5, 0, nullptr, 0, &session), ECONNREFUSED);
  EXPECT_EQ(lastText(), "nothing answers at 127.0.0.1:" + std::to_string(closedPort) +
                            " (connection refused): is the quote server running?");
}

TEST_F(StateTest, SettingsAndErrorText) {
  // Each setter returns the value it stored, and the getter reads it back.
  EXPECT_STREQ(KovaSetConnectHost("quotes.example"), "quotes.example");
  char host[260];
  EXPECT_STREQ(KovaGetConnectHost(host), "quotes.example");
  EXPECT_EQ(KovaSetConnectPort(7709), 7709);
  EXPECT_EQ(KovaGetConnectPort(), 7709);
  EXPECT_EQ(KovaSetConnectTimeout(30), 30);
  EXPECT_EQ(KovaGetConnectTimeout(), 30);

  // A failed enter records the socket failure's text.
  int closedPort = nyx_testing::UnusedPort();
  // KovaTryToConnect reports the connect failure's errno.
  EXPECT_EQ(KovaTryToConnect("127.0.0.1", closedPort), ECONNREFUSED);
  EXPECT_EQ(KovaTryToConnect("127.0.0.1", server.port()), 0);
  tagRIVEZ_STKQUOHDR header;
  // The entry fails at the connect, and its recorded text names the address and port that were
  // tried.
  EXPECT_EQ(KovaEnterTrade("127.0.0.1", closedPort, 1, 7, "u", "p", &header, nullptr, 0, 0, nullptr, 0),
            ECONNREFUSED);
  char whole[512] = {};
  KovaGetErrMessage(whole, sizeof whole);
  std::string full = whole;
  EXPECT_NE(full.find("127.0.0.1:" + std::to_string(closedPort)), std::string::npos) << full;
  ASSERT_GT(full.size(), 9u);
  char text[10];
  // A 10-byte buffer takes 9 characters and the terminator, and the count includes the terminator.
  EXPECT_EQ(KovaGetErrMessage(text, sizeof text), 10);
  EXPECT_EQ(std::string(text), full.substr(0, 9));
  // A null buffer or a size of 0 copies nothing and returns 0.
  EXPECT_EQ(KovaGetErrMessage(nullptr, 10), 0);
  EXPECT_EQ(KovaGetErrMessage(text, 0), 0);

  // Freeing null is expected to be a no-op.
  KovaFreeMem(nullptr);
}

TEST_F(StateTest, CleanupEndsTheSocketLayerAlsoAfterLeavingTheFeed) {
  ASSERT_EQ(EnterTcp(), 0);
  ASSERT_EQ(KovaExitTrade(nullptr, 0), 0);
  // A single clean-up succeeds here, so the start-up count was one.
  EXPECT_EQ(KovaCleanup(), 0);
  // The start-up count is back to zero: a second clean-up has nothing left to end.
  EXPECT_NE(KovaCleanup(), 0);
  // Starting again leaves the count as the test found it.
  ASSERT_EQ(KovaStartup(), 0);
}

// Runs twice: before the feed is entered, then after leaving it. In both cases every sheet call
// must return 0 or do nothing.
TEST_F(StateTest, SpreadsheetExportsDoNothingOutsideTheFeed) {
  // Static so the callback lambda captures nothing; a rise in the count would show a callback ran.
  static std::atomic<int> opened{0};
  // One cell of 80 bytes, the cell width the fill reads.
  const char cell[80] = "1";
  for (int round = 0; round < 2; ++round) {  // before the feed, and after leaving it
    EXPECT_EQ(kovaOpenSheet([] { ++opened; }), 0);
    EXPECT_EQ(kovaCloseSheet(), 0);
    EXPECT_EQ(kovaFillWorkSheet("A1", 1, 1, cell), 0);
    kovaUpdateSheetRange("A1", platform::VARIANT::Integer(1), KOVA_ALIGN_LEFT);
    kovaSetSheetRangeTextColor("A1", 0);
    kovaSetSheetRangeBkColor("A1", 0);
    kovaAddWorkSheet("x");
    EXPECT_EQ(kovaIsSheetOpen(), 0);
    ASSERT_EQ(EnterTcp(), 0);
    // In the feed, arguments that cannot be right are refused before anything is copied.
    EXPECT_EQ(kovaFillWorkSheet(nullptr, 1, 1, cell), 0);
    EXPECT_EQ(kovaFillWorkSheet("A1", 1, 1, nullptr), 0);
    EXPECT_EQ(kovaFillWorkSheet("A1", 0, 1, cell), 0);
    EXPECT_EQ(kovaFillWorkSheet("A1", 1, -1, cell), 0);
    // 1025 × 1024 = 1,049,600 cells, just over 1024 × 1024 = 1,048,576.
    EXPECT_EQ(kovaFillWorkSheet("A1", 1025, 1024, cell), 0) << "more than 1,048,576 cells";
    ASSERT_EQ(KovaExitTrade(nullptr, 0), 0);
  }
  // No sheet was ever opened in either round.
  EXPECT_EQ(opened.load(), 0);
}

}  // namespace
}  // namespace kova_test
