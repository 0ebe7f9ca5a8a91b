/*
 * Turns the state of a local history file into the request that brings it up to today, doing the
 * day arithmetic on std::chrono calendar days.
 */
#include "analysis/core/fill_plan.h"

#include <chrono>
#include <cstdio>

#include "analysis/core/periods.h"

namespace pelicart::analysis {

std::string DateText(const SimpleDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%d%02d%02d", d.year, d.month, d.day);
  return text;
}

namespace {
std::chrono::sys_days Days(const SimpleDate& d) {
  return std::chrono::year_month_day{std::chrono::year{d.year}, std::chrono::month{static_cast<unsigned>(d.month)},
                                     std::chrono::day{static_cast<unsigned>(d.day)}};
}
}  // namespace

long DaysBetween(const SimpleDate& a, const SimpleDate& b) { return static_cast<long>((Days(b) - Days(a)).count()); }

SimpleDate AddDays(const SimpleDate& d, long days) {
  const std::chrono::year_month_day ymd{Days(d) + std::chrono::days{days}};
  SimpleDate out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  return out;
}

FillPlan PlanFill(const FillInput& in) {
  FillPlan plan;
  plan.kind = HistoryKind(in.period);
  plan.end = DateText(in.today);
  size_t count = in.count;
  // The file's tag is compared with the history kind the period needs; when they differ, the bars
  // held count as none.
  if (in.tag != 0 && in.tag != static_cast<uint32_t>(plan.kind)) {
    plan.deleteFile = true;
    count = 0;
  }
  if (count == 0 || !in.last.Valid()) {
    plan.request = true;
    return plan;
  }
  const long d = DaysBetween(in.last, in.today);
  if (d <= 0) return plan;  // the last bar is today: nothing to ask for
  plan.request = true;
  // The check is done in 64 bits. For example, with 300 bars a day, 2 days since the last bar and
  // 15,800 bars held, 600 + 15,800 is more than 16,200, so the file is fetched again.
  if (IsMinutePeriod(in.period) &&
      static_cast<uint64_t>(d) * static_cast<uint64_t>(BarsPerDay(in.period)) + count > kMinuteBarCap) {
    plan.deleteFile = true;
    plan.word = kRefetchDays;
    return plan;
  }
  // AddDays rolls over month and year ends.
  plan.start = DateText(AddDays(in.last, 1));
  return plan;
}

}  // namespace pelicart::analysis
