/*
 * Tests the ConnectionKeeper jobs against Fake, a scripted session API whose ops log their names,
 * and whose open and enter fail a preset number of times. The listener stores each progress report
 * under Fake's mutex and wakes WaitEnd. WaitEnd counts every report that is not kAttemptFailed as
 * the end of a job, so a test that runs two jobs waits for the second end. Each test then checks
 * the exact call order, the number of failed attempts, and the session the keeper holds.
 */
#include "shell/core/connection_keeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace pelicart {
namespace {

using Job = ConnectionKeeper::Job;
using Step = ConnectionKeeper::Step;

// A scripted session API: each call is logged; open and enter fail a set number of times.
struct Fake {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> calls;
  std::vector<ConnectionKeeper::Progress> progress;
  int openFailures = 0, enterFailures = 0;
  bool inFeed = false;
  // A fixed non-null address that is never dereferenced, only compared with keeper.session().
  CWendSock* const session = reinterpret_cast<CWendSock*>(0x1000);

  void Log(const std::string& call) {
    std::lock_guard<std::mutex> lock(m);
    calls.push_back(call);
  }
  ConnectionKeeper::Ops Ops() {
    ConnectionKeeper::Ops ops;
    ops.openSession = [this](CWendSock** s) {
      std::lock_guard<std::mutex> lock(m);
      calls.push_back("open");
      // A nonzero return counts as a failed attempt. With openFailures = 3, the first three calls
      // fail and the fourth stores the session.
      if (openFailures > 0 && openFailures-- > 0) return 10061;
      *s = session;
      return 0;
    };
    ops.closeSession = [this](CWendSock*) { Log("close"); };
    ops.enterFeed = [this](std::string* error) {
      std::lock_guard<std::mutex> lock(m);
      calls.push_back("enter");
      if (enterFailures > 0 && enterFailures-- > 0) {
        *error = "refused";
        return 10061;
      }
      return 0;
    };
    ops.exitTrade = [this] { Log("exit"); };
    ops.clearTrade = [this] { Log("clear"); };
    ops.inFeed = [this] { return inFeed; };
    return ops;
  }
  ConnectionKeeper::Listener Listener() {
    return [this](const ConnectionKeeper::Progress& p) {
      std::lock_guard<std::mutex> lock(m);
      progress.push_back(p);
      // Progress is pushed and notified under the same mutex that WaitEnd waits on, so no report
      // is missed between its check and its wait.
      cv.notify_all();
    };
  }
  // Waits (with a deadline) until a job has ended; returns its last progress.
  ConnectionKeeper::Progress WaitEnd(size_t ends = 1) {
    std::unique_lock<std::mutex> lock(m);
    auto ended = [&] {
      size_t n = 0;
      // A failed attempt does not end a job, so only other steps count toward ends.
      for (const auto& p : progress) n += p.step != Step::kAttemptFailed;
      return n >= ends;
    };
    // The wait uses EXPECT rather than ASSERT, so a timeout fails the test but still returns
    // whatever progress arrived.
    EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), ended));
    return progress.empty() ? ConnectionKeeper::Progress{} : progress.back();
  }
  size_t Failures() {
    std::lock_guard<std::mutex> lock(m);
    size_t n = 0;
    for (const auto& p : progress) n += p.step == Step::kAttemptFailed;
    return n;
  }
};

TEST(ConnectionKeeper, OpeningRepeatsUntilTheServerAnswers) {
  Fake fake;
  fake.openFailures = 3;
  ConnectionKeeper keeper(fake.Ops(), fake.Listener(), std::chrono::milliseconds(1));
  keeper.Start(Job::kOpenSession);
  auto end = fake.WaitEnd();
  EXPECT_EQ(end.step, Step::kDone);
  // Three failed opens give three kAttemptFailed reports before kDone.
  EXPECT_EQ(fake.Failures(), 3u);
  EXPECT_EQ(keeper.session(), fake.session);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"open", "open", "open", "open"}));
}

TEST(ConnectionKeeper, LostFeedLeavesClearsEntersAndReopensInOrder) {
  Fake fake;
  ConnectionKeeper keeper(fake.Ops(), fake.Listener(), std::chrono::milliseconds(1));
  keeper.Start(Job::kOpenSession);
  fake.WaitEnd(1);
  // This is set only after the first job ended, so the initial open is unaffected and only the
  // lost-feed job sees the two refusals.
  fake.enterFailures = 2;
  keeper.Start(Job::kLostFeed);
  EXPECT_EQ(fake.WaitEnd(2).step, Step::kDone);
  // The expected order is close, exit, clear, then enter three times (two refused, one accepted),
  // and a single reopen.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"open", "close", "exit", "clear", "enter", "enter", "enter",
                                                  "open"}));
  EXPECT_EQ(keeper.session(), fake.session);
}

// After a new login: the feed is entered only when the login's download did not enter it already
// (clearing the quotes it just loaded would empty the views).
TEST(ConnectionKeeper, ReenteringAfterALogin) {
  // When inFeed already holds, clear and enter are skipped and only the session is opened.
  for (bool entered : {false, true}) {
    Fake fake;
    fake.inFeed = entered;
    ConnectionKeeper keeper(fake.Ops(), fake.Listener(), std::chrono::milliseconds(1));
    keeper.Start(Job::kReenterFeed);
    EXPECT_EQ(fake.WaitEnd().step, Step::kDone);
    const std::vector<std::string> expected =
        entered ? std::vector<std::string>{"open"} : std::vector<std::string>{"clear", "enter", "open"};
    EXPECT_EQ(fake.calls, expected);
  }
}

TEST(ConnectionKeeper, CancelAbandonsAServerThatStaysAway) {
  Fake fake;
  // This is a failure count no test outlives, so the open never succeeds.
  fake.openFailures = 1 << 30;
  ConnectionKeeper keeper(fake.Ops(), fake.Listener(), std::chrono::milliseconds(1));
  keeper.Start(Job::kReopenSession);
  {
    std::unique_lock<std::mutex> lock(fake.m);
    // Two reports mean the keeper is already retrying when Cancel arrives.
    ASSERT_TRUE(fake.cv.wait_for(lock, std::chrono::seconds(20), [&] { return fake.progress.size() >= 2; }));
  }
  keeper.Cancel();
  EXPECT_EQ(fake.WaitEnd().step, Step::kCancelled);
  EXPECT_EQ(keeper.session(), nullptr);
}

TEST(ConnectionKeeper, LeavingClosesTheSessionAndTheFeedOnce) {
  Fake fake;
  ConnectionKeeper keeper(fake.Ops(), fake.Listener(), std::chrono::milliseconds(1));
  keeper.Start(Job::kOpenSession);
  fake.WaitEnd(1);
  keeper.Start(Job::kLeaveFeed);
  EXPECT_EQ(fake.WaitEnd(2).job, Job::kLeaveFeed);
  // Leaving performs close and exit once each and opens nothing afterwards.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"open", "close", "exit"}));
  EXPECT_EQ(keeper.session(), nullptr);
}

}  // namespace
}  // namespace pelicart
