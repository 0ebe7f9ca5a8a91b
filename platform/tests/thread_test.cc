// The message-queue thread: order, quit, refusal after the end, peek, join, destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/thread.h"
#include "platform_testing/temp_home.h"

using namespace platform;
using platform_testing::WaitFor;

namespace {
// Records every handled message under a mutex, because OnThreadMessage runs on the worker thread
// while Seen is called from the test thread.
class Recorder : public CWinThread {
 public:
  // Stopping and joining here runs before seen_ and m_ are destroyed, which the base destructor
  // would be too late to do.
  ~Recorder() override {
    Quit();
    Join();
  }
  // Returns a copy, so the caller reads it without holding the lock.
  std::vector<ThreadMessage> Seen() {
    std::lock_guard<std::mutex> lock(m_);
    return seen_;
  }

 protected:
  void OnThreadMessage(const ThreadMessage& msg) override {
    std::lock_guard<std::mutex> lock(m_);
    seen_.push_back(msg);
  }

 private:
  std::mutex m_;
  std::vector<ThreadMessage> seen_;
};

// Exposes the loop helpers to drive them from the test thread (the thread is never started).
class Probe : public Recorder {
 public:
  using CWinThread::DispatchMessages;
  using CWinThread::GetThreadMessage;
  using CWinThread::HasThreadMessage;
  using CWinThread::PeekThreadMessage;
};
}  // namespace

TEST(WinThread, HandlesPostsInOrderUntilQuitThenRefusesThem) {
  Recorder t;
  ASSERT_TRUE(t.PostThreadMessage(WM_USER, 0, 0));  // before the start: waits for the thread
  ASSERT_TRUE(t.CreateThread());
  // A second CreateThread on an already created thread fails.
  EXPECT_FALSE(t.CreateThread());
  constexpr int kCount = 1000;
  for (int i = 1; i <= kCount; ++i) ASSERT_TRUE(t.PostThreadMessage(WM_USER + 1, i, -i));
  // The quit is queued behind the 1000 posts, so all of them are handled first and 7 becomes the
  // exit code.
  ASSERT_TRUE(t.Quit(7));
  EXPECT_FALSE(t.PostThreadMessage(WM_USER + 2));  // behind the quit it would never be handled
  ASSERT_TRUE(t.Join());
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.ExitCode(), 7);
  EXPECT_FALSE(t.PostThreadMessage(WM_USER + 3));
  EXPECT_FALSE(t.Quit());

  auto seen = t.Seen();
  // 1000 numbered posts plus the one made before the start: 1001 entries, with that early one at
  // seen[0].
  ASSERT_EQ(seen.size(), kCount + 1u);
  EXPECT_EQ(seen[0].message, WM_USER);
  for (int i = 1; i <= kCount; ++i) {
    // Post i carries wparam i and lparam -i, so position checks order: seen[5] must hold 5 and -5.
    ASSERT_EQ(seen[i].wparam, static_cast<uintptr_t>(i));
    ASSERT_EQ(seen[i].lparam, -i);
  }
}

// Probe is never started, so the test thread drives the queue helpers itself.
TEST(WinThread, PeekAndGetReturnAtOnceOnAnEmptyQueueAndDispatchStopsAtQuit) {
  Probe p;
  ThreadMessage m;
  EXPECT_FALSE(p.HasThreadMessage());
  EXPECT_FALSE(p.PeekThreadMessage(m));
  EXPECT_FALSE(p.GetThreadMessage(m, 0));
  EXPECT_FALSE(p.GetThreadMessage(m, 5));  // times out

  ASSERT_TRUE(p.PostThreadMessage(WM_USER, 1, 2));
  EXPECT_TRUE(p.HasThreadMessage());
  ASSERT_TRUE(p.PeekThreadMessage(m));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_EQ(m.wparam, 1u);
  EXPECT_EQ(m.lparam, 2);
  // Peek removed the message it returned, so the queue is empty again.
  EXPECT_FALSE(p.PeekThreadMessage(m));

  ASSERT_TRUE(p.PostThreadMessage(WM_USER + 1));
  ASSERT_TRUE(p.PostThreadMessage(WM_USER + 2));
  ASSERT_TRUE(p.Quit(3));
  // Handles both posts, then meets the quit, returns false and records 3 as the exit code.
  EXPECT_FALSE(p.DispatchMessages());
  auto seen = p.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, WM_USER + 1);
  EXPECT_EQ(seen[1].message, WM_USER + 2);
  EXPECT_EQ(p.ExitCode(), 3);
  EXPECT_TRUE(p.DispatchMessages());  // nothing left
}

TEST(WinThread, JoinTimesOutWhileBusyAndRefusesToJoinItself) {
  // The handler parks on gate, keeping the thread busy while the test times out its Join.
  struct Busy : CWinThread {
    CEvent gate;
    std::atomic<int> selfJoin{-1};
    // Setting gate first frees a handler still parked on it; otherwise the thread could never
    // reach the quit and Join would wait forever.
    ~Busy() override {
      gate.Set();
      Quit();
      Join();
    }
    void OnThreadMessage(const ThreadMessage&) override {
      EXPECT_TRUE(IsCurrentThread());
      selfJoin = Join() ? 1 : 0;  // must return false at once, not deadlock
      gate.Wait();
    }
  } t;
  EXPECT_TRUE(t.Join(0));  // never started: nothing to wait for
  ASSERT_TRUE(t.CreateThread());
  EXPECT_FALSE(t.IsCurrentThread());
  ASSERT_TRUE(t.PostThreadMessage(WM_USER));
  // Polls until the handler has stored its self-Join result (-1 means not yet).
  ASSERT_TRUE(WaitFor([&] { return t.selfJoin != -1; }));
  EXPECT_EQ(t.selfJoin, 0);
  // Times out, because the handler is still parked on gate.
  EXPECT_FALSE(t.Join(20));
  EXPECT_TRUE(t.IsRunning());
  t.gate.Set();
  ASSERT_TRUE(t.Quit());
  EXPECT_TRUE(t.Join());
  EXPECT_FALSE(t.IsRunning());
}

TEST(WinThread, FailedInitSkipsTheLoopAndEndsTheThread) {
  struct NoInit : CWinThread {
    // Returning false makes the thread skip the message loop; ExitInstance's 5 becomes the exit
    // code.
    bool InitInstance() override { return false; }
    int ExitInstance() override { return 5; }
  } t;
  ASSERT_TRUE(t.CreateThread());
  ASSERT_TRUE(t.Join());
  EXPECT_EQ(t.ExitCode(), 5);
  EXPECT_FALSE(t.PostThreadMessage(WM_USER));
}

TEST(WinThread, DestroyingARunningThreadStopsAndJoinsIt) {
  auto t = std::make_unique<CWinThread>();
  ASSERT_TRUE(t->CreateThread());
  ASSERT_TRUE(t->PostThreadMessage(WM_USER));
  t.reset();  // must neither hang nor leave the thread running on freed memory
}

TEST(WinThread, AThreadMayDeleteItselfOnItsWayOut) {
  // Static, so the captureless lambda and the destructor can both reach it after the object is
  // gone.
  static std::atomic<bool> gone{false};
  struct SelfDeleting : CWinThread {
    ~SelfDeleting() override { gone = true; }
    int ExitInstance() override {
      // The object is deleted on its own thread; afterwards only the static flag can be read.
      delete this;
      return 0;
    }
  };
  auto* t = new SelfDeleting;
  ASSERT_TRUE(t->CreateThread());
  ASSERT_TRUE(t->Quit());
  EXPECT_TRUE(WaitFor([] { return gone.load(); }));
}
