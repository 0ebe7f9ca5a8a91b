/*
 * Tests CSecurMgr's login contract with two plain-function authenticators that share file-level
 * state: Recording stores the arguments it receives, Default only counts its calls, and both
 * return g_answer. The fixture clears that state before each test, so call counts start at zero.
 * One test walks a refused login, an accepted one and a reset; the other checks the default
 * authenticator, the precedence of a given one, and refusal when there is none.
 */
#include "sentra/secur_mgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Seen {
  int calls = 0;
  std::string host, user, password;
  int port = 0, timeout = 0;
};
Seen g_seen;
int g_answer = 0;

int Recording(const char* host, int port, int timeout, const char* user, const char* password) {
  ++g_seen.calls;
  // Null pointers become empty strings, since assigning a null char pointer to std::string is
  // undefined.
  g_seen.host = host ? host : "";
  g_seen.port = port;
  g_seen.timeout = timeout;
  g_seen.user = user ? user : "";
  g_seen.password = password ? password : "";
  return g_answer;
}
int g_defaultCalls = 0;
int Default(const char*, int, int, const char*, const char*) {
  ++g_defaultCalls;
  return g_answer;
}

class SecurMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = Seen{};
    g_answer = 0;
    g_defaultCalls = 0;
  }
};

TEST_F(SecurMgrTest, TokenIsNonZeroUntilTheAuthenticatorAccepts) {
  CSecurMgr mgr;
  EXPECT_NE(mgr.GetToken(), 0u);

  // A non-zero answer comes back unchanged as the result and leaves the token non-zero.
  g_answer = 2005;  // the server refuses
  EXPECT_EQ(mgr.SecuLogin("127.0.0.1", 7000, 5, "user", "pw", Recording), 2005u);
  EXPECT_NE(mgr.GetToken(), 0u);

  g_answer = 0;
  EXPECT_EQ(mgr.SecuLogin("127.0.0.1", 7000, 5, "user", "pw", Recording), 0u);
  EXPECT_EQ(mgr.GetToken(), 0u);
  EXPECT_EQ(g_seen.calls, 2);
  EXPECT_EQ(g_seen.host, "127.0.0.1");
  EXPECT_EQ(g_seen.port, 7000);
  EXPECT_EQ(g_seen.timeout, 5);
  EXPECT_EQ(g_seen.user, "user");
  EXPECT_EQ(g_seen.password, "pw");

  mgr.ResetToken();
  EXPECT_NE(mgr.GetToken(), 0u);
}

TEST_F(SecurMgrTest, NullAuthenticatorUsesTheDefaultAndNeverGrantsSilently) {
  CSecurMgr withDefault(Default);
  g_answer = 3;
  EXPECT_EQ(withDefault.SecuLogin("h", 1, 0, "u", "p", nullptr), 3u);
  EXPECT_EQ(g_defaultCalls, 1);
  EXPECT_NE(withDefault.GetToken(), 0u);
  g_answer = 0;
  EXPECT_EQ(withDefault.SecuLogin("h", 1, 0, "u", "p", nullptr), 0u);
  EXPECT_EQ(withDefault.GetToken(), 0u);

  // A given authenticator takes precedence over the default.
  CSecurMgr other(Default);
  EXPECT_EQ(other.SecuLogin("h", 1, 0, "u", "p", Recording), 0u);
  EXPECT_EQ(g_seen.calls, 1);
  // Still 2, from the two logins on withDefault: the given Recording ran instead of Default.
  EXPECT_EQ(g_defaultCalls, 2);

  CSecurMgr none;
  EXPECT_EQ(none.SecuLogin("h", 1, 0, "u", "p", nullptr), CSecurMgr::kErrNoAuthenticator);
  EXPECT_NE(none.GetToken(), 0u);
  none.SetDefaultAuthenticator(Default);
  EXPECT_EQ(none.SecuLogin("h", 1, 0, "u", "p", nullptr), 0u);
  EXPECT_EQ(none.GetToken(), 0u);
}
}  // namespace
