// Real-time registrations. Each TCP feed has a registration id (the first word of its quote
// reply, which clients pass back as the net ID to change what the feed carries) and a
// subscription. Id 0 stands for the multicast stream (it carries everything; only its alert
// threshold can be set). Subscriptions are immutable snapshots swapped on change, so a feed
// reads one consistently while a request replaces it. Thread-safe.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "rivezd/feed.h"

namespace rivezd {

class FeedRegistry {
 public:
  uint32_t Create(Subscription subscription);
  bool Exists(uint32_t id) const;
  // Replaces the stock list of a registration, keeping its alert threshold. False for an
  // unknown id.
  bool SetStocks(uint32_t id, bool all, std::vector<uint8_t> stocks);
  bool SetAlert(uint32_t id, uint32_t threshold);
  std::shared_ptr<const Subscription> Get(uint32_t id) const;
  void Remove(uint32_t id);

 private:
  mutable std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<const Subscription>> subscriptions_;
  uint32_t next_ = 1001;
};

}  // namespace rivezd
