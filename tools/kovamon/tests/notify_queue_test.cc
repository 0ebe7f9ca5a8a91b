// Hand-over of notifier messages from the reader thread to the screen's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kovamon/notify_queue.h"

namespace kovamon {
namespace {

// Builds a notifier message with only the code and the parameter set.
tagZELNOTIFYMSG Message(uint16_t code, intptr_t param) {
  tagZELNOTIFYMSG m{};
  m.wMsgCode = code;
  m.lParam = param;
  return m;
}

// Quote codes keep any parameter, even -1, while the alert code loses its pointer.
TEST(NotifyQueueTest, DrainsInArrivalOrderAndDropsPointersIntoResolverMemory) {
  NotifyQueue queue;
  char record[50] = {};
  const tagZELNOTIFYMSG messages[] = {Message(zel::kMsgLast, 7), Message(zel::kMsgAlert, reinterpret_cast<intptr_t>(record)),
                                      Message(zel::kMsgQuotesLoaded, 0), Message(zel::kMsgVol, -1)};
  for (auto m : messages) queue.Push(m);
  auto notes = queue.Drain();
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].code, zel::kMsgLast);
  EXPECT_EQ(notes[0].param, 7);
  EXPECT_EQ(notes[1].code, zel::kMsgAlert);
  EXPECT_EQ(notes[1].param, 0) << "the record is valid only during the call";
  EXPECT_EQ(notes[3].param, -1);
  EXPECT_TRUE(queue.Drain().empty());
}

// With a limit of 100, pushes 0 to 99 fill the list. Push 100 collapses it to the reload note plus
// 100, and push 199 collapses it again, which leaves the reload note and 199 to 249: 52 notes in
// all.
TEST(NotifyQueueTest, AQueueNobodyDrainsCollapsesIntoOneReload) {
  NotifyQueue queue(100);
  for (int i = 0; i < 250; ++i) queue.Push(Message(zel::kMsgLast, i));
  auto notes = queue.Drain();
  ASSERT_LE(notes.size(), 101u);
  EXPECT_EQ(notes.front().code, zel::kMsgQuotesLoaded) << "the table reads every row again";
  EXPECT_EQ(notes.back().param, 249) << "messages after the collapse stay in order";
  // From the second note on the parameters run consecutively, so nothing after a collapse is lost
  // or reordered.
  for (size_t i = 2; i < notes.size(); ++i) EXPECT_EQ(notes[i].param, notes[i - 1].param + 1);
}

// Only the messages sent while the queue is installed count. One disconnect calls the callback
// once and, together with the quote message, leaves two notes.
TEST(NotifyQueueTest, TheInstalledQueueGetsTheNotifierAndHearsOfALostFeed) {
  NotifyQueue queue;
  std::atomic<int> lost{0};
  queue.OnLinkLost([&] { ++lost; });
  auto m = Message(zel::kMsgDisconnect, 0);
  NotifyQueue::Notifier(&m);  // nothing installed: dropped
  NotifyQueue::Install(&queue);
  NotifyQueue::Notifier(&m);
  auto last = Message(zel::kMsgLast, 3);
  NotifyQueue::Notifier(&last);
  NotifyQueue::Uninstall();
  NotifyQueue::Notifier(&m);
  EXPECT_EQ(lost.load(), 1);
  EXPECT_EQ(queue.Drain().size(), 2u);
}

// Each thread pushes under its own code, 257 plus its index, so the drained notes can be split per
// thread and checked for order.
TEST(NotifyQueueTest, ConcurrentPushesAreAllDrainedInEachThreadsOrder) {
  NotifyQueue queue;
  constexpr int kThreads = 4, kEach = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) queue.Push(Message(static_cast<uint16_t>(257 + t), i));
    });
  std::vector<Note> all;
  std::atomic<bool> done{false};
  std::thread drainer([&] {
    while (!done.load()) {
      auto part = queue.Drain();
      all.insert(all.end(), part.begin(), part.end());
    }
  });
  for (auto& t : threads) t.join();
  // One last Drain after the drainer stops picks up any notes pushed after its final pass.
  done = true;
  drainer.join();
  auto rest = queue.Drain();
  all.insert(all.end(), rest.begin(), rest.end());
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<intptr_t> next(kThreads, 0);
  for (const Note& n : all) {
    const int t = n.code - 257;
    ASSERT_EQ(n.param, next[t]) << "thread " << t;
    ++next[t];
  }
}

}  // namespace
}  // namespace kovamon
