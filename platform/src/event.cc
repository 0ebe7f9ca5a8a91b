/*
 * A manual-reset event: Set wakes every waiter and stays set until Reset, so later Wait calls
 * return at once.
 */
#include "platform/event.h"

#include <chrono>

namespace platform {

CEvent::CEvent(bool initiallySet) : set_(initiallySet) {}

void CEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(m_);
    set_ = true;
  }
  cv_.notify_all();
}

void CEvent::Reset() {
  std::lock_guard<std::mutex> lock(m_);
  set_ = false;
}

bool CEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(m_);
  return set_;
}

bool CEvent::Wait(uint32_t milliseconds) const {
  std::unique_lock<std::mutex> lock(m_);
  if (milliseconds == INFINITE) {
    cv_.wait(lock, [this] { return set_; });
    return true;
  }
  // The predicate rechecks set_, so a spurious wake-up does not end the wait early; false means
  // the time ran out.
  return cv_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return set_; });
}

}  // namespace platform
