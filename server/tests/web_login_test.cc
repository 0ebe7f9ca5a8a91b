// The web login over HTTP against the shipped accounts: every login code, the reply's fields,
// the credentials it hands to the quote port, the login notice that expels an earlier feed of
// the same account, the version record and a login that answers too late.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>

#include "platform/profile.h"
#include "rivez/login_notice.h"
#include "rivez/services.h"
#include "rivezd/server.h"
#include "rivezd/universe.h"
#include "rivezd/web_login.h"
#include "test_client.h"
#include "test_market.h"

using namespace rivezd;
using namespace rivezd_test;

namespace {

struct WebServerFixture {
  WebServerFixture() : market(43, 30) {
    accounts.Parse(ShippedAccounts());
    ServerOptions o;
    o.port = 0;
    o.httpPort = 0;
    o.start = 9 * 3600 + 30 * 60;
    o.speed = 20;
    o.versionRecord = std::string(ShippedVersionRecord());
    o.warmUp = true;  // the screening's background generation runs beside everything and stops with the server
    server = std::make_unique<Server>(*market.market, accounts, o);
    std::string error;
    EXPECT_TRUE(server->Start(error)) << error;
  }
  ~WebServerFixture() { server->Stop(); }

  std::optional<std::string> Get(const std::string& path, int readTimeoutSeconds = 20) {
    httplib::Client client("127.0.0.1", server->httpPort());
    client.set_read_timeout(readTimeoutSeconds, 0);
    auto result = client.Get(path.c_str());
    if (!result || result->status != 200) return std::nullopt;
    return result->body;
  }
  // The page as the client asks for it.
  std::optional<std::string> Login(const std::string& user, const std::string& password,
                                   const std::string& page = "GetLoginInfo", int readTimeoutSeconds = 20) {
    return Get("/kavweb/" + page + "?LoginType=A&IDNo=FENWA-" + user + "&Pwd=" + password + "&AppType=5",
               readTimeoutSeconds);
  }

  TestMarket market;
  Accounts accounts;
  std::unique_ptr<Server> server;
};

// key=value pairs joined by '&', keys in upper case (as the client compares them).
std::map<std::string, std::string> Pairs(std::string page) {
  std::map<std::string, std::string> out;
  if (page.size() >= 2 && page.compare(page.size() - 2, 2, "\r\n") == 0) page.resize(page.size() - 2);
  size_t at = 0;
  while (at <= page.size()) {
    size_t end = page.find('&', at);
    if (end == std::string::npos) end = page.size();
    const std::string pair = page.substr(at, end - at);
    const size_t eq = pair.find('=');
    std::string key = pair.substr(0, eq);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out[key] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    at = end + 1;
  }
  return out;
}

int CodeOf(const std::map<std::string, std::string>& pairs) {
  auto it = pairs.find("CODE");
  return it == pairs.end() ? -999 : std::stoi(it->second);
}

constexpr int kAnyPositive = 1000000;

TEST(WebLogin, EveryCodeOfTheShippedAccounts) {
  WebServerFixture f;
  ASSERT_NE(f.server->httpPort(), 0);
  struct Case {
    const char* page;
    const char* user;
    const char* password;
    int code;
  } cases[] = {
      {"GetLoginInfo", "demo", "demo", kAnyPositive},
      {"GetLevel1LoginInfo", "demo", "demo", kAnyPositive},
      {"GetLoginInfo", "vip", "vip", 880001},
      {"GetLoginInfo", "nobody", "demo", -1},
      {"GetLoginInfo", "", "", -1},
      {"GetLoginInfo", "demo", "wrong", -2},
      {"GetLoginInfo", "demo", "", -2},
      {"GetLoginInfo", "expired", "expired", -3},
      {"GetLoginInfo", "locked", "locked", -4},
      {"GetLevel1LoginInfo", "newbie", "newbie", -5},
      {"GetLoginInfo", "nosvc", "nosvc", 0},
      {"GetLevel1LoginInfo", "L1GST", "", kAnyPositive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.user + "/" + c.password);
    auto page = f.Login(c.user, c.password, c.page);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->rfind("Code=", 0), 0u);
    EXPECT_LE(page->size(), kMaxWebLoginReply);
    ASSERT_GE(page->size(), 2u);
    EXPECT_EQ(page->substr(page->size() - 2), "\r\n");
    const auto pairs = Pairs(*page);
    const int code = CodeOf(pairs);
    if (c.code == kAnyPositive)
      EXPECT_GT(code, 0);
    else
      EXPECT_EQ(code, c.code);
    const bool goesOn = code > 0 || code == -5;
    for (const char* key : {"NAME", "ENDDATE", "GRADE", "BSVRID", "BSVRPWD", "EXCHANGE", "NEWS", "SRC", "PCLASS"})
      EXPECT_EQ(pairs.count(key), goesOn ? 1u : 0u) << key;
    if (goesOn) {
      EXPECT_EQ(pairs.at("SRC"), "FENWA");
      EXPECT_FALSE(pairs.at("BSVRPWD").empty());
    }
  }
  const auto demo = Pairs(*f.Login("demo", "demo"));
  EXPECT_EQ(demo.at("NAME"), "演示用户");
  EXPECT_EQ(demo.at("ENDDATE"), "20301231");
  EXPECT_EQ(demo.at("GRADE"), "3");
  EXPECT_EQ(demo.at("BSVRID"), "demo");
  // A guest (its name in any letter case) goes on as the name it sent with the code as six digits.
  const auto guest = Pairs(*f.Login("l1gst", "anything"));
  char expected[32];
  std::snprintf(expected, sizeof expected, "l1gst%06d", CodeOf(guest));
  EXPECT_EQ(guest.at("BSVRID"), expected);
}

TEST(WebLogin, HandsItsClientTheCredentialsOfTheQuotePort) {
  WebServerFixture f;
  Client before;
  ASSERT_TRUE(before.Connect(f.server->port()));
  // The client enters the feed with its account and the source text, not the password.
  auto refused = before.Ask(rivez::kActionLog, {}, 0, "demo", "FENWA");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, kWrongPassword);

  for (const char* user : {"demo", "L1GST"}) {
    SCOPED_TRACE(user);
    const auto pairs = Pairs(*f.Login(user, user == std::string("demo") ? "demo" : ""));
    const std::string id = pairs.at("BSVRID"), password = pairs.at("BSVRPWD");
    Client c;
    ASSERT_TRUE(c.Connect(f.server->port()));
    auto authen = c.Ask(rivez::kAuthen, {}, 0, id.c_str(), password.c_str());
    ASSERT_TRUE(authen);
    EXPECT_EQ(authen->status, 0u);
    auto feed = c.EnterFeed({"600000K"}, id.c_str(), "FENWA");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->status, 0u);
  }
}

// Reads the feed until a long text with the login notice's code has been assembled (the
// resolver's rules: 'F' byte 18 '0' starts, 'f' appends 18 bytes from byte 18, 'F' '9' ends).
std::optional<rivez::LoginNotice> ReadLoginNotice(Client& c) {
  std::vector<uint8_t> text;
  size_t length = 0;
  bool started = false;
  uint8_t packet[rivez::kRtPacketSize];
  for (int i = 0; i < 200000 && c.Packet(packet); ++i) {
    if (packet[4] != rivez::kRtKindFrame) continue;
    const uint8_t* f = packet + 8;
    if (f[0] == 'F' && f[18] == '0') {
      started = std::memcmp(f + 1, rivez::login_notice::kCode, 6) == 0;
      length = rivez::Load16(f + 19);
      text.clear();
    } else if (f[0] == 'f' && started) {
      text.insert(text.end(), f + 18, f + 18 + std::min<size_t>(18, length - text.size()));
    } else if (f[0] == 'F' && f[18] == '9' && started) {
      rivez::LoginNotice notice;
      if (text.size() != length || !rivez::DecodeLoginNoticeText(text.data(), text.size(), notice)) return std::nullopt;
      return notice;
    }
  }
  return std::nullopt;
}

TEST(WebLogin, ASecondLoginOfTheAccountSendsTheLoginNoticeToTheEarlierFeed) {
  WebServerFixture f;
  ASSERT_GT(CodeOf(Pairs(*f.Login("demo", "demo"))), 0);
  Client earlier;
  ASSERT_TRUE(earlier.Connect(f.server->port()));
  auto quotes = earlier.EnterFeed({"600000K"}, "demo", "FENWA");
  ASSERT_TRUE(quotes);
  ASSERT_EQ(quotes->status, 0u);

  const int second = CodeOf(Pairs(*f.Login("demo", "demo", "GetLevel1LoginInfo")));
  ASSERT_GT(second, 0);
  auto notice = ReadLoginNotice(earlier);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->number, second);
  EXPECT_EQ(notice->loginType, 'A');
  EXPECT_EQ(notice->source, "FENWA");
  EXPECT_EQ(notice->account, "demo");
  EXPECT_EQ(notice->level, '5');
}

TEST(WebLogin, TheServerPasswordOutlivesARestartWithTheSameAccounts) {
  const std::string file = "[accounts]\ndemo=demo\n";
  Accounts before;
  before.Parse(file);
  WebLogin login(before);
  const WebLoginAnswer answer = login.Answer([](std::string_view key) -> std::string {
    if (key == "IDNo") return "FENWA-demo";
    if (key == "Pwd") return "demo";
    return key == "AppType" ? "5" : "A";
  });
  ASSERT_GT(answer.code, 0);
  const auto pairs = Pairs(answer.page);
  const std::string ticket = pairs.at("BSVRPWD");

  Accounts restarted;  // a new run: nothing admitted yet
  restarted.Parse(file);
  EXPECT_EQ(restarted.Verify("demo", "FENWA"), Accounts::Check::kWrongPassword);
  EXPECT_EQ(restarted.Verify("demo", ticket), Accounts::Check::kOk);
  EXPECT_EQ(restarted.Verify("demo", "FENWA"), Accounts::Check::kOk);  // entering the feed again

  std::string forged = ticket;
  forged.back() = forged.back() == '0' ? '1' : '0';
  Accounts other;
  other.Parse(file);
  EXPECT_EQ(other.Verify("demo", forged), Accounts::Check::kWrongPassword);
  Accounts otherFile;  // another accounts file keys its tickets differently
  otherFile.Parse(file + "vip=vip\n");
  EXPECT_EQ(otherFile.Verify("demo", ticket), Accounts::Check::kWrongPassword);

  // Every ticket fits the 12-byte text fields of a request header, a first login's (-5) too.
  for (int number : {1, 999999, -5}) EXPECT_LT(before.Ticket("demo", number).size(), 12u) << number;
  EXPECT_EQ(restarted.Verify("demo", restarted.Ticket("demo", -5)), Accounts::Check::kOk);
}

TEST(WebLogin, FirstLoginAccountIsRegisteredOnceItsPasswordChanged) {
  Accounts accounts;
  accounts.Parse("[accounts]\nnewbie=old\n[account newbie]\ncode=-5\nname=" + std::string(200, 'x') + "&Code=1\n");
  WebLogin login(accounts);
  auto ask = [&login](const char* password) {
    return login.Answer([password](std::string_view key) -> std::string {
      if (key == "IDNo") return "FENWA-newbie";
      if (key == "Pwd") return password;
      return key == "AppType" ? "1" : "A";
    });
  };
  const WebLoginAnswer first = ask("old");
  EXPECT_EQ(first.code, -5);
  // A configured value never adds a pair of its own nor passes the page's limit.
  EXPECT_EQ(first.page.find("&Code="), std::string::npos);
  EXPECT_LE(first.page.size(), kMaxWebLoginReply);
  ASSERT_EQ(accounts.ChangePassword("newbie", "old", "new"), Accounts::Check::kOk);
  EXPECT_EQ(ask("old").code, -2);
  EXPECT_GT(ask("new").code, 0);
}

TEST(WebLogin, ServesTheVersionRecordAndASlowLoginTimesOut) {
  WebServerFixture f;
  auto record = f.Get("/kavweb/version.inf");
  ASSERT_TRUE(record);
  platform::CIniFile ini;
  ini.Parse(*record);
  std::string version, date;
  EXPECT_TRUE(ini.Get("update", "version", version) && !version.empty());
  EXPECT_TRUE(ini.Get("update", "date", date) && date.size() == 8);
  // The slow account answers long after a client's time-out; stopping the server does not wait for it.
  EXPECT_FALSE(f.Login("slow", "slow", "GetLoginInfo", 1));
}

}  // namespace
