// The main frame as the hub of real-time traffic, without a server: records pushed into the
// notification queue, session reports, connection breaks with their questions, the reconnect bar.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <cstring>

#include "frame_fixture.h"
#include "shell/child_frame.h"
#include "shell/core/user_info.h"
#include "shell/frame_status.h"
#include "shell/kav_splitter_wnd.h"
#include "shell/reconnect_bar.h"
#include "shell/unit_factory.h"
#include "wend/report.h"
#include "zel/frames.h"

namespace pelicart {
namespace {

using testing::RecordingView;
using testing::ScriptedFrame;
using testing::TempHome;
using testing::WaitFor;

constexpr int kRecordingKind = 77000;

void Push(feedlink::NotifyQueue& queue, uint16_t code, intptr_t param = 0) {
  tagZELNOTIFYMSG m{};
  m.wMsgCode = code;
  m.lParam = param;
  queue.Push(m);
}

// A frame showing two recording views side by side.
struct Fixture {
  TempHome home;
  feedlink::NotifyQueue queue;
  ScriptedFrame frame{&queue, false};
  RecordingView* left = nullptr;
  RecordingView* right = nullptr;

  Fixture() {
    RegisterUnit(kRecordingKind, [](QWidget* parent) { return new RecordingView(kRecordingKind, parent); });
    User().SetConnected(false, "");
    frame.resize(1000, 700);
    frame.show();
    frame.ShowLayout(1);
    CChildFrame* child = frame.activeChild();
    frame.WorkspaceCommand(kRecordingKind, child->activePane());
    frame.WorkspaceCommand(kVertSplit, child->activePane());
    auto views = child->Views();
    left = static_cast<RecordingView*>(views.at(0));
    right = static_cast<RecordingView*>(views.at(1));
    left->events.clear();
    right->events.clear();
  }
  ~Fixture() {
    frame.answers = {QMessageBox::Ok, QMessageBox::No};
    frame.close();
  }
};

TEST(MainFrame, RecordsReachEveryViewInOrderAndTheStatusBarFollows) {
  Fixture f;
  for (uint16_t code : {264, 265, 1, 266}) Push(f.queue, code, 5);
  ASSERT_TRUE(WaitFor([&] { return !f.right->events.empty() && f.right->events.back() == "drained"; }));
  const std::vector<std::string> expected{"n264", "n265", "n1", "n266", "drained"};
  EXPECT_EQ(f.left->events, expected);
  EXPECT_EQ(f.right->events, expected);
  // Code 1: connected.
  EXPECT_TRUE(User().Connected());
  EXPECT_TRUE(f.frame.status()->connected());
  EXPECT_TRUE(f.frame.status()->lastArrival().isValid());
  f.frame.status()->Tick();
  EXPECT_EQ(f.frame.status()->rate(), 4);
  f.frame.status()->Tick();
  EXPECT_EQ(f.frame.status()->rate(), 0);
}

TEST(MainFrame, ViewCommandsAndRecentStocks) {
  Fixture f;
  emit f.left->viewCommand(kViewShowStock, QString("600000K"));
  EXPECT_TRUE(f.left->events.empty());  // not back to the sender
  ASSERT_EQ(f.right->events.size(), 1u);
  EXPECT_EQ(f.right->events[0], "cmd2:600000K");
  f.frame.ShowStock("000001K");
  EXPECT_EQ(f.left->events.back(), "cmd2:000001K");
  EXPECT_EQ(f.frame.recentStocks().codes(), (std::vector<std::string>{"000001K", "600000K"}));
}

TEST(MainFrame, SessionReportIsForwardedAndABrokenSessionAsks) {
  Fixture f;
  auto* report = new tagREPORTMSG;
  report->code = 0x30001;
  report->received = 104;  // the error number: the connection broke
  f.frame.answers = {QMessageBox::No};  // do not reconnect: the program ends without more questions
  f.frame.HandleReport(report);         // freed by the frame (ASan checks)
  EXPECT_EQ(f.left->events, std::vector<std::string>{"report"});
  ASSERT_TRUE(WaitFor([&] { return !f.frame.isVisible(); }));
  ASSERT_EQ(f.frame.asked.size(), 1u);
  EXPECT_FALSE(User().Connected());
}

TEST(MainFrame, LostFeedReconnectsUntilCancelled) {
  Fixture f;
  f.frame.answers = {QMessageBox::Yes};
  Push(f.queue, 3);
  // No server listens at the configured address: the bar counts the attempts.
  const bool counted = WaitFor([&] { return f.frame.reconnectBar()->text().contains("1"); });
  ASSERT_TRUE(counted) << f.frame.reconnectBar()->text().toStdString() << " asked " << f.frame.asked.size();
  EXPECT_TRUE(f.frame.reconnectBar()->isVisible());
  EXPECT_EQ(f.frame.asked.size(), 1u);
  QTest::mouseClick(f.frame.reconnectBar()->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !f.frame.keeper().Busy(); }));
  EXPECT_FALSE(f.frame.reconnectBar()->isVisible());
  // A second loss while no recovery runs asks again.
  f.frame.answers = {QMessageBox::Yes};
  Push(f.queue, 3);
  ASSERT_TRUE(WaitFor([&] { return f.frame.asked.size() == 2; }));
  f.frame.keeper().Cancel();
}

TEST(MainFrame, LeavingTheFeedItselfAsksNothingForTheLoss) {
  Fixture f;
  QSignalSpy relogin(&f.frame, &CMainFrame::relogin);
  f.frame.answers = {QMessageBox::Yes};
  f.frame.LeaveFeed(kFirstPassword);
  EXPECT_TRUE(f.frame.leaving());
  Push(f.queue, 3);  // the feed's own end: no question for it
  ASSERT_TRUE(WaitFor([&] { return relogin.count() == 1; }));
  EXPECT_EQ(relogin.at(0).at(0).toInt(), int(kFirstPassword));
  ASSERT_EQ(f.frame.asked.size(), 1u);  // only the re-login question
  EXPECT_FALSE(f.frame.leaving());
}

TEST(MainFrame, ALaterLoginOfTheSameUserExpelsThisOne) {
  Fixture f;
  UserInfo& user = User();
  user.loginType = "A";
  user.source = "FENWA";
  user.account = "demo";
  user.level = "5";
  user.loginCode = 3;
  // A login notice: code "777777", letter 'F', text: number, type, source, account, level.
  std::vector<uint8_t> block(zel::longtext::kHeaderSize + 46, 0);
  std::memcpy(block.data(), "777777K", 7);
  block[zel::longtext::kLetter] = 'F';
  const uint32_t length = 46;
  std::memcpy(block.data() + zel::longtext::kLength, &length, 4);
  uint8_t* text = block.data() + zel::longtext::kHeaderSize;
  text[3] = 4;  // login number 4, big-endian
  text[4] = 'A';
  std::memcpy(text + 5, "FENWA", 5);
  std::memcpy(text + 25, "demo", 4);
  text[45] = '5';

  QSignalSpy relogin(&f.frame, &CMainFrame::relogin);
  f.frame.answers = {QMessageBox::Yes};
  Push(f.queue, 1280, reinterpret_cast<intptr_t>(block.data()));
  ASSERT_TRUE(WaitFor([&] { return relogin.count() == 1; }));
  EXPECT_EQ(relogin.at(0).at(0).toInt(), int(kExpelled));
  EXPECT_FALSE(User().Connected());
  // The notice reached the views too.
  EXPECT_EQ(f.left->events.front(), "n1280");

  // An earlier login's notice does nothing.
  user.loginCode = 9;
  Push(f.queue, 1280, reinterpret_cast<intptr_t>(block.data()));
  ASSERT_TRUE(WaitFor([&] { return std::count(f.left->events.begin(), f.left->events.end(), "n1280") == 2; }));
  EXPECT_EQ(relogin.count(), 1);
  EXPECT_EQ(f.frame.asked.size(), 1u);
}

}  // namespace
}  // namespace pelicart
