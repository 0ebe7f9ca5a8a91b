// A set of objects reached through 32-bit ids instead of pointers. An id that was never issued,
// or whose object was closed, finds nothing, so a stale or forged handle cannot reach freed
// memory. Each object has its own lock, held for every call on it; closing waits for a call in
// progress on the object to end.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace history {

template <class T>
class CHandleSet {
 public:
  uint32_t Insert(std::unique_ptr<T> obj) {
    auto slot = std::make_shared<Slot>();
    slot->obj = std::move(obj);
    std::lock_guard<std::mutex> lock(m_);
    uint32_t id;
    do {
      id = next_++;
    } while (id == 0 || map_.count(id) != 0);
    map_.emplace(id, std::move(slot));
    return id;
  }

  // Calls f(T&) under the object's lock and returns its result, or `fallback` for an unknown id.
  template <class R, class F>
  R With(uint32_t id, R fallback, F&& f) {
    std::shared_ptr<Slot> slot = Find(id);
    if (!slot) return fallback;
    std::lock_guard<std::mutex> lock(slot->m);
    if (!slot->obj) return fallback;
    return f(*slot->obj);
  }

  void Erase(uint32_t id) {
    std::shared_ptr<Slot> slot;
    {
      std::lock_guard<std::mutex> lock(m_);
      auto it = map_.find(id);
      if (it == map_.end()) return;
      slot = std::move(it->second);
      map_.erase(it);
      if (map_.empty()) std::unordered_map<uint32_t, std::shared_ptr<Slot>>().swap(map_);  // frees the buckets
    }
    std::lock_guard<std::mutex> lock(slot->m);
    slot->obj.reset();
  }

  size_t Size() const {
    std::lock_guard<std::mutex> lock(m_);
    return map_.size();
  }

 private:
  struct Slot {
    std::mutex m;
    std::unique_ptr<T> obj;
  };
  std::shared_ptr<Slot> Find(uint32_t id) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = map_.find(id);
    return it == map_.end() ? nullptr : it->second;
  }

  mutable std::mutex m_;
  std::unordered_map<uint32_t, std::shared_ptr<Slot>> map_;
  uint32_t next_ = 1;
};

}  // namespace history
