// The recursive lock, the manual-reset event and the tick clock.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/event.h"

using namespace platform;

namespace {
// Reports whether a fresh thread can take cs. The probe must run on another thread because the
// lock is recursive, so the owner's own TryLock would succeed. The probe releases at once if it
// got in, and join() makes `entered` visible before it is returned.
bool OtherThreadCanEnter(CCriticalSection& cs) {
  bool entered = false;
  std::thread([&] {
    entered = cs.TryLock();
    if (entered) cs.Unlock();
  }).join();
  return entered;
}

// Reference reading of CLOCK_MONOTONIC in whole milliseconds. Nanoseconds are truncated, so 1 s
// plus 999999999 ns gives 1999.
uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}
}  // namespace

TEST(CriticalSection, OwnerReentersAndOthersWaitUntilEveryEntryIsLeft) {
  CCriticalSection cs;
  cs.Lock();
  {
    CSingleLock again(cs);  // re-entry by the owner must not deadlock
    // The owner's TryLock is a third entry and succeeds; Unlock brings the count back to two.
    ASSERT_TRUE(cs.TryLock());
    cs.Unlock();
    EXPECT_FALSE(OtherThreadCanEnter(cs));
  }
  // The CSingleLock has left its scope, but the explicit Lock taken first still holds the section.
  EXPECT_FALSE(OtherThreadCanEnter(cs));  // still entered once
  cs.Unlock();
  EXPECT_TRUE(OtherThreadCanEnter(cs));
}

TEST(Event, ManualResetReleasesEveryWaiterUntilReset) {
  CEvent e;
  EXPECT_FALSE(e.IsSet());
  EXPECT_FALSE(e.Wait(0));
  EXPECT_FALSE(e.Wait(20));  // times out

  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (e.Wait()) ++released;
    });
  e.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released, 3);
  EXPECT_TRUE(e.Wait(0));  // stays set: manual reset
  e.Reset();
  EXPECT_FALSE(e.IsSet());
  EXPECT_FALSE(e.Wait(1));
  // Constructed with true, the event starts out set.
  EXPECT_TRUE(CEvent(true).Wait(0));
}

TEST(Clock, TicksFollowTheMonotonicClockInMilliseconds) {
  for (int i = 0; i < 3; ++i) {
    uint64_t before = MonotonicMs();
    uint64_t ticks = GetTickCount64();
    uint32_t low = GetTickCount();
    uint64_t after = MonotonicMs();
    // A tick read between the two reference readings must lie between them.
    EXPECT_LE(before, ticks);
    EXPECT_LE(ticks, after);
    // GetTickCount gives 32 bits. Modulo 2^32, its lead over the truncated 64-bit reading cannot
    // exceed the time left until `after`. Example: ticks ending in 0xFFFFFFFF and low = 2 give a
    // difference of 3 after the wrap.
    EXPECT_LE(static_cast<uint32_t>(low - static_cast<uint32_t>(ticks)), static_cast<uint32_t>(after - ticks));
    // Sleeping lets the three rounds fall on different ticks.
    Sleep(1);
  }
}
