// The real-time stream: records grouped into 44-byte packets.
//
// Packet: bytes 0-3 sequence number (big-endian; each destination numbers its own packets from
// 1, skipping 0 on wrap-around); byte 4 kind: 0 for up to four 9-byte records in bytes 8-43, '0'
// for one 36-byte big frame in bytes 8-43; byte 7 the number of records (1 for a frame); other
// bytes zero.
//
// The model produces a batch of FeedRecords per simulated second. The full stream (multicast,
// --record, TCP feeds subscribed to everything) is the batch packed in order; a TCP feed with a
// stock list gets the records of its stocks and every market record, packed afresh. Alert
// records (large single trades) are not part of the full stream: each feed gets those whose
// volume reaches the threshold it registered.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "rivezd/feed_records.h"

namespace rivezd {

struct FeedRecord {
  enum Flags : uint8_t { kFrame = 1, kFlushAfter = 2, kAlert = 4 };
  uint16_t stock = 0;        // stock number concerned; 0 for market records
  uint8_t flags = 0;
  uint32_t alertVolume = 0;  // kAlert: the trade's volume
  uint8_t bytes[kBigFrameSize] = {};
  bool frame() const { return flags & kFrame; }
};
using FeedRecords = std::vector<FeedRecord>;

// Appends a small record and returns its 9 bytes to fill.
inline uint8_t* AddRecord(FeedRecords& out, uint16_t stock) {
  out.emplace_back();
  out.back().stock = stock;
  return out.back().bytes;
}
inline uint8_t* AddFrame(FeedRecords& out, uint16_t stock, uint8_t extraFlags = 0) {
  out.emplace_back();
  out.back().stock = stock;
  out.back().flags = static_cast<uint8_t>(FeedRecord::kFrame | extraFlags);
  return out.back().bytes;
}

// The stocks a feed carries. Market records (stock 0) always pass.
//
// A subscription takes effect with the market step after the quotes its registration reply
// holds (`since`, the market generation those quotes were taken at): the records of that step
// and earlier go by the subscription it replaced (`before`; none for a new registration), so a
// client neither misses nor receives twice a change of the stocks it was sent quotes for.
struct Subscription {
  bool all = true;
  std::vector<uint8_t> stocks;  // indexed by stock number
  uint32_t alertThreshold = 0;  // 0: no alerts
  uint64_t since = 0;
  std::shared_ptr<const Subscription> before;
  bool Passes(uint16_t no) const { return no == 0 || all || (no < stocks.size() && stocks[no]); }
  // The subscription that applies to the records of a market step; null: none.
  const Subscription* At(uint64_t generation) const {
    if (generation > since) return this;
    return before ? before->At(generation) : nullptr;
  }
};

// Packs records into packets appended to out (sequence words left 0). With `subscription`, only
// records that pass it (and alerts at or above its threshold) are packed; without, every
// non-alert record is packed and kFlushAfter marks end a packet (so a replayed stream is packed
// as it was recorded).
void PackRecords(const FeedRecords& records, const Subscription* subscription, std::vector<uint8_t>& out);

// Splits a packet back into records (replay). False for a packet of unknown kind or with more
// than four records; out is unchanged then.
bool UnpackPacket(const uint8_t* packet, FeedRecords& out);

// Sequence numbers of one destination.
class Sequencer {
 public:
  // `last` is the number before the first one stamped.
  explicit Sequencer(uint32_t last = 0) : last_(last) {}
  // Stamps `count` packets starting at `packets`.
  void Stamp(uint8_t* packets, size_t count);
  uint32_t last() const { return last_; }

 private:
  uint32_t last_ = 0;
};

}  // namespace rivezd
