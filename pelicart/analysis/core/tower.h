// The TOWER pane's blocks: each bar is a block from its "other end" to its close, and a state 1-6
// carried from bar to bar decides the other end and the colour. States 1 and 6 rise (red), 2 and
// 5 fall (white), 3 and 4 mark a turn (both colours). Bar 0 has no state (0): a line at its close.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "history_core/series.h"

namespace pelicart::analysis {

struct TowerBlock {
  int state = 0;
  int32_t end = 0;    // the other end E
  int32_t close = 0;  // C
  int32_t turn = 0;   // the turning price T in force after this bar
};

// Blocks of every bar of the closes (opens for bar 0's other end).
std::vector<TowerBlock> Tower(const history_core::Column& open, const history_core::Column& close, size_t count);

}  // namespace pelicart::analysis
