// Calendar arithmetic of the simulated exchange: civil dates, weekdays, and the trading days
// (every weekday is a trading day; the simulator keeps no holiday table).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace rivezd {

struct Date {
  int year = 0, month = 0, day = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

// Days since 1970-01-01 (proleptic Gregorian) and back.
int64_t DaysFromCivil(const Date& d);
Date CivilFromDays(int64_t days);
// 0 = Sunday ... 6 = Saturday.
int Weekday(const Date& d);
bool IsTradingDay(const Date& d);
Date PreviousTradingDay(const Date& d);
Date NextTradingDay(const Date& d);
// YYYYMMDD as a number, and parsed back from an eight-digit text (nullopt when not a real date).
uint32_t Yyyymmdd(const Date& d);
std::optional<Date> ParseYyyymmdd(std::string_view text);
// Today's local date when it is a trading day, else the trading day before it.
Date DefaultTradeDate();

}  // namespace rivezd
