#include "analysis/core/fill_plan.h"

#include <cstdio>

#include "analysis/core/periods.h"
#include "history_core/dates.h"

namespace pelicart::analysis {

std::string DateText(const SimpleDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%d%02d%02d", d.year, d.month, d.day);
  return text;
}

long DaysBetween(const SimpleDate& a, const SimpleDate& b) {
  return static_cast<long>(history_core::DaySerial(b.year, b.month, b.day) -
                           history_core::DaySerial(a.year, a.month, a.day));
}

SimpleDate AddDays(const SimpleDate& d, long days) {
  // Civil date of a day serial (days since 1970-01-01).
  int64_t z = history_core::DaySerial(d.year, d.month, d.day) + days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  SimpleDate out;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2 ? 1 : 0));
  return out;
}

FillPlan PlanFill(const FillInput& in) {
  FillPlan plan;
  plan.kind = HistoryKind(in.period);
  plan.end = DateText(in.today);
  size_t count = in.count;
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
  if (IsMinutePeriod(in.period) &&
      static_cast<uint64_t>(d) * static_cast<uint64_t>(BarsPerDay(in.period)) + count > kMinuteBarCap) {
    plan.deleteFile = true;
    plan.word = kRefetchDays;
    return plan;
  }
  plan.start = DateText(AddDays(in.last, 1));
  return plan;
}

}  // namespace pelicart::analysis
