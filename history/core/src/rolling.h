// Highest or lowest value over a sliding window of the last n bars (fewer at the start), in three
// branch-free passes: prefix extremes within blocks of n bars, suffix extremes within the same
// blocks, and for each bar the extreme of the suffix where its window starts and the prefix
// where it ends.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "history_core/series.h"

namespace history_core {

template <class Pick>
void RollingExtreme(const Column& c, size_t count, int n, Pick pick, int32_t* out, int32_t* scratch) {
  const size_t w = std::min(static_cast<size_t>(n), count);
  for (size_t start = 0; start < count; start += w) {
    const size_t end = std::min(start + w, count);
    int32_t g = c[start];
    out[start] = g;
    for (size_t i = start + 1; i < end; ++i) out[i] = g = pick(g, c[i]);
    int32_t h = c[end - 1];
    scratch[end - 1] = h;
    for (size_t i = end - 1; i-- > start;) scratch[i] = h = pick(h, c[i]);
  }
  for (size_t i = w; i < count; ++i) out[i] = pick(scratch[i - w + 1], out[i]);
}

// The highest high and lowest low of each bar's window.
struct Extremes {
  std::vector<int32_t> hhv, llv;
  Extremes(const BarSeries& s, int n) : hhv(s.count), llv(s.count) {
    std::vector<int32_t> scratch(s.count);
    RollingExtreme(
        s.high, s.count, n, [](int32_t a, int32_t b) { return std::max(a, b); }, hhv.data(), scratch.data());
    RollingExtreme(
        s.low, s.count, n, [](int32_t a, int32_t b) { return std::min(a, b); }, llv.data(), scratch.data());
  }
};

}  // namespace history_core
