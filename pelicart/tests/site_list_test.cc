#include "shell/core/site_list.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/home.h"
#include "platform/profile.h"
#include "platform_testing/temp_home.h"
#include "shell/core/config.h"

namespace pelicart {
namespace {
void WriteConfig(const std::string& text) {
  platform::MakeDirs(config::ConfigDir());
  platform::WriteFileAtomic(config::ConfigIni(), text);
}

// A fake web login: each host answers with its body, or not at all when it has none.
struct FakeWeb {
  std::map<std::string, std::string> bodies;  // "host:port" -> body
  std::vector<std::string> asked;
  WebFetch fetch() {
    return [this](const std::string& url, int) {
      const std::string hostPort = url.substr(url.find("://") + 3, url.find("/kavweb") - url.find("://") - 3);
      asked.push_back(hostPort);
      auto it = bodies.find(hostPort);
      return it == bodies.end() ? FetchResult{} : FetchResult{true, it->second};
    };
  }
};

const char* kSites =
    "[SERVER_CONNECT_L1]\nTCPLOGIN1=A\nTCPLOGIN2=\n"
    "[GATEWAY_CONNECT]\nCONNECT_SITE1=B\nCONNECT_SITE2=C\nCONNECT_SITE4=D\n"
    "LOGIN_A=http;127.0.0.1:1001\nLOGIN_B=http;127.0.0.1:1002\nLOGIN_C=http;127.0.0.1:1003\n";

TEST(SiteList, OrderAndEnd) {
  platform_testing::TempHome home;
  WriteConfig(kSites);
  // The login site of the server first, then CONNECT_SITE1.. up to the first empty one.
  EXPECT_EQ(LoginSites("5", 0), (std::vector<std::string>{"A", "B", "C"}));
  // An empty TCPLOGIN goes on with CONNECT_SITE1.
  EXPECT_EQ(LoginSites("5", 1), (std::vector<std::string>{"B", "C"}));
  // Level "1" reads SERVER_CONNECT, which has no login site here.
  EXPECT_EQ(LoginSites("1", 0), (std::vector<std::string>{"B", "C"}));
}

TEST(SiteList, FailsOverWhileCodeIsZero) {
  platform_testing::TempHome home;
  WriteConfig(kSites);
  WebLoginRequest base;
  base.level = "5";
  base.source = "FENWA";
  base.account = "ann";
  base.password = "pw";

  struct Case {
    const char* what;
    std::map<std::string, std::string> bodies;
    int code;
    std::string site;
    size_t tries;
  };
  const Case cases[] = {
      {"first site answers", {{"127.0.0.1:1001", "Code=5"}}, 5, "A", 1},
      {"no answer, then garbage, then a code",
       {{"127.0.0.1:1002", "<html>busy</html>"}, {"127.0.0.1:1003", "Code=-2"}}, -2, "C", 3},
      {"code 0 moves on", {{"127.0.0.1:1001", "Code=0"}, {"127.0.0.1:1002", "Code=9"}}, 9, "B", 2},
      {"nobody answers", {}, 0, "C", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWeb web;
    web.bodies = c.bodies;
    WebLoginOutcome out = RunWebLogin(base, "5", 0, web.fetch());
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.site, c.site);
    EXPECT_EQ(web.asked.size(), c.tries);
    EXPECT_EQ(config::SystemGet("SYSTEM", "CONNECT"), c.site);
  }
}

TEST(SiteList, NoSiteMeansNoAttempt) {
  platform_testing::TempHome home;
  FakeWeb web;
  WebLoginOutcome out = RunWebLogin(WebLoginRequest{}, "5", 0, web.fetch());
  EXPECT_EQ(out.code, 0);
  EXPECT_TRUE(web.asked.empty());
}

TEST(SiteList, CancelStopsBeforeTheNextSite) {
  platform_testing::TempHome home;
  WriteConfig(kSites);
  std::atomic<bool> cancel{false};
  FakeWeb web;
  WebFetch fetch = [&](const std::string& url, int t) {
    cancel = true;  // the user cancels while the first site is asked
    return web.fetch()(url, t);
  };
  WebLoginOutcome out = RunWebLogin(WebLoginRequest{}, "5", 0, fetch, &cancel);
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(web.asked.size(), 1u);
}
}  // namespace
}  // namespace pelicart
