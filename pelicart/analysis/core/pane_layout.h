// Pane arrangements 0-4: the price pane and 0-4 indicator panes, with height weights
// (1), (6,4), (6,2,2), (6,1,1,1), (6,1,1,1,1). The height below the title area is divided by the sum
// of the weights; each pane gets its weight times that unit and the last reaches the bottom.
#pragma once
#include <utility>
#include <vector>

namespace pelicart::analysis {

inline constexpr int kLayoutCount = 5;
std::vector<int> PaneWeights(int layout);
// (top, bottom) pixel rows of each pane, price pane first.
std::vector<std::pair<int, int>> PaneRows(int layout, int top, int bottom);
int NextLayout(int layout);

}  // namespace pelicart::analysis
