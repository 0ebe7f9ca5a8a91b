/*
 * Drives the login dialog against a loopback HTTP server that answers every web login with a body
 * the test chooses. Each fixture starts with a Config.ini whose quote server is port 1, where
 * nothing listens, and whose LOGIN_LOCAL names the fake server. A web login that succeeds
 * therefore moves on to a download that fails, and the test can check both steps. Messages go to a
 * list instead of modal boxes. The tests cover focus and remembered values, the form check, each
 * failing code, a successful login and a guest login.
 */
#include "shell/login_box.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <atomic>
#include <thread>

#include "gui_wait.h"
#include "platform/home.h"
#include "platform/registry.h"
#include "platform_testing/temp_home.h"
#include "shell/core/config.h"
#include "shell/core/user_info.h"

namespace {
namespace config = pelicart::config;

// A web login service on loopback that answers every login with the body the test sets.
class FakeWebLogin {
 public:
  FakeWebLogin() {
    // One handler serves both login paths and records IDNo, which the tests see as source, dash,
    // account, e.g. "FENWA-ann".
    server_.Get(R"(/kavweb/(GetLoginInfo|GetLevel1LoginInfo))", [this](const httplib::Request& r, httplib::Response& out) {
      lastAccount_ = r.get_param_value("IDNo");
      out.set_content(body_, "text/plain");
    });
    // Binding to any free loopback port first gives a port that SetUp can write into the ini.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The server listens on its own thread; WaitFor keeps the first login from arriving before it
    // runs.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    platform_testing::WaitFor([this] { return server_.is_running(); });
  }
  ~FakeWebLogin() {
    // stop makes listen_after_bind return; without it the join would never finish.
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  void answer(std::string body) { body_ = std::move(body); }
  std::string lastAccount() const { return lastAccount_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::string body_;
  std::string lastAccount_;
};

class LoginBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The quote server's port has nobody listening: a successful web login fails in the download.
    platform::MakeDirs(config::ConfigDir());
    // TIMEOUTSECOND=2 keeps the failing connection to port 1 short.
    platform::WriteFileAtomic(config::ConfigIni(),
                              "[USER_INFO]\nTYPE=5\n[SERVER_CONNECT_L1]\nTCPHOST1=本机\nTCPADDR1=127.0.0.1\nTCPPORT1=1\n"
                              "TIMEOUTSECOND=2\nTCPLOGIN1=LOCAL\n[GATEWAY_CONNECT]\nLOGIN_LOCAL=http;127.0.0.1:" +
                                  std::to_string(web_.port()) + "\nLOGIN_TIMEOUT=5\n");
    // Level and source match the ini and are the keys that the remembered values are stored under,
    // "5" and "FENWA".
    pelicart::UserInfo& u = pelicart::User();
    u.level = "5";
    u.source = "FENWA";
    u.serverIndex = 0;
  }
  std::unique_ptr<LoginBox> Open() {
    auto box = std::make_unique<LoginBox>("Nimbo", nullptr);
    // Collects message texts so that no dialog blocks the test.
    box->showMessage = [this](QMessageBox::Icon, const QString& text) { messages_.push_back(text); };
    box->show();
    return box;
  }
  // Index 0 is the account field and index 1 the password field, in focus-chain order.
  static QLineEdit* Field(LoginBox& box, int i) { return box.findChildren<QLineEdit*>()[i]; }
  // Clicking the default button is the same as pressing Enter.
  static void PressOk(LoginBox& box) {
    for (QPushButton* b : box.findChildren<QPushButton*>())
      if (b->isDefault()) b->click();
  }

  // Members are destroyed in reverse order, so the web server stops before the temporary home
  // goes.
  platform_testing::TempHome home_;
  FakeWebLogin web_;
  std::vector<QString> messages_;
};

TEST_F(LoginBoxTest, FocusAndRememberedValues) {
  {
    auto box = Open();
    EXPECT_EQ(box->focusWidget(), Field(*box, 0));  // nothing remembered: the account
    EXPECT_EQ(Field(*box, 0)->nextInFocusChain(), Field(*box, 1));  // Tab: account, then password
  }
  config::SetRememberFlag("5", "FENWA", true);
  config::SetRemembered("5", "FENWA", "ann", "pw");
  auto box = Open();
  EXPECT_EQ(Field(*box, 0)->text(), "ann");
  EXPECT_EQ(Field(*box, 1)->text(), "pw");
  EXPECT_TRUE(box->findChild<QCheckBox*>()->isChecked());
  // With both values remembered, focus moves on to the password.
  EXPECT_EQ(box->focusWidget(), Field(*box, 1));
  EXPECT_EQ(Field(*box, 0)->maxLength(), 32);
  EXPECT_EQ(Field(*box, 1)->maxLength(), 20);
}

TEST_F(LoginBoxTest, InvalidFormNeverReachesTheService) {
  auto box = Open();
  Field(*box, 0)->setText("ann");
  PressOk(*box);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "请输入密码！");
  EXPECT_FALSE(box->Busy());
  EXPECT_EQ(box->focusWidget(), Field(*box, 1));
  // The account check stops the login before any request, so the server never records an account.
  EXPECT_TRUE(web_.lastAccount().empty());
}

TEST_F(LoginBoxTest, EveryFailingCodeKeepsTheBoxOpen) {
  struct Case {
    const char* body;
    const char* message;
    bool accountCleared, passwordCleared;
  };
  // Each body maps to a message and to which fields are emptied, both in the box and in the
  // remembered values: -1 clears both, -2 and -4 only the password, -3 neither; "Code=0" and a
  // body with no code both count as a connection failure.
  const Case cases[] = {
      {"Code=-1", "账号不存在，请重新输入！", true, true},
      {"Code=-2", "密码错误，请重新输入！", false, true},
      {"Code=-3", "账号已过期，请与客服联系！", false, false},
      {"Code=-4", "密码错误次数过多，请稍后再试！", false, true},
      {"Code=0", "无法连接登录服务器，请检查网络后重试！", false, false},
      {"<html>oops</html>", "无法连接登录服务器，请检查网络后重试！", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    messages_.clear();
    web_.answer(c.body);
    // Remembered values are set again for each case, because an earlier case may have cleared
    // them.
    config::SetRememberFlag("5", "FENWA", true);
    config::SetRemembered("5", "FENWA", "ann", "pw");
    auto box = Open();
    QSignalSpy done(box.get(), &LoginBox::webLoginDone);
    PressOk(*box);
    ASSERT_TRUE(PumpUntil([&] { return done.count() == 1; }));
    EXPECT_EQ(web_.lastAccount(), "FENWA-ann");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], c.message);
    EXPECT_EQ(Field(*box, 0)->text().isEmpty(), c.accountCleared);
    EXPECT_EQ(Field(*box, 1)->text().isEmpty(), c.passwordCleared);
    std::string account, password;
    config::RememberedAccount("5", "FENWA", account);
    config::RememberedPassword("5", "FENWA", password);
    EXPECT_EQ(account.empty(), c.accountCleared);
    EXPECT_EQ(password.empty(), c.passwordCleared);
    EXPECT_FALSE(box->Busy());
    EXPECT_TRUE(box->isVisible());
  }
}

TEST_F(LoginBoxTest, SuccessRecordsTheUserAndADownloadFailureIsShownInTheBox) {
  web_.answer("Code=17&Name=安&EndDate=20301231&BSvrID=sid&BSvrPwd=spw&Grade=3&PClass=1\r\n");
  auto box = Open();
  Field(*box, 0)->setText("ann");
  Field(*box, 1)->setText("pw");
  QSignalSpy failed(box.get(), &LoginBox::downloadFailed);
  PressOk(*box);
  // The wait allows 30000 ms, since the download runs against a port with no listener under a
  // 2-second timeout.
  ASSERT_TRUE(PumpUntil([&] { return failed.count() == 1; }, 30000));
  EXPECT_EQ(failed[0][0].toString(), "连接行情服务器失败：BServerLogin");
  EXPECT_EQ(box->StatusText(), "连接行情服务器失败：BServerLogin");
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->Busy());
  const pelicart::UserInfo& u = pelicart::User();
  EXPECT_EQ(u.loginCode, 17);
  EXPECT_EQ(u.account, "ann");
  EXPECT_EQ(u.accountType, 1);
  EXPECT_EQ(u.bServerId, "sid");
  EXPECT_EQ(config::SystemGet("SYSTEM", "NAME"), "安");
  EXPECT_EQ(config::SystemGet("SYSTEM", "ENDDATE"), "20301231");
  EXPECT_EQ(config::SystemGet("SYSTEM", "LOGIN"), "LOCAL");
  // The only message is the welcome box, which shows the end date.
  ASSERT_EQ(messages_.size(), 1u);  // the welcome box with the end date
  EXPECT_TRUE(messages_[0].contains("20301231"));
}

TEST_F(LoginBoxTest, GuestLoginSendsNoPasswordAndGetsANumberedAccount) {
  web_.answer("Code=42");
  config::SetRememberFlag("5", "FENWA", true);
  config::SetRemembered("5", "FENWA", "ann", "pw");
  auto box = Open();
  Field(*box, 0)->setText("l1gst");
  QSignalSpy done(box.get(), &LoginBox::webLoginDone);
  PressOk(*box);
  ASSERT_TRUE(PumpUntil([&] { return done.count() == 1; }));
  EXPECT_EQ(web_.lastAccount(), "FENWA-L1GST");
  // A guest account is upper-cased with no password sent, and the reply code 42 becomes the
  // six-digit suffix "000042".
  EXPECT_EQ(pelicart::User().account, "L1GST000042");
  EXPECT_EQ(pelicart::User().accountType, 2);
  EXPECT_TRUE(messages_.empty());  // no welcome box for a guest
  std::string account;
  config::RememberedAccount("5", "FENWA", account);
  // A guest login clears the remembered account even though one was stored.
  EXPECT_TRUE(account.empty());
  QSignalSpy failed(box.get(), &LoginBox::downloadFailed);
  // A guest login also goes on to the download, which fails here like any other.
  ASSERT_TRUE(PumpUntil([&] { return failed.count() == 1; }, 30000));
}
}  // namespace
