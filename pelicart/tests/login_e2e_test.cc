// The start-up side against rivezd (a child process, fresh home): every web login code through
// the real HTTP client, the login box through the download to an accepted box, and a second
// launch of the program ending while the first runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <algorithm>
#include <regex>

#include "app/single_instance.h"
#include "gui_wait.h"
#include "login_steps.h"
#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "shell/core/config.h"
#include "shell/core/curl_fetch.h"
#include "shell/core/daily_log.h"
#include "shell/core/gateway.h"
#include "shell/core/version_check.h"
#include "shell/core/site_list.h"
#include "shell/core/startup_tables.h"
#include "shell/core/user_info.h"
#include "shell/change_password_box.h"
#include "shell/login_box.h"
#include "support/child.h"
#include "support/e2e_fixture.h"
#include "support/simulator.h"

namespace {
namespace config = pelicart::config;

// Each test gets a fresh temporary home and a started rivezd, and SetUp finds the web login port
// in the simulator's log. Members are built in declaration order, so home_ exists before sim_'s
// initializer uses it.
class LoginE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    simDir_ = home_ / "sim";
    platform::MakeDirs(simDir_);
    ASSERT_TRUE(sim_.Start()) << sim_.error();
    static const std::regex web(R"(rivezd web login on [0-9.]+:([0-9]+))");
    std::smatch m;
    const std::string log = e2e::ReadText(simDir_ + "/rivezd.1.log");
    ASSERT_TRUE(std::regex_search(log, m, web)) << log;
    webPort_ = std::stoi(m[1].str());
    // This must run after webPort_ is set, because the written file embeds it; called earlier,
    // LOGIN_LOCAL would point at port 0.
    WriteConfig(15);
    // User() hands back a reference that later login calls read, and the level and source set here
    // match the TYPE and SOURCE just written.
    pelicart::UserInfo& u = pelicart::User();
    u.level = "5";
    u.source = "FENWA";
    u.serverIndex = 0;
  }
  void TearDown() override { sim_.Kill(); }

  // The quote port serves both TCPPORT1 and the gateway's CONNECT_LOCAL, and LOGIN_LOCAL names the
  // web login port. loginTimeout fills LOGIN_TIMEOUT in seconds. Any multicast lines land inside
  // [SERVER_CONNECT_L1], before [GATEWAY_CONNECT].
  void WriteConfig(int loginTimeout, const std::string& multicast = "") {
    platform::MakeDirs(config::ConfigDir());
    const std::string port = std::to_string(sim_.port());
    platform::WriteFileAtomic(config::ConfigIni(),
                              "[USER_INFO]\nTYPE=5\nSOURCE=FENWA\n[SERVER_CONNECT_L1]\nTCPHOST1=sim\nTCPADDR1=127.0.0.1\n"
                              "TCPPORT1=" + port + "\nTIMEOUTSECOND=30\nTCPLOGIN1=LOCAL\n" + multicast +
                                  "[GATEWAY_CONNECT]\nCONNECT_LOCAL=127.0.0.1;" + port +
                                  "\nLOGIN_LOCAL=http;127.0.0.1:" + std::to_string(webPort_) +
                                  "\nLOGIN_TIMEOUT=" + std::to_string(loginTimeout) + "\n");
  }
  // Presses OK in a login box of remembered or given values and waits until it closes or fails.
  void LogIn(LoginBox& box, const char* account, const char* password) {
    // Messages the box would show are dropped, so the outcome is judged only by the returned text.
    box.showMessage = [](QMessageBox::Icon, const QString&) {};
    // An empty string means the box was accepted; otherwise the failure text is printed by the
    // assertion.
    ASSERT_EQ(pelicart::testing::LogInThroughBox(box, account, password), "");
  }
  // The session's teardown calls, in the same order the end of the other tests uses.
  void Leave() {
    KovaDetachZelNotifier();
    KovaExitTrade(nullptr, 0);
    KovaSysLogout();
    KovaCleanup();
  }
  // The request carries the same level and source as the user record. The fetch callback hands the
  // URL and timeout to CurlFetch, so every case goes through the real HTTP client.
  pelicart::WebLoginOutcome WebLogin(const std::string& account, const std::string& password) {
    pelicart::WebLoginRequest r;
    r.level = "5";
    r.source = "FENWA";
    r.account = account;
    r.password = password;
    return pelicart::RunWebLogin(r, "5", 0, [](const std::string& url, int timeout) {
      return pelicart::CurlFetch(url, timeout);
    });
  }

  platform_testing::TempHome home_;
  std::string simDir_;
  e2e::Simulator sim_{home_ / "sim", {"--start", "09:29:45"}};
  int webPort_ = 0;
};

TEST_F(LoginE2e, EveryWebLoginCode) {
  struct Case {
    const char* account;
    const char* password;
    // 1 is a marker here, not a real code: the exact number of a successful login is not fixed, so
    // only its sign is checked.
    int code;  // 1: any login number above 0
  };
  // rivezd chooses its reply by account. Only "vip" expects one exact positive number, and "L1GST"
  // logs in with an empty password.
  const Case cases[] = {
      {"demo", "demo", 1},      {"vip", "vip", 880001},         {"nobody", "x", -1},  {"demo", "wrong", -2},
      {"expired", "expired", -3}, {"locked", "locked", -4},     {"newbie", "newbie", -5},
      {"nosvc", "nosvc", 0},    {"L1GST", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    pelicart::WebLoginOutcome out = WebLogin(c.account, c.password);
    if (c.code == 1)
      EXPECT_GT(out.code, 0);
    else
      EXPECT_EQ(out.code, c.code);
    // Every case, failures included, expects the site LOCAL.
    EXPECT_EQ(out.site, "LOCAL");
  }
  // A second "demo" login lets the reply's fields be checked on their own.
  pelicart::WebLoginOutcome demo = WebLogin("demo", "demo");
  EXPECT_EQ(demo.reply.name, "演示用户");
  EXPECT_EQ(demo.reply.endDate, "20301231");
  EXPECT_FALSE(demo.reply.bServerId.empty());
  // A login that does not answer within LOGIN_TIMEOUT is a connection error.
  WriteConfig(1);
  EXPECT_EQ(WebLogin("slow", "slow").code, 0);
}

TEST_F(LoginE2e, LoginBoxRunsTheDownloadToTheEnd) {
  LoginBox box("Nimbo", nullptr);
  std::vector<QString> messages;
  box.showMessage = [&](QMessageBox::Icon, const QString& text) { messages.push_back(text); };
  // With no arguments the box is filled with "demo"/"demo".
  ASSERT_EQ(pelicart::testing::LogInThroughBox(box), "");
  EXPECT_EQ(box.Progress(), 9);
  EXPECT_TRUE(pelicart::User().Connected());
  EXPECT_GT(pelicart::User().loginCode, 0);
  EXPECT_FALSE(pelicart::Tables().allCodes.empty());
  EXPECT_FALSE(pelicart::Tables().types.industry.empty());
  // The download writes stk000.dat into SysDir, and the system file's LVS equals the TCPHOST1
  // "sim" written in the config.
  std::string stk000;
  EXPECT_TRUE(platform::ReadFile(config::SysDir() + "stk000.dat", stk000));
  EXPECT_EQ(config::SystemGet("SYSTEM", "LVS"), "sim");
  EXPECT_EQ(config::SystemGet("SYSTEM", "NAME"), "演示用户");
  // The daily log names each exchange, never the password.
  std::string log;
  // Today's log is LogDir plus the date as eight digits plus ".log".
  platform::ReadFile(config::LogDir() + std::to_string(pelicart::TodayYyyymmdd()) + ".log", log);
  EXPECT_NE(log.find("|BSLOGIN|"), std::string::npos);
  EXPECT_NE(log.find("|BSCONNECT|"), std::string::npos);
  // "demo" is the password typed above, so finding it after "Pwd=" would mean the password was
  // logged.
  EXPECT_EQ(log.find("Pwd=demo"), std::string::npos);
  // The gateway on the quote port: function rights and the announcements of the day.
  pelicart::GwyReply rights = pelicart::RequestGateway("FUNCRIGHT", '0', "32", false, "");
  EXPECT_EQ(rights.status, 0);
  // Status 0 is success; ParseRights splits the reply into right codes, among which "02" must
  // appear.
  const std::vector<std::string> codes = pelicart::ParseRights(rights.data);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "02"), codes.end());
  pelicart::GwyReply news = pelicart::RequestGateway("ANCCONTENT", '0', "73", false, "");
  EXPECT_EQ(news.status, 0);
  // The reply's recordSize tells ParseAnnouncements how to cut the data, and each announcement
  // must keep a title.
  const auto announcements = pelicart::ParseAnnouncements(news.data, news.recordSize);
  ASSERT_FALSE(announcements.empty());
  for (const auto& a : announcements) EXPECT_FALSE(a.title.empty());
  // The version record served beside the web login: only a later date is outdated.
  pelicart::FetchResult record = pelicart::CurlFetch(pelicart::VersionRecordUrl("LOCAL"), 15);
  // answered only says rivezd replied; VersionOutdated then compares a local date with the
  // record's body.
  ASSERT_TRUE(record.answered);
  EXPECT_TRUE(pelicart::VersionOutdated("20000101", record.body));
  EXPECT_FALSE(pelicart::VersionOutdated("29991231", record.body));
  KovaDetachZelNotifier();
  KovaExitTrade(nullptr, 0);
  KovaSysLogout();
  KovaCleanup();
}

// A second simulator in the same directory feeds by multicast on a free group. The fixture's sim_
// is killed first so only this one serves the home.
TEST_F(LoginE2e, TheFeedByMulticastStartsWithTheWholeMarket) {
  const e2e::Group group = e2e::FreeGroup();
  e2e::Simulator sim(home_ / "sim", {"--start", "09:29:45", "--multicast", group.address + ":" + std::to_string(group.port)});
  sim_.Kill();
  ASSERT_TRUE(sim.Start()) << sim.error();
  static const std::regex web(R"(rivezd web login on [0-9.]+:([0-9]+))");
  std::smatch m;
  // The web port is parsed again for the new simulator, because the fixture's one is gone.
  const std::string log = e2e::ReadText(home_ / "sim/rivezd.1.log");
  ASSERT_TRUE(std::regex_search(log, m, web)) << log;
  webPort_ = std::stoi(m[1].str());
  // This file replaces the fixture's config: TCPORUDP=1 with UDPADDR and UDPPORT selects the
  // group. It has no USER_INFO, CONNECT_LOCAL or LOGIN_TIMEOUT lines.
  platform::WriteFileAtomic(config::ConfigIni(),
                            "[SERVER_CONNECT_L1]\nTCPHOST1=sim\nTCPADDR1=127.0.0.1\nTCPPORT1=" + std::to_string(sim.port()) +
                                "\nTCPLOGIN1=LOCAL\nTCPORUDP=1\nUDPADDR=" + group.address + "\nUDPPORT=" +
                                std::to_string(group.port) + "\n[GATEWAY_CONNECT]\nLOGIN_LOCAL=http;127.0.0.1:" +
                                std::to_string(webPort_) + "\n");
  LoginBox box("Nimbo", nullptr);
  LogIn(box, "demo", "demo");
  EXPECT_TRUE(pelicart::User().Connected());
  // More than 100 codes means the market list arrived over the feed, not just a few records.
  EXPECT_GT(pelicart::Tables().allCodes.size(), 100u);
  Leave();
}

TEST_F(LoginE2e, FirstLoginPasswordChangeThroughTheGateway) {
  // The remembered account and password let the box log in without typing; "newbie" gets code -5,
  // which still counts as a success.
  config::SetRememberFlag("5", "FENWA", true);
  config::SetRemembered("5", "FENWA", "newbie", "newbie");
  {
    LoginBox box("Nimbo", nullptr);
    box.showMessage = [](QMessageBox::Icon, const QString&) {};
    box.show();
    for (QPushButton* b : box.findChildren<QPushButton*>())
      if (b->isDefault()) b->click();
    // The default button is pressed with whatever the box shows. After 120 s the wait fails and
    // prints the box's status text.
    ASSERT_TRUE(PumpUntil([&] { return box.result() == QDialog::Accepted; }, 120000)) << box.StatusText().toStdString();
  }
  ASSERT_EQ(pelicart::User().loginCode, -5);
  struct Case {
    const char* old;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"wrong", 1, "密码修改失败，请检查原密码！"},
      {"newbie", 0, "密码修改成功，请用新密码重新登录！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old);
    ChangePasswordBox change("Nimbo", true);
    std::vector<QString> messages;
    change.showMessage = [&](QMessageBox::Icon, const QString& text) { messages.push_back(text); };
    // finishedRequest's first argument is the status compared below, where 1 is failure and 0 is
    // success.
    QSignalSpy done(&change, &ChangePasswordBox::finishedRequest);
    // The new password is typed twice, and the verify field gets the box's own VerifyCode(), so
    // only the old password decides the outcome.
    change.SetFields(c.old, "fresh1", "fresh1", change.VerifyCode());
    change.Submit();
    ASSERT_TRUE(PumpUntil([&] { return done.count() == 1; }, 60000));
    EXPECT_EQ(done[0][0].toInt(), c.status);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
  }
  // After the successful change both the user record and the remembered password hold the new one.
  EXPECT_EQ(pelicart::User().password, "fresh1");
  std::string remembered;
  config::RememberedPassword("5", "FENWA", remembered);
  EXPECT_EQ(remembered, "fresh1");  // the next login with the remembered password goes through
  // With the new password, "newbie" no longer gets -5 but a positive login number.
  EXPECT_GT(WebLogin("newbie", "fresh1").code, 0);
  std::string log;
  platform::ReadFile(config::LogDir() + std::to_string(pelicart::TodayYyyymmdd()) + ".log", log);
  EXPECT_NE(log.find("|PWDMOD|"), std::string::npos);
  // The new password must not appear anywhere in the log, while the PWDMOD exchange must.
  EXPECT_EQ(log.find("fresh1"), std::string::npos);
  KovaDetachZelNotifier();
  KovaExitTrade(nullptr, 0);
  KovaSysLogout();
  KovaCleanup();
}

TEST_F(LoginE2e, ASecondLaunchEndsWhileTheFirstRuns) {
  const std::string out = home_ / "first.log";
  // Both launches get the same PELICART_HOME, so they work out the same instance key; the
  // offscreen platform needs no display.
  const std::vector<std::string> env = {"PELICART_HOME=" + home_.path(), "QT_QPA_PLATFORM=offscreen",
                                        "ASAN_OPTIONS=detect_leaks=0"};
  pid_t first = e2e::Spawn(PELICART_PROGRAM, {}, out, "", env);
  ASSERT_GT(first, 0);
  // The first one holds the instance of its home while it shows its login box.
  const QString key = SingleInstance::KeyFor(QString::fromStdString(home_.path()));
  ASSERT_TRUE(platform_testing::WaitFor(
      [&] {
        QLocalSocket probe;
        probe.connectToServer(key);
        return probe.waitForConnected(100);
      },
      std::chrono::seconds(60)))
      << e2e::ReadText(out);
  pid_t second = e2e::Spawn(PELICART_PROGRAM, {}, home_ / "second.log", "", env);
  ASSERT_GT(second, 0);
  // WaitExit gives -1 when the process has not ended in time, and such a process is then killed
  // and reaped so it does not outlive the test.
  const int status = e2e::WaitExit(second, 60000);
  if (status == -1) e2e::KillAndReap(second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // A zero wait returns -1 at once while the first process still runs.
  EXPECT_EQ(e2e::WaitExit(first, 0), -1);  // the first still runs
  e2e::KillAndReap(first);
}
}  // namespace
