// Highest and lowest value over a sliding window of the last n bars (fewer at the start), in one
// pass with a monotonic queue of indexes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "history_core/series.h"

namespace history_core {

template <class Better>
std::vector<int32_t> RollingExtreme(const Column& c, size_t count, int n, Better better) {
  std::vector<int32_t> out(count);
  std::vector<size_t> q(count);
  size_t head = 0, tail = 0;
  for (size_t i = 0; i < count; ++i) {
    int32_t v = c[i];
    while (tail > head && !better(c[q[tail - 1]], v)) --tail;
    q[tail++] = i;
    if (q[head] + static_cast<size_t>(n) <= i) ++head;
    out[i] = c[q[head]];
  }
  return out;
}

inline std::vector<int32_t> RollingMax(const Column& c, size_t count, int n) {
  return RollingExtreme(c, count, n, [](int32_t a, int32_t b) { return a > b; });
}
inline std::vector<int32_t> RollingMin(const Column& c, size_t count, int n) {
  return RollingExtreme(c, count, n, [](int32_t a, int32_t b) { return a < b; });
}

}  // namespace history_core
