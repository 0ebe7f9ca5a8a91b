// A manual-reset event: once Set, every wait returns until Reset.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include "platform/export.h"

namespace platform {
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

class PLATFORM_EXPORT CEvent {
 public:
  explicit CEvent(bool initiallySet = false);
  void Set();
  void Reset();
  bool IsSet() const;
  // Waits until the event is set or milliseconds pass (INFINITE: no limit). True when set.
  bool Wait(uint32_t milliseconds = INFINITE) const;

 private:
  mutable std::mutex m_;
  mutable std::condition_variable cv_;
  bool set_;
};
}  // namespace platform
