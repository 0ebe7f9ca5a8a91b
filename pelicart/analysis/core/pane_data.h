// What one pane of the chart shows, computed from the bars with the history indicators: the
// lines (or bars, blocks, dots) of its kind and their value labels. Painting reads only this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/core/tech_params.h"
#include "analysis/core/tower.h"
#include "history_core/series.h"

namespace pelicart::analysis {

enum class Unit {
  Count,  // volumes, trades, amounts, OBV: plain integers
  Price,  // the price unit (value / 10^decimals)
  Ratio,  // hundredths of a percent
};

struct PaneLine {
  std::string name;
  uint32_t color = 0xFFFFFF;
  std::vector<int32_t> values;  // one per bar
  size_t from = 0;              // first bar drawn (SAR leaves out the first ten)
  bool dots = false;            // SAR: a mark per bar instead of a polyline
  bool histogram = false;       // drawn as bars from zero
  int period = 0;               // for the labels
};

struct PaneData {
  int kind = 0;
  Unit unit = Unit::Ratio;
  std::vector<PaneLine> lines;
  std::vector<int32_t> bars;  // volume, trades or amount (kinds 1-3)
  std::vector<TowerBlock> tower;
  bool candles = false;        // kind 15 draws the bars themselves
};

inline constexpr uint32_t kRed = 0xFF5050;
inline constexpr uint32_t kGreen = 0x66FF66;
inline constexpr uint32_t kWhite = 0xFFFFFF;

// The pane of indicator `kind` (1-17) over the series; `rec` is the bars' trade counts (kind 2).
PaneData ComputePane(int kind, const history_core::BarSeries& s, const history_core::Column& rec, const TechParams& p);
// The price pane's moving averages MA1-MA6 (shown ones only), closes averaged over each period.
std::vector<PaneLine> ComputeAverages(const history_core::BarSeries& s, const TechParams& p);

// Lowest and highest value a pane draws over bars [first, first + count); false when it draws
// nothing there.
bool PaneRange(const PaneData& pane, size_t first, size_t count, int64_t& lo, int64_t& hi);

// The label texts of a pane for bar i, in the kind's formats. `name` is the display name of the
// kind; decimals are the stock's price decimals.
struct ValueLabel {
  std::string text;
  uint32_t color = 0xFFFFFF;
};
std::vector<ValueLabel> ValueLabels(const PaneData& pane, size_t i, const std::string& name, int decimals);

}  // namespace pelicart::analysis
