#include "history_news.h"

namespace pelicart::info {
namespace {
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && Leap(y) ? 29 : kDays[(m + 11) % 12];
}
bool Same(const Ymd& a, const Ymd& b) { return a.year == b.year && a.month == b.month && a.day == b.day; }
}  // namespace

Ymd DayBefore(const Ymd& d) {
  if (d.day > 1) return {d.year, d.month, d.day - 1};
  const int month = d.month > 1 ? d.month - 1 : 12;
  const int year = d.month > 1 ? d.year : d.year - 1;
  return {year, month, DaysIn(year, month)};
}

Ymd YearBefore(const Ymd& d) {
  Ymd out{d.year - 1, d.month, d.day};
  if (out.month >= 1 && out.month <= 12 && out.day > DaysIn(out.year, out.month)) out.day = DaysIn(out.year, out.month);
  return out;
}

std::optional<DateRange> HistoryNewsRange(const std::optional<Ymd>& lastStored, const Ymd& tradeDate, bool tradingDay) {
  DateRange r{lastStored ? *lastStored : YearBefore(tradeDate), tradingDay ? DayBefore(tradeDate) : tradeDate};
  if (Same(r.from, r.to)) return std::nullopt;
  return r;
}
}  // namespace pelicart::info
