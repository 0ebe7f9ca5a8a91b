/*
 * Tracks the attempt times and the live state for the keeper, which calls Attempting before each
 * try and then Succeeded, Failed or Lost.
 */
#include "feedlink/reconnect.h"

#include <algorithm>

namespace feedlink {

bool ReconnectPolicy::Due(Clock::time_point now) const {
  if (state_ == State::kLive) return false;
  // Before the first attempt, an attempt is due whatever next_ holds.
  return !started_ || now >= next_;
}

void ReconnectPolicy::Attempting(Clock::time_point now) {
  started_ = true;
  last_ = now;
  next_ = now + interval_;
  ++attempts_;
}

void ReconnectPolicy::Succeeded() {
  state_ = State::kLive;
  attempts_ = 0;
  ++connects_;
}

void ReconnectPolicy::Failed() {
  if (state_ == State::kLive) state_ = State::kLost;
}

void ReconnectPolicy::Lost(Clock::time_point now) {
  if (state_ != State::kLive) return;
  state_ = State::kLost;
  // With a 1 s interval and the last attempt at 10 s, a loss at 10.3 s gives 11 s; a loss at 14 s
  // gives 14 s.
  next_ = started_ ? std::max(now, last_ + interval_) : now;
}

}  // namespace feedlink
