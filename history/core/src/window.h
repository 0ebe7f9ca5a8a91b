// Rounded averages over a sliding window of the last n values (fewer while the window fills):
// value i = R((sum + w x v(i)) / (len + w)). While the window fills the divisor changes; once it
// is full it stays n + w and the division becomes a multiply.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "rounding.h"

namespace history_core {

// The longest series the indicators take: sums of 32-bit values over it fit 64 bits with room.
inline constexpr size_t kMaxBars = size_t{1} << 28;

template <class Get, class Put>
void WindowAverage(size_t count, int n, int64_t w, Get get, Put put) {
  int64_t sum = 0;
  size_t i = 0;
  const size_t fill = static_cast<size_t>(n) - 1;  // bars before the window is full
  for (; i < count && i < fill; ++i) {
    int64_t v = get(i);
    sum += v;
    put(i, RoundRatio(sum + w * v, static_cast<int64_t>(i) + 1 + w));
  }
  if (i == count) return;
  const CFixedRatio ratio(n + w);
  for (; i < count; ++i) {
    int64_t v = get(i);
    sum += v;
    if (i >= static_cast<size_t>(n)) sum -= get(i - n);
    put(i, ratio.Round(sum + w * v));
  }
}

}  // namespace history_core
