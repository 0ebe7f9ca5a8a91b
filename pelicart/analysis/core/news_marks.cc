#include "analysis/core/news_marks.h"

#include <algorithm>
#include <chrono>

#include "analysis/core/periods.h"

namespace pelicart::analysis {
namespace {
int DayOf(const history_core::Bar& b) { return b.year * 10000 + b.month * 100 + b.day; }

// The number just below the first day of the bar's week (Sunday) or month.
int BeforeStretch(const history_core::Bar& b, int period) {
  using namespace std::chrono;
  if (period == kPeriodMonth) return b.year * 10000 + b.month * 100;
  const year_month_day ymd{year{b.year}, month{b.month}, day{b.day}};
  if (!ymd.ok()) return DayOf(b) - 1;
  const sys_days d{ymd};
  const sys_days sunday = d - (weekday{d} - Sunday);  // weeks run Sunday to Saturday
  const year_month_day m{sunday};
  return static_cast<int>(m.year()) * 10000 + static_cast<int>(static_cast<unsigned>(m.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(m.day())) - 1;
}
}  // namespace

std::vector<NewsMark> NewsMarks(const std::vector<history_core::Bar>& bars, int period, const std::vector<int>& days) {
  std::vector<NewsMark> marks;
  if (days.empty()) return marks;
  const bool grouped = period == kPeriodWeek || period == kPeriodMonth;
  for (size_t i = 0; i < bars.size(); ++i) {
    const int hi = DayOf(bars[i]);
    int lo = hi - 1;  // (lo, hi]: the bar's own day
    if (grouped) {
      lo = i > 0 ? DayOf(bars[i - 1]) : BeforeStretch(bars[i], period);
    } else if (IsMinutePeriod(period) && i > 0 && DayOf(bars[i - 1]) == hi) {
      continue;  // not the day's first bar
    }
    const auto after = std::upper_bound(days.begin(), days.end(), hi);
    if (after != days.begin() && *(after - 1) > lo) marks.push_back({i, *(after - 1)});
  }
  return marks;
}

}  // namespace pelicart::analysis
