/*
 * Answers questions about chart period codes: whether a code is valid or a minute period, its
 * day-table parameter, its history kind and its bars per day. NextPeriod gives the code that comes
 * next when the user cycles through the periods.
 */
#include "analysis/core/periods.h"

#include <algorithm>

namespace pelicart::analysis {
namespace {
// Paired with kMinutePeriods by index: each entry belongs to the minute period at the same
// position.
constexpr std::array<int, 10> kBarsPerDay = {270, 90, 54, 27, 18, 13, 9, 6, 4, 3};
constexpr std::array<int, 13> kOrder = {1, 3, 5, 10, 15, 20, 30, 45, 60, 90, kPeriodDay, kPeriodWeek, kPeriodMonth};
}  // namespace

bool IsMinutePeriod(int period) {
  return std::find(kMinutePeriods.begin(), kMinutePeriods.end(), period) != kMinutePeriods.end();
}
bool IsValidPeriod(int period) { return IsMinutePeriod(period) || (period >= kPeriodDay && period <= kPeriodMonth); }
// Codes 100, 101 and 102 map to 1, 2 and 3.
int DayTableParam(int period) { return period >= kPeriodDay && period <= kPeriodMonth ? period - 99 : 0; }
int HistoryKind(int period) { return IsMinutePeriod(period) ? 128 : 256; }

int BarsPerDay(int period) {
  for (size_t i = 0; i < kMinutePeriods.size(); ++i)
    if (kMinutePeriods[i] == period) return kBarsPerDay[i];
  return 0;
}

int NextPeriod(int period) {
  auto it = std::find(kOrder.begin(), kOrder.end(), period);
  if (it == kOrder.end()) return kPeriodDay;
  ++it;
  // After the last code the order wraps back to the first, one minute.
  return it == kOrder.end() ? kOrder.front() : *it;
}

}  // namespace pelicart::analysis
