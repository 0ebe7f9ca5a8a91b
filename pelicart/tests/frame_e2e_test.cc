// The main frame against rivezd (a child process, fresh home): a full start-up through the login
// box to a main window whose status bar follows the feed; the feed lost when the simulator stops
// and entered again once it is back on the same port; expulsion by a second login of the account.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <regex>

#include "feedlink/notify_queue.h"
#include "frame_fixture.h"
#include "gui_wait.h"
#include "login_steps.h"
#include "kova/kova.h"
#include "platform/home.h"
#include "shell/core/config.h"
#include "shell/core/curl_fetch.h"
#include "shell/core/site_list.h"
#include "shell/core/user_info.h"
#include "shell/frame_status.h"
#include "shell/login_box.h"
#include "shell/reconnect_bar.h"
#include "support/child.h"
#include "support/simulator.h"

namespace {
namespace config = pelicart::config;
using pelicart::testing::ScriptedFrame;

class FrameE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MakeDirs(home_.dir() + "/sim");
    ASSERT_TRUE(sim_.Start()) << sim_.error();
    ASSERT_TRUE(pelicart::testing::UseSimulator(sim_));
    feedlink::NotifyQueue::Install(&queue_);
  }
  void TearDown() override {
    // The exit order of the application.
    pelicart::testing::EndSession(sim_);
  }

  // The login box with demo/demo through the web login and the download.
  void LogIn() {
    LoginBox box("Nimbo", &feedlink::NotifyQueue::Notifier);
    box.showMessage = [](QMessageBox::Icon, const QString&) {};
    ASSERT_EQ(pelicart::testing::LogInThroughBox(box), "");
  }

  pelicart::WebLoginOutcome WebLogin() {
    pelicart::WebLoginRequest r;
    r.level = "5";
    r.source = "FENWA";
    r.account = "demo";
    r.password = "demo";
    return pelicart::RunWebLogin(r, "5", 0, [](const std::string& url, int timeout) {
      return pelicart::CurlFetch(url, timeout);
    });
  }

  // Records arrive (the status bar's last arrival moves past `after`).
  bool FeedFlowsAfter(ScriptedFrame& frame, const QDateTime& after) {
    return PumpUntil([&] { return frame.status()->lastArrival() > after && frame.status()->connected(); }, 60000);
  }

  pelicart::testing::TempHome home_;
  e2e::Simulator sim_{home_.dir() + "/sim", {"--start", "09:29:45"}};
  feedlink::NotifyQueue queue_;
};

TEST_F(FrameE2e, StatusFollowsTheFeedThroughALossAndAnExpulsion) {
  LogIn();
  ScriptedFrame frame(&queue_);
  frame.show();
  frame.RestoreLastLayout();
  ASSERT_TRUE(PumpUntil([&] { return frame.session() != nullptr; }, 30000));
  ASSERT_TRUE(FeedFlowsAfter(frame, QDateTime()));
  ASSERT_TRUE(PumpUntil([&] { return frame.status()->rate() > 0; }, 10000));
  EXPECT_TRUE(frame.status()->serverText().contains(QString::number(sim_.port())));

  // The simulator stops: the feed is lost, the user agrees to reconnect, attempts fail once a
  // second until the simulator is back on the same port.
  frame.answers = {QMessageBox::Yes};
  sim_.Kill();
  // (The session's keep-alive may notice first; then the lost feed widens that recovery.)
  ASSERT_TRUE(PumpUntil([&] { return !frame.status()->connected() && frame.asked.size() == 1; }, 60000))
      << frame.status()->connected() << " " << frame.asked.size();
  ASSERT_TRUE(PumpUntil([&] { return frame.reconnectBar()->isVisible(); }, 10000));
  ASSERT_TRUE(PumpUntil([&] { return frame.reconnectBar()->text().contains("1"); }, 30000));
  ASSERT_TRUE(sim_.Restart()) << sim_.error();
  ASSERT_TRUE(pelicart::testing::UseSimulator(sim_));
  // The restarted simulator has forgotten whom its web login admitted; a web login admits the
  // account again (no feed of it is connected yet, so it expels nobody).
  ASSERT_GT(WebLogin().code, 0);
  const QDateTime restarted = QDateTime::currentDateTime();
  // The bar goes once the keeper's end has reached the GUI thread.
  ASSERT_TRUE(PumpUntil([&] { return !frame.keeper().Busy() && !frame.reconnectBar()->isVisible(); }, 60000))
      << frame.reconnectBar()->text().toStdString();
  ASSERT_TRUE(FeedFlowsAfter(frame, restarted));
  EXPECT_NE(frame.session(), nullptr);

  // The same account logs in elsewhere: this client is expelled and offered a new login.
  QSignalSpy relogin(&frame, &pelicart::CMainFrame::relogin);
  frame.answers = {QMessageBox::Yes};
  const pelicart::WebLoginOutcome other = WebLogin();
  ASSERT_GT(other.code, 0);
  ASSERT_TRUE(PumpUntil([&] { return relogin.count() == 1; }, 30000));
  EXPECT_EQ(relogin.at(0).at(0).toInt(), int(pelicart::kExpelled));
  EXPECT_FALSE(pelicart::User().Connected());
  EXPECT_EQ(frame.session(), nullptr);
  ASSERT_EQ(frame.asked.size(), 2u);  // one question for the loss, one for the expulsion

  // Logging in again (the new login's code) enters the feed again.
  pelicart::User().loginCode = other.code;
  pelicart::User().bServerId = other.reply.bServerId;
  pelicart::User().bServerPassword = other.reply.bServerPassword;
  const QDateTime back = QDateTime::currentDateTime();
  frame.ReconnectAfterLogin();
  ASSERT_TRUE(PumpUntil([&] { return !frame.keeper().Busy() && !frame.reconnectBar()->isVisible(); }, 60000));
  ASSERT_TRUE(FeedFlowsAfter(frame, back));
  EXPECT_NE(frame.session(), nullptr);

  frame.answers = {QMessageBox::Ok, QMessageBox::No};
  frame.close();
  if (CWendSock* s = frame.keeper().TakeSession()) KovaCloseSession(s);
}

}  // namespace
