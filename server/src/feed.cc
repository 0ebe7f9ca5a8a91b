#include "rivezd/feed.h"

#include "rivez/coding.h"

namespace rivezd {
namespace {

class Builder {
 public:
  explicit Builder(std::vector<uint8_t>& out) : out_(out) {}
  void Small(const uint8_t* r) {
    if (count_ == 0) Open(kPacketRecords);
    std::memcpy(current() + 8 + kSmallRecordSize * count_, r, kSmallRecordSize);
    ++count_;
    current()[7] = static_cast<uint8_t>(count_);
    if (count_ == kRecordsPerPacket) count_ = 0;
  }
  void Frame(const uint8_t* f) {
    count_ = 0;
    Open(kPacketFrame);
    std::memcpy(current() + 8, f, kBigFrameSize);
    current()[7] = 1;
  }
  void Flush() { count_ = 0; }

 private:
  void Open(uint8_t kind) {
    start_ = out_.size();
    out_.resize(start_ + kPacketSize, 0);
    current()[4] = kind;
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
    if (!subscription && (r.flags & FeedRecord::kFlushAfter)) b.Flush();
  }
}

bool UnpackPacket(const uint8_t* packet, FeedRecords& out) {
  const uint8_t kind = packet[4];
  if (kind == kPacketFrame) {
    FeedRecord r;
    r.flags = FeedRecord::kFrame | FeedRecord::kFlushAfter;
    std::memcpy(r.bytes, packet + 8, kBigFrameSize);
    const uint8_t letter = r.bytes[0];
    if (letter == 's' || letter == 'v' || letter == 'V' || letter == 'P') r.stock = rivez::Load16(r.bytes + 1);
    out.push_back(r);
    return true;
  }
  if (kind != kPacketRecords) return false;
  const uint8_t count = packet[7];
  if (count > kRecordsPerPacket) return false;
  const size_t first = out.size();
  for (uint8_t i = 0; i < count; ++i) {
    FeedRecord r;
    std::memcpy(r.bytes, packet + 8 + kSmallRecordSize * i, kSmallRecordSize);
    switch (r.bytes[1]) {
      case 'A': case 'a': case 'R': case 'j': case 's': case 'V': case 'f': case 'v': case 'Z':
        r.stock = rivez::Load16(r.bytes + 2);
        break;
      default:
        break;
    }
    out.push_back(r);
  }
  if (out.size() > first) out.back().flags |= FeedRecord::kFlushAfter;
  return true;
}

void Sequencer::Stamp(uint8_t* packets, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (++last_ == 0) last_ = 1;
    rivez::Store32(packets + kPacketSize * i, last_);
  }
}

}  // namespace rivezd
