// Window targets: queued posts, blocking sends, closing, and a post/send race between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/window.h"
#include "platform_testing/temp_home.h"

using namespace platform;
using platform_testing::WaitFor;

TEST(QueueWindow, PostWaitsForPumpAndSendOnTheOwnerIsHandledAtOnce) {
  std::vector<unsigned> seen;
  CQueueWindow w([&](unsigned m, uintptr_t, intptr_t lp) {
    seen.push_back(m);
    return lp * 2;
  });
  EXPECT_TRUE(w.post(1, 0, 0));
  EXPECT_TRUE(w.post(2, 0, 0));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(w.Pending(), 2u);
  EXPECT_EQ(w.send(3, 0, 21), 42);  // the owner's own send does not wait behind the queue
  EXPECT_EQ(seen, (std::vector<unsigned>{3}));
  EXPECT_EQ(w.Pump(), 2u);
  EXPECT_EQ(seen, (std::vector<unsigned>{3, 1, 2}));
  EXPECT_EQ(w.PumpFor(1), 0u);

  w.post(4, 0, 0);
  w.Close();
  EXPECT_TRUE(w.IsClosed());
  EXPECT_FALSE(w.post(5, 0, 0));
  EXPECT_EQ(w.send(6, 0, 1), 0);
  EXPECT_EQ(w.Pump(), 0u);
  EXPECT_EQ(seen, (std::vector<unsigned>{3, 1, 2}));
}

TEST(QueueWindow, CloseAndDestructionReleaseAWaitingSenderWithZero) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "close");
    auto* w = new CQueueWindow([](unsigned, uintptr_t, intptr_t) -> intptr_t {
      ADD_FAILURE() << "nobody pumps this window";
      return 1;
    });
    std::atomic<intptr_t> result{-1};
    std::thread sender([&result, w] { result = w->send(1, 0, 0); });
    ASSERT_TRUE(WaitFor([&] { return w->Pending() == 1; }));
    if (destroy) {
      delete w;  // returns only once the sender has left the window
    } else {
      w->Close();
    }
    sender.join();
    EXPECT_EQ(result, 0);
    if (!destroy) delete w;
  }
}

// One thread pumps, two threads post and send in turn: every message is handled exactly once on
// the pumping thread, each send gets its own result, and each sender's messages keep their order
// (a send is handled after the post that preceded it).
TEST(QueueWindow, PostsAndSendsFromTwoThreadsAreHandledOnceAndInOrder) {
  constexpr unsigned kPost = 1, kSend = 2;
  constexpr int kPerThread = 3000;
  std::thread::id pumpId;
  bool foreignThread = false, postOrderBroken = false, sendOvertook = false;
  int lastPost[2] = {-1, -1};
  std::vector<int> sendCount[2] = {std::vector<int>(kPerThread), std::vector<int>(kPerThread)};

  CQueueWindow w([&](unsigned m, uintptr_t who, intptr_t seq) -> intptr_t {
    if (std::this_thread::get_id() != pumpId) foreignThread = true;
    if (m == kPost) {
      if (seq != lastPost[who] + 1) postOrderBroken = true;
      lastPost[who] = static_cast<int>(seq);
      return 0;
    }
    ++sendCount[who][seq];
    if (lastPost[who] != seq) sendOvertook = true;
    return seq * 3 + static_cast<intptr_t>(who);
  });

  std::atomic<bool> stop{false};
  CEvent pumping;
  std::thread pump([&] {
    pumpId = std::this_thread::get_id();
    w.Pump();  // becomes the owner
    pumping.Set();
    while (!stop) w.PumpFor(5);
    w.Pump();
  });
  ASSERT_TRUE(pumping.Wait(10000));

  std::atomic<int> refusedPosts{0}, wrongResults{0};
  auto sender = [&](uintptr_t who) {
    for (int seq = 0; seq < kPerThread; ++seq) {
      if (!w.post(kPost, who, seq)) ++refusedPosts;
      if (w.send(kSend, who, seq) != seq * 3 + static_cast<intptr_t>(who)) ++wrongResults;
    }
  };
  std::thread a(sender, 0), b(sender, 1);
  a.join();
  b.join();
  stop = true;
  pump.join();

  EXPECT_EQ(refusedPosts, 0);
  EXPECT_EQ(wrongResults, 0);
  EXPECT_FALSE(foreignThread);
  EXPECT_FALSE(postOrderBroken);
  EXPECT_FALSE(sendOvertook);
  for (int who = 0; who < 2; ++who) {
    EXPECT_EQ(lastPost[who], kPerThread - 1);
    for (int seq = 0; seq < kPerThread; ++seq) ASSERT_EQ(sendCount[who][seq], 1) << who << " " << seq;
  }
  EXPECT_EQ(w.Pending(), 0u);
}
