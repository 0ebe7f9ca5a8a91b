// Real-time registrations. Each TCP feed has a registration id (the first word of its quote
// reply, which clients pass back as the net ID to change what the feed carries) and a
// subscription. Id 0 stands for the multicast stream (it carries everything; only its alert
// threshold can be set). Subscriptions are immutable snapshots swapped on change, so a feed
// reads one consistently while a request replaces it.
//
// A registration is made by a request handler before its connection is told that it now
// carries a feed; until the connection attaches, the packets of the market steps after its
// quotes are kept here for it, so that none is lost in between. Thread-safe.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "rivezd/feed.h"

namespace rivezd {

class FeedRegistry {
 public:
  // A registration whose quotes were taken at market generation `generation`.
  uint32_t Create(Subscription subscription, uint64_t generation);
  bool Exists(uint32_t id) const;
  // Replaces the stock list of a registration from the step after `generation`, keeping its
  // alert threshold. False for an unknown id.
  bool SetStocks(uint32_t id, bool all, std::vector<uint8_t> stocks, uint64_t generation);
  bool SetAlert(uint32_t id, uint32_t threshold);
  std::shared_ptr<const Subscription> Get(uint32_t id) const;
  void Remove(uint32_t id);

  // Registrations not yet attached get the packets of a market step (packed by `pack` with the
  // subscription that applies to it), unstamped.
  void KeepForUnattached(uint64_t generation,
                         const std::function<void(const Subscription&, std::vector<uint8_t>&)>& pack);
  // Marks a registration attached to its connection and hands over the packets kept for it.
  std::vector<uint8_t> Attach(uint32_t id);

 private:
  struct Entry {
    std::shared_ptr<const Subscription> subscription;
    bool attached = false;
    std::vector<uint8_t> kept;
  };
  mutable std::mutex mutex_;
  std::map<uint32_t, Entry> entries_;
  uint32_t next_ = 1001;
};

}  // namespace rivezd
