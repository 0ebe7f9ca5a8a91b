/*
 * Maps feed ids to immutable Subscription snapshots under one mutex. Every change builds a new
 * Subscription and swaps in a fresh shared_ptr, so a reader holding an earlier snapshot from Get
 * keeps a consistent view. A generation marks when a stock list took effect, and SetStocks keeps
 * the previous list in before so At can choose the one in force. Entries that are not attached
 * collect packed data in kept until Attach hands it over. Id 0 is the multicast entry: Create
 * never returns it, SetAlert creates it and Remove leaves it.
 */
#include "rivezd/feed_registry.h"

namespace rivezd {

// Ids are taken in increasing order. After the counter wraps, 0 and any id still in use are
// skipped.
uint32_t FeedRegistry::Create(Subscription subscription, uint64_t generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t id;
  do {
    id = next_++;
  } while (id == 0 || entries_.count(id));
  subscription.since = generation;
  subscription.before.reset();
  entries_[id].subscription = std::make_shared<const Subscription>(std::move(subscription));
  return id;
}

bool FeedRegistry::Exists(uint32_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.count(id) != 0;
}

bool FeedRegistry::SetStocks(uint32_t id, bool all, std::vector<uint8_t> stocks, uint64_t generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  // The old list goes on for the steps the new quotes already hold (one level is enough: the
  // steps before the old list took effect were distributed long ago).
  Subscription old = *it->second.subscription;
  old.before.reset();
  Subscription s = old;
  s.all = all;
  s.stocks = std::move(stocks);
  s.since = generation;
  s.before = std::make_shared<const Subscription>(std::move(old));
  it->second.subscription = std::make_shared<const Subscription>(std::move(s));
  return true;
}

// An unknown nonzero id fails. An unknown id 0 creates a default subscription with this threshold.
// For an existing entry only the threshold changes, and since and before are kept.
bool FeedRegistry::SetAlert(uint32_t id, uint32_t threshold) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) {
    if (id != 0) return false;
    Subscription s;
    s.alertThreshold = threshold;
    Entry& e = entries_[0];
    e.subscription = std::make_shared<const Subscription>(std::move(s));
    e.attached = true;  // the multicast stream needs no connection
    return true;
  }
  Subscription s = *it->second.subscription;
  s.alertThreshold = threshold;
  it->second.subscription = std::make_shared<const Subscription>(std::move(s));
  return true;
}

std::shared_ptr<const Subscription> FeedRegistry::Get(uint32_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second.subscription;
}

void FeedRegistry::Remove(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id != 0) entries_.erase(id);
}

// For each unattached entry, the subscription in force at generation, if At finds one, packs into
// that entry's kept buffer. pack runs under the registry's non-recursive mutex, so it must not
// call back into the registry.
void FeedRegistry::KeepForUnattached(uint64_t generation,
                                     const std::function<void(const Subscription&, std::vector<uint8_t>&)>& pack) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [id, e] : entries_) {
    if (e.attached) continue;
    if (const Subscription* s = e.subscription->At(generation)) pack(*s, e.kept);
  }
}

// Once an entry is attached, KeepForUnattached skips it. Its buffered bytes are moved out to the
// caller, and an unknown id yields an empty vector.
std::vector<uint8_t> FeedRegistry::Attach(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return {};
  it->second.attached = true;
  return std::move(it->second.kept);
}

}  // namespace rivezd
