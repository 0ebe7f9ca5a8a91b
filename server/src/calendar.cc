/*
 * Converts between civil dates and a day count from 1970-01-01 in the proleptic Gregorian
 * calendar, and builds on it the weekday, the trading-day test and the steps to the previous or
 * next trading day. A trading day here is any Monday to Friday; no other day is excluded. Parsing
 * an eight-digit date runs it through both conversions to reject impossible days. The default
 * trade date is today's local date, or the trading day before it on a weekend.
 */
#include "rivezd/calendar.h"

#include <ctime>

namespace rivezd {

// Counts years from March so the leap day falls last; an era is 400 years of 146097 days, and
// 719468 is 1970-01-01 in that count. Example: 2024-03-01 gives era 5, yoe 24, doy 0, doe 8766,
// and 730485 + 8766 - 719468 = 19783.
int64_t DaysFromCivil(const Date& d) {
  int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (d.month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: 19783 gives era 5, doe 8766, yoe 24, doy 0, mp 0, so day 1, month
// 3, year 2024.
Date CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  Date d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

int Weekday(const Date& d) {
  const int64_t days = DaysFromCivil(d);
  // Day 0 gives (0 + 11) % 7 = 4, so 0 is Sunday and 6 is Saturday; the added 11 keeps negative
  // remainders of days before 1970 in range.
  return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
}

bool IsTradingDay(const Date& d) {
  const int w = Weekday(d);
  return w != 0 && w != 6;
}

Date PreviousTradingDay(const Date& d) {
  // Steps one day at a time, so at most a weekend is skipped.
  int64_t days = DaysFromCivil(d) - 1;
  while (!IsTradingDay(CivilFromDays(days))) --days;
  return CivilFromDays(days);
}

Date NextTradingDay(const Date& d) {
  int64_t days = DaysFromCivil(d) + 1;
  while (!IsTradingDay(CivilFromDays(days))) ++days;
  return CivilFromDays(days);
}

uint32_t Yyyymmdd(const Date& d) {
  return static_cast<uint32_t>(d.year * 10000 + d.month * 100 + d.day);
}

std::optional<Date> ParseYyyymmdd(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  int v[3] = {0, 0, 0};
  for (size_t i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const int field = i < 4 ? 0 : i < 6 ? 1 : 2;
    v[field] = v[field] * 10 + (text[i] - '0');
  }
  Date d{v[0], v[1], v[2]};
  if (d.year < 1990 || d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  // A day past the month's end comes back shifted: 20230231 round-trips to 2023-03-03 and is
  // rejected.
  if (!(CivilFromDays(DaysFromCivil(d)) == d)) return std::nullopt;
  return d;
}

Date DefaultTradeDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Date today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  return IsTradingDay(today) ? today : PreviousTradingDay(today);
}

}  // namespace rivezd
