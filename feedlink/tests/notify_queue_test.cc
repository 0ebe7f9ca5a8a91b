// Hand-over of notifier messages from the reader thread to an interface's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "feedlink/notify_queue.h"
#include "zel/frames.h"

namespace feedlink {
namespace {

// Builds a notifier message with only the code and the parameter set; the rest is zeroed.
tagZELNOTIFYMSG Message(uint16_t code, intptr_t param) {
  tagZELNOTIFYMSG m{};
  m.wMsgCode = code;
  m.lParam = param;
  return m;
}

TEST(NotifyQueueTest, DrainsInArrivalOrderWithOwnedCopiesOfRecords) {
  NotifyQueue queue;
  unsigned char alert[zel::alert::kSize];
  // The distinct byte values 1, 2, 3 and so on let the check below notice any byte copied from the
  // wrong place.
  for (size_t i = 0; i < sizeof alert; ++i) alert[i] = static_cast<unsigned char>(i + 1);
  // A long-text block: the header states 5 bytes of text; the buffer holds more than that.
  unsigned char text[zel::longtext::kHeaderSize + 8] = {};
  const uint32_t length = 5;
  std::memcpy(text + zel::longtext::kLength, &length, sizeof length);
  std::memcpy(text + zel::longtext::kHeaderSize, "hello---", 8);
  unsigned char pframe[zel::pframe::kSize] = {9};

  const tagZELNOTIFYMSG messages[] = {
      Message(zel::kMsgLast, 7), Message(zel::kMsgAlert, reinterpret_cast<intptr_t>(alert)),
      Message(zel::kMsgQuotesLoaded, 0), Message(zel::kMsgLongText, reinterpret_cast<intptr_t>(text)),
      Message(zel::kMsgPFrame, reinterpret_cast<intptr_t>(pframe)), Message(zel::kMsgAlert, 0),
      Message(zel::kMsgVol, -1)};
  // Each pointer still points into the local buffers; the memsets below overwrite them after
  // pushing.
  for (auto m : messages) queue.Push(m);
  // The resolver reuses its memory as soon as the notifier returns.
  std::memset(alert, 0xEE, sizeof alert);
  std::memset(text, 0xEE, sizeof text);

  auto notes = queue.Drain();
  // Index 2 is the reload message. Index 5 is an alert with a null pointer, which yields a Note
  // with neither a record nor a parameter.
  ASSERT_EQ(notes.size(), 7u);
  EXPECT_EQ(notes[0].code, zel::kMsgLast);
  EXPECT_EQ(notes[0].param, 7);
  EXPECT_FALSE(notes[0].hasRecord());

  EXPECT_EQ(notes[1].code, zel::kMsgAlert);
  EXPECT_EQ(notes[1].param, 0) << "no pointer into memory that is gone";
  ASSERT_EQ(notes[1].record.size(), zel::alert::kSize);
  for (size_t i = 0; i < zel::alert::kSize; ++i) ASSERT_EQ(notes[1].record[i], i + 1) << i;

  ASSERT_EQ(notes[3].record.size(), zel::longtext::kHeaderSize + 5) << "header and the stated text, no more";
  EXPECT_EQ(std::string(notes[3].record.begin() + zel::longtext::kHeaderSize, notes[3].record.end()), "hello");

  ASSERT_EQ(notes[4].record.size(), zel::pframe::kSize);
  EXPECT_EQ(notes[4].record[0], 9);
  EXPECT_FALSE(notes[5].hasRecord()) << "a null record pointer copies nothing";
  // A negative parameter passes through unchanged for a code without a record.
  EXPECT_EQ(notes[6].param, -1);
  // The first drain emptied the queue, so a second drain yields nothing.
  EXPECT_TRUE(queue.Drain().empty());
}

TEST(NotifyQueueTest, AQueueNobodyDrainsCollapsesIntoOneReload) {
  NotifyQueue queue(100);
  // With a limit of 100, pushes 0 to 99 fill the queue and push 100 collapses it to the reload
  // plus 100. The queue fills again up to 198, and push 199 collapses it once more. Pushes 200 to
  // 249 follow, leaving the reload and 199 to 249: 52 notes.
  for (int i = 0; i < 250; ++i) queue.Push(Message(zel::kMsgLast, i));
  auto notes = queue.Drain();
  ASSERT_LE(notes.size(), 101u);
  EXPECT_EQ(notes.front().code, zel::kMsgQuotesLoaded) << "the table reads every row again";
  EXPECT_EQ(notes.back().param, 249) << "messages after the collapse stay in order";
  // The loop starts at 2 because index 0 is the reload, which has no parameter in the sequence.
  for (size_t i = 2; i < notes.size(); ++i) EXPECT_EQ(notes[i].param, notes[i - 1].param + 1);
}

TEST(NotifyQueueTest, RecordBytesPastTheLimitCollapseIntoOneReload) {
  NotifyQueue queue(1000, 3 * zel::alert::kSize);
  unsigned char alert[zel::alert::kSize] = {};
  // Three alerts use the whole budget of 3 × kSize and the fourth would pass it. The queue
  // therefore collapses to the reload plus that fourth alert, and the last message makes three
  // notes.
  for (int i = 0; i < 4; ++i) queue.Push(Message(zel::kMsgAlert, reinterpret_cast<intptr_t>(alert)));
  queue.Push(Message(zel::kMsgLast, 5));
  auto notes = queue.Drain();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].code, zel::kMsgQuotesLoaded);
  EXPECT_EQ(notes[1].code, zel::kMsgAlert);
  EXPECT_EQ(notes[2].param, 5);
  // Draining frees the budget again.
  for (int i = 0; i < 3; ++i) queue.Push(Message(zel::kMsgAlert, reinterpret_cast<intptr_t>(alert)));
  std::vector<Note> again;
  // Exactly 3 × kSize is still allowed, since the check is "greater than", so these three alerts
  // cause no collapse.
  ASSERT_TRUE(queue.DrainInto(again));
  EXPECT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0].code, zel::kMsgAlert);
  // With nothing queued, DrainInto returns false and still leaves the buffer cleared.
  EXPECT_FALSE(queue.DrainInto(again));
  EXPECT_TRUE(again.empty());
}

TEST(NotifyQueueTest, PendingIsSignalledOncePerEmptyQueue) {
  NotifyQueue queue;
  int signals = 0;
  queue.OnPending([&] { ++signals; });
  queue.Push(Message(zel::kMsgLast, 1));
  // The queue is already non-empty here, so no second signal comes.
  queue.Push(Message(zel::kMsgLast, 2));
  EXPECT_EQ(signals, 1);
  queue.Drain();
  queue.Push(Message(zel::kMsgLast, 3));
  EXPECT_EQ(signals, 2);
}

TEST(NotifyQueueTest, TheInstalledQueueGetsTheNotifierAndHearsOfALostFeed) {
  NotifyQueue queue;
  std::atomic<int> lost{0};
  queue.OnLinkLost([&] { ++lost; });
  auto m = Message(zel::kMsgDisconnect, 0);
  NotifyQueue::Notifier(&m);  // nothing installed: dropped
  NotifyQueue::Install(&queue);
  // Once installed, the disconnect reaches Push and fires the lost callback once.
  NotifyQueue::Notifier(&m);
  auto last = Message(zel::kMsgLast, 3);
  NotifyQueue::Notifier(&last);
  NotifyQueue::Uninstall();
  NotifyQueue::Notifier(&m);
  // The message sent after Uninstall was dropped, so only the two messages sent while installed
  // are queued.
  EXPECT_EQ(lost.load(), 1);
  EXPECT_EQ(queue.Drain().size(), 2u);
}

TEST(NotifyQueueTest, ConcurrentPushesAreAllDrainedInEachThreadsOrder) {
  NotifyQueue queue;
  constexpr int kThreads = 4, kEach = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The code 257 + t tags each note with its thread, and the parameter counts that thread's
      // pushes.
      for (int i = 0; i < kEach; ++i) queue.Push(Message(static_cast<uint16_t>(257 + t), i));
    });
  std::vector<Note> all;
  std::atomic<bool> done{false};
  // Drains while the producers run. The 80000 notes stay far below the default limit, so no
  // collapse can happen.
  std::thread drainer([&] {
    while (!done.load()) {
      auto part = queue.Drain();
      all.insert(all.end(), part.begin(), part.end());
    }
  });
  for (auto& t : threads) t.join();
  done = true;
  drainer.join();
  // Catches whatever arrived between the drainer's last drain and its exit.
  auto rest = queue.Drain();
  all.insert(all.end(), rest.begin(), rest.end());
  ASSERT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<intptr_t> next(kThreads, 0);
  for (const Note& n : all) {
    const int t = n.code - 257;
    // Each thread's notes must appear in the order that thread pushed them, however they
    // interleave with other threads' notes.
    ASSERT_EQ(n.param, next[t]) << "thread " << t;
    ++next[t];
  }
}

}  // namespace
}  // namespace feedlink
