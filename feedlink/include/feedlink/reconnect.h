// When to try to enter the feed: at once at start, then after a failure or a lost feed once a
// second (never two attempts less than the interval apart) until one succeeds.
#pragma once
#include <chrono>

namespace feedlink {

class ReconnectPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  enum class State { kConnecting, kLive, kLost };

  explicit ReconnectPolicy(Clock::duration interval = std::chrono::seconds(1)) : interval_(interval) {}

  State state() const { return state_; }
  // True when an attempt is due at `now` (never while live).
  bool Due(Clock::time_point now) const;
  // The time of the next attempt (meaningless while live).
  Clock::time_point NextAttempt() const { return next_; }
  // An attempt starts; the next is due an interval later unless it succeeds.
  void Attempting(Clock::time_point now);
  void Succeeded();
  void Failed();
  // The live feed was lost: the next attempt comes an interval after the last one, or at once
  // when that is longer ago.
  void Lost(Clock::time_point now);
  // Attempts since the feed was last live (or since the start).
  int attempts() const { return attempts_; }
  // Times the feed went live.
  int connects() const { return connects_; }

 private:
  Clock::duration interval_;
  State state_ = State::kConnecting;
  Clock::time_point last_{};
  Clock::time_point next_{};
  bool started_ = false;
  int attempts_ = 0;
  int connects_ = 0;
};

}  // namespace feedlink
