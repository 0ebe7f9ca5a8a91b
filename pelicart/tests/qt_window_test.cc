#include "shell/qt_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <thread>
#include <vector>

#include "gui_wait.h"

namespace {
TEST(QtWindowTarget, PostsArriveOnTheGuiThreadInOrder) {
  QtWindowTarget target;
  std::vector<unsigned> seen;
  bool onGuiThread = true;
  QObject::connect(&target, &QtWindowTarget::message, [&](unsigned msg, quintptr, qintptr) {
    onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    seen.push_back(msg);
  });
  std::thread worker([&] {
    for (unsigned i = 0; i < 100; ++i) EXPECT_TRUE(target.post(0x400 + i, i, -static_cast<intptr_t>(i)));
  });
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 100; }));
  for (unsigned i = 0; i < 100; ++i) EXPECT_EQ(seen[i], 0x400 + i);
  EXPECT_TRUE(onGuiThread);
  target.Close();
  EXPECT_FALSE(target.post(1, 0, 0));
  EXPECT_EQ(target.send(1, 0, 0), 0);
}

TEST(QtWindowTarget, SendWaitsForTheHandlerAndCloseReleasesIt) {
  QtWindowTarget target;
  target.setHandler([](unsigned msg, uintptr_t w, intptr_t l) { return static_cast<intptr_t>(msg + w + l); });
  // On its own thread: handled at once.
  EXPECT_EQ(target.send(1, 2, 3), 6);
  // From a worker: the result of the handler run on the GUI thread.
  std::atomic<intptr_t> result{-1};
  std::thread worker([&] { result = target.send(10, 20, 30); });
  ASSERT_TRUE(PumpUntil([&] { return result.load() != -1; }));
  worker.join();
  EXPECT_EQ(result.load(), 60);
  // A sender waiting on a window that is never pumped is released by Close with 0.
  std::atomic<bool> returned{false};
  std::atomic<intptr_t> late{-1};
  std::thread blocked([&] {
    late = target.send(5, 0, 0);
    returned = true;
  });
  // Without pumping the event loop the send cannot be handled; closing releases it.
  std::this_thread::yield();
  target.Close();
  blocked.join();
  EXPECT_TRUE(returned.load());
  EXPECT_EQ(late.load(), 0);
  QCoreApplication::processEvents();  // the queued call runs against a closed target: nothing happens
}
}  // namespace
