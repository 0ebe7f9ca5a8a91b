#include "rivezd/feed_registry.h"

namespace rivezd {

uint32_t FeedRegistry::Create(Subscription subscription) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t id;
  do {
    id = next_++;
  } while (id == 0 || subscriptions_.count(id));
  subscriptions_[id] = std::make_shared<const Subscription>(std::move(subscription));
  return id;
}

bool FeedRegistry::Exists(uint32_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return subscriptions_.count(id) != 0;
}

bool FeedRegistry::SetStocks(uint32_t id, bool all, std::vector<uint8_t> stocks) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = subscriptions_.find(id);
  if (it == subscriptions_.end()) return false;
  Subscription s = *it->second;
  s.all = all;
  s.stocks = std::move(stocks);
  it->second = std::make_shared<const Subscription>(std::move(s));
  return true;
}

bool FeedRegistry::SetAlert(uint32_t id, uint32_t threshold) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = subscriptions_.find(id);
  if (it == subscriptions_.end()) {
    if (id != 0) return false;
    Subscription s;
    s.alertThreshold = threshold;
    subscriptions_[0] = std::make_shared<const Subscription>(std::move(s));
    return true;
  }
  Subscription s = *it->second;
  s.alertThreshold = threshold;
  it->second = std::make_shared<const Subscription>(std::move(s));
  return true;
}

std::shared_ptr<const Subscription> FeedRegistry::Get(uint32_t id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = subscriptions_.find(id);
  return it == subscriptions_.end() ? nullptr : it->second;
}

void FeedRegistry::Remove(uint32_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id != 0) subscriptions_.erase(id);
}

}  // namespace rivezd
