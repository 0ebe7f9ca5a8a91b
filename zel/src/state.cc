/*
 * Manages the pending text buffer and the single process-wide ResolverState. Start always clears
 * the previous text before allocating a zeroed buffer. Append fills forward from the write
 * position and never grows the buffer. Clear releases the memory and resets tag and extra. State
 * hands out one static instance created on its first call.
 */
#include "state.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zel {

bool PendingText::Start(Kind kind, size_t total, size_t position) {
  // Clearing first means a failed allocation leaves nothing active, with the old text, tag and
  // extra already gone.
  Clear();
  kind_ = kind;
  try {
    // On bad_alloc, active_ is still false from Clear, so Append copies nothing.
    bytes_.assign(total, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A start position past the end is clamped. For example, total 10 and position 15 give 10, so
  // nothing can be appended.
  position_ = std::min(position, total);
  active_ = true;
  return true;
}

size_t PendingText::Append(const unsigned char* src, size_t n) {
  if (!active_) return 0;
  size_t room = bytes_.size() - position_;
  // Example: with size 10, position 7 and n 5, room is 3, so 3 bytes are copied and 3 is returned.
  size_t count = std::min(n, room);
  if (count) std::memcpy(bytes_.data() + position_, src, count);
  position_ += count;
  return count;
}

void PendingText::Clear() {
  active_ = false;
  // Swapping with an empty vector frees the capacity, which clear() alone would keep.
  std::vector<unsigned char>().swap(bytes_);
  position_ = 0;
  std::memset(tag, 0, sizeof tag);
  extra = 0;
}

ResolverState& State() {
  // A function-local static is built once, on first use, and that initialisation is thread-safe
  // under C++11.
  static ResolverState state;
  return state;
}

}  // namespace zel
