// The resolver's process-wide state: the notifier, the last accepted real-time sequence number,
// the pending text (news from 'L'/'l' records or a long text from big frames, one at a time) and
// the order-volume detail being assembled from 'v' frames. Touched only on the receiving thread,
// except the notifier, which any thread may replace.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "zel/notify.h"

namespace zel {

// The text being assembled. Its kind decides how it is delivered: news goes to the news store, a
// long text (a 26-byte header and the text) to the notifier. Records of the other kind neither
// extend it nor deliver it as theirs: their end marker drops it.
class PendingText {
 public:
  enum Kind { kNews, kLongText };
  bool active() const { return active_; }
  bool active(Kind kind) const { return active_ && kind_ == kind; }
  Kind kind() const { return kind_; }
  // Starts a zeroed text of `total` bytes with the write position at `position`. False (and
  // nothing pending) when memory runs out.
  bool Start(Kind kind, size_t total, size_t position = 0);
  // Copies min(n, room left) bytes at the write position; returns the bytes copied.
  size_t Append(const unsigned char* src, size_t n);
  unsigned char* data() { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  size_t position() const { return position_; }
  void Clear();

  char tag[3] = {};          // news: bytes 2..4 of the starting record
  unsigned char extra = 0;   // news: byte 7 of the starting record

 private:
  bool active_ = false;
  Kind kind_ = kNews;
  std::vector<unsigned char> bytes_;
  size_t position_ = 0;
};

// One side of the order-volume detail: up to 50 positions and the number of entries received.
struct VolDetail {
  static constexpr unsigned kPositions = 50;
  uint32_t values[kPositions] = {};
  unsigned received = 0;
};

struct ResolverState {
  std::atomic<ZELNOTIFIER> notifier{nullptr};
  uint32_t lastSequence = 0;
  PendingText pending;
  VolDetail bid, ask;
};

ResolverState& State();

}  // namespace zel
