/*
 * Computes the TOWER blocks in one pass over the closes. From bar to bar it carries the previous
 * close, the previous block's other end, the turning price and the state.
 */
#include "analysis/core/tower.h"

namespace pelicart::analysis {

std::vector<TowerBlock> Tower(const history_core::Column& open, const history_core::Column& close, size_t count) {
  std::vector<TowerBlock> out(count);
  if (count == 0) return out;
  out[0].state = 0;
  out[0].end = open[0];
  out[0].close = close[0];
  int32_t p = close[0];  // previous close
  int32_t b = open[0];   // previous block's other end
  int32_t t = 0;         // turning price
  int state = 0;
  for (size_t i = 1; i < count; ++i) {
    const int32_t c = close[i];
    // The other end is the previous close, unless a transition below replaces it with the previous
    // block's end.
    int32_t e = p;
    if (i == 1) {
      // Bar 1 can only rise (state 1) or fall (state 5), with no turn yet.
      state = c > p ? 1 : 5;
    } else {
      switch (state) {
        case 1:
          if (c > p) state = 1;
          else if (c < b) state = 3, t = b;
          else state = 2;
          break;
        case 2:
          if (c >= p) state = 1;
          else state = 3, e = b, t = p;
          break;
        case 3:
          if (c > t) state = 4;
          else state = c < p ? 5 : 6;
          break;
        case 4:
          if (c < t) state = 3;
          else state = c > p ? 1 : 2;
          break;
        case 5:
          if (c <= b) state = c < p ? 5 : 6;
          else state = 4, t = b;
          break;
        default:  // 6
          if (c > p) state = 4, e = b, t = p;
          else state = 5;
          break;
      }
    }
    // Example: open 9 with closes 10, 12, 11 gives blocks (state 0, end 9, close 10), (1, 10, 12)
    // and (2, 12, 11).
    out[i] = TowerBlock{state, e, c, t};
    b = e;
    p = c;
  }
  return out;
}

}  // namespace pelicart::analysis
