/*
 * Splits a chart's height into the price pane and its indicator panes by fixed weights for each
 * arrangement, and steps through the arrangements in turn. PaneRows takes its weights from
 * PaneWeights.
 */
#include "analysis/core/pane_layout.h"

#include <cstddef>
#include <numeric>

namespace pelicart::analysis {

std::vector<int> PaneWeights(int layout) {
  switch (layout) {
    case 1: return {6, 4};
    case 2: return {6, 2, 2};
    case 3: return {6, 1, 1, 1};
    case 4: return {6, 1, 1, 1, 1};
    default: return {1};
  }
}

std::vector<std::pair<int, int>> PaneRows(int layout, int top, int bottom) {
  const std::vector<int> w = PaneWeights(layout);
  const int sum = std::accumulate(w.begin(), w.end(), 0);
  // Example: layout 2 over rows 20..220 has weight sum 10 and unit 20, giving rows (20,140),
  // (140,180), (180,220).
  const int unit = bottom > top ? (bottom - top) / sum : 0;
  std::vector<std::pair<int, int>> rows;
  int y = top;
  for (size_t i = 0; i < w.size(); ++i) {
    // The last pane always ends at bottom and takes the remainder of the division. With bottom <=
    // top the unit is 0, so every pane but the last is empty.
    const int end = i + 1 == w.size() ? bottom : y + w[i] * unit;
    rows.emplace_back(y, end);
    y = end;
  }
  return rows;
}

int NextLayout(int layout) { return layout >= 4 || layout < 0 ? 0 : layout + 1; }

}  // namespace pelicart::analysis
