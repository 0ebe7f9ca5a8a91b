// Which bars of a chart carry a history news mark. A bar is marked when its stretch of days holds
// a day with stored news: a day bar its own day; a week or month bar the days after the previous
// bar up to its own (the first bar: the days of its own week or month up to it); minute bars
// mark the first bar of a day with news. Each mark names the latest news day it covers, the day
// the history news view opens on.
#pragma once
#include <cstddef>
#include <vector>

#include "history_core/records.h"

namespace pelicart::analysis {

struct NewsMark {
  size_t bar = 0;
  int day = 0;  // yyyymmdd
  bool operator==(const NewsMark&) const = default;
};

// `days`: yyyymmdd numbers, ascending. Bars in date order. Marks in bar order.
std::vector<NewsMark> NewsMarks(const std::vector<history_core::Bar>& bars, int period, const std::vector<int>& days);

}  // namespace pelicart::analysis
