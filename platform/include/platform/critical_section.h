// A recursive lock: the owner may enter again, and must leave as often as it entered.
// Meets BasicLockable, so std::lock_guard / std::unique_lock work with it.
#pragma once
#include <mutex>
#include "platform/export.h"

namespace platform {
class PLATFORM_EXPORT CCriticalSection {
 public:
  void Lock() { m_.lock(); }
  bool TryLock() { return m_.try_lock(); }
  void Unlock() { m_.unlock(); }
  void lock() { m_.lock(); }
  bool try_lock() { return m_.try_lock(); }
  void unlock() { m_.unlock(); }

 private:
  std::recursive_mutex m_;
};

// Scoped entry of a critical section.
class CSingleLock {
 public:
  explicit CSingleLock(CCriticalSection& cs) : cs_(cs) { cs_.Lock(); }
  ~CSingleLock() { cs_.Unlock(); }
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

 private:
  CCriticalSection& cs_;
};
}  // namespace platform
