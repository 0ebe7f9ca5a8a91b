/*
 * Packs feed records into fixed-size real-time packets and unpacks them again. Builder appends
 * packets to a caller's vector: small records share a packet up to kRtRecordsPerPacket, and each
 * big frame gets a packet of its own. PackRecords filters records by an optional subscription
 * before building. UnpackPacket reverses this and sets kFlushAfter on the last record of each
 * packet, so unfiltered repacking ends packets where the source packets ended. Sequencer then
 * writes a running 32-bit number at the start of each packet.
 */
#include "rivezd/feed.h"

#include "rivez/coding.h"

namespace rivezd {
namespace {

// count_ is the number of records in the open packet, and 0 means the next Small opens a fresh
// packet. The count byte is rewritten after every add, so a packet is complete at any moment. Once
// count_ reaches kRtRecordsPerPacket it resets, and the following record starts a new packet.
// Frame and Flush also reset count_, so small records never continue a packet that was opened
// earlier.
class Builder {
 public:
  explicit Builder(std::vector<uint8_t>& out) : out_(out) {}
  void Small(const uint8_t* r) {
    if (count_ == 0) Open(rivez::kRtKindRecords);
    std::memcpy(current() + rivez::kRtBody + rivez::kRtRecordSize * count_, r, rivez::kRtRecordSize);
    ++count_;
    current()[rivez::kRtCount] = static_cast<uint8_t>(count_);
    if (count_ == rivez::kRtRecordsPerPacket) count_ = 0;
  }
  void Frame(const uint8_t* f) {
    count_ = 0;
    Open(rivez::kRtKindFrame);
    std::memcpy(current() + rivez::kRtBody, f, kBigFrameSize);
    current()[rivez::kRtCount] = 1;
  }
  void Flush() { count_ = 0; }

 private:
  void Open(uint8_t kind) {
    start_ = out_.size();
    // The resize zero-fills the new packet and may reallocate out_. For that reason current()
    // recomputes the pointer from start_ on every use instead of caching it.
    out_.resize(start_ + rivez::kRtPacketSize, 0);
    current()[rivez::kRtKind] = kind;
  }
  uint8_t* current() { return out_.data() + start_; }
  std::vector<uint8_t>& out_;
  size_t start_ = 0;
  size_t count_ = 0;
};

}  // namespace

void PackRecords(const FeedRecords& records, const Subscription* subscription, std::vector<uint8_t>& out) {
  Builder b(out);
  for (const FeedRecord& r : records) {
    // An alert record passes only through a subscription with a nonzero threshold and an
    // alertVolume of at least that threshold, so alerts are always dropped when there is no
    // subscription. Any other record passes when there is no subscription, or when Passes accepts
    // its stock.
    if (r.flags & FeedRecord::kAlert) {
      if (!subscription || subscription->alertThreshold == 0 || r.alertVolume < subscription->alertThreshold)
        continue;
    } else if (subscription && !subscription->Passes(r.stock)) {
      continue;
    }
    if (r.frame())
      b.Frame(r.bytes);
    else
      b.Small(r.bytes);
    // kFlushAfter is honoured only in unfiltered packing, because filtering removes records and
    // the source packet boundaries no longer line up.
    if (!subscription && (r.flags & FeedRecord::kFlushAfter)) b.Flush();
  }
}

// Returns false, leaving out untouched, for an unknown packet kind or a count above
// kRtRecordsPerPacket. A frame packet yields exactly one record. The stock number is filled in
// only for the frame letters and record codes listed here; other records keep the default stock
// value.
bool UnpackPacket(const uint8_t* packet, FeedRecords& out) {
  const uint8_t kind = packet[rivez::kRtKind];
  if (kind == rivez::kRtKindFrame) {
    FeedRecord r;
    r.flags = FeedRecord::kFrame | FeedRecord::kFlushAfter;
    std::memcpy(r.bytes, packet + rivez::kRtBody, kBigFrameSize);
    const uint8_t letter = r.bytes[rivez::kFrameCode];
    if (letter == rivez::kFrameMatch || letter == rivez::kFrameQueue || letter == rivez::kFrameAlert ||
        letter == rivez::kFrameP)
      r.stock = rivez::Load16(r.bytes + rivez::kFrameStockNo);
    out.push_back(r);
    return true;
  }
  if (kind != rivez::kRtKindRecords) return false;
  const uint8_t count = packet[rivez::kRtCount];
  if (count > rivez::kRtRecordsPerPacket) return false;
  const size_t first = out.size();
  for (uint8_t i = 0; i < count; ++i) {
    FeedRecord r;
    std::memcpy(r.bytes, packet + rivez::kRtBody + rivez::kRtRecordSize * i, rivez::kRtRecordSize);
    switch (r.bytes[rivez::kRecCode]) {
      case rivez::kRecLimitUp: case rivez::kRecLimitDown: case rivez::kRecLimits: case rivez::kRecStatus:
      case rivez::kRecPrice: case rivez::kRecVolume: case rivez::kRecBestPrice: case rivez::kRecBestVolume:
      case rivez::kRecVirtual:
        r.stock = rivez::Load16(r.bytes + rivez::kRecStockNo);
        break;
      default:
        break;
    }
    out.push_back(r);
  }
  // Only a packet that produced at least one record marks its last record. A zero-count packet
  // adds nothing and marks nothing.
  if (out.size() > first) out.back().flags |= FeedRecord::kFlushAfter;
  return true;
}

// Each packet gets the next value of last_. When the counter wraps it skips 0, so 0 is never
// stamped: a last_ of 0xFFFFFFFF stamps 1 next.
void Sequencer::Stamp(uint8_t* packets, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (++last_ == 0) last_ = 1;
    rivez::Store32(packets + rivez::kRtPacketSize * i, last_);
  }
}

}  // namespace rivezd
