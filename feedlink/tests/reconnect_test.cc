// When the keeper tries to enter the feed.
#include <gtest/gtest.h>

#include "feedlink/reconnect.h"

namespace feedlink {
namespace {

using std::chrono::milliseconds;
using State = ReconnectPolicy::State;

TEST(ReconnectTest, TriesAtOnceThenOnceASecondUntilLive) {
  ReconnectPolicy p;
  const auto t0 = ReconnectPolicy::Clock::time_point{} + std::chrono::hours(1);
  EXPECT_TRUE(p.Due(t0));
  p.Attempting(t0);
  p.Failed();
  EXPECT_EQ(p.state(), State::kConnecting);
  EXPECT_FALSE(p.Due(t0 + milliseconds(999)));
  EXPECT_TRUE(p.Due(t0 + milliseconds(1000)));
  p.Attempting(t0 + milliseconds(1000));
  EXPECT_EQ(p.attempts(), 2);
  p.Succeeded();
  EXPECT_EQ(p.state(), State::kLive);
  EXPECT_EQ(p.attempts(), 0);
  EXPECT_EQ(p.connects(), 1);
  EXPECT_FALSE(p.Due(t0 + std::chrono::hours(1))) << "never while live";
}

TEST(ReconnectTest, ALostFeedIsEnteredAgainButNeverFasterThanTheInterval) {
  ReconnectPolicy p;
  const auto t0 = ReconnectPolicy::Clock::time_point{} + std::chrono::hours(1);
  p.Attempting(t0);
  p.Succeeded();

  // Lost long after the last attempt: at once.
  const auto t1 = t0 + std::chrono::seconds(30);
  p.Lost(t1);
  EXPECT_EQ(p.state(), State::kLost);
  EXPECT_TRUE(p.Due(t1));
  p.Attempting(t1);
  p.Failed();
  EXPECT_EQ(p.state(), State::kLost);
  EXPECT_FALSE(p.Due(t1 + milliseconds(500)));
  EXPECT_TRUE(p.Due(t1 + milliseconds(1000)));
  p.Attempting(t1 + milliseconds(1000));
  p.Succeeded();
  EXPECT_EQ(p.connects(), 2);

  // Lost right after going live: the next attempt waits for the rest of the interval.
  p.Lost(t1 + milliseconds(1200));
  EXPECT_FALSE(p.Due(t1 + milliseconds(1900)));
  EXPECT_TRUE(p.Due(t1 + milliseconds(2000)));

  // A second loss report while already lost changes nothing.
  p.Lost(t1 + milliseconds(1300));
  EXPECT_EQ(p.NextAttempt(), t1 + milliseconds(2000));
}

}  // namespace
}  // namespace feedlink
