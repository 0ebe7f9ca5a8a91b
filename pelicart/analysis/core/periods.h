// Chart periods: 1, 3, 5, 10, 15, 20, 30, 45, 60, 90 minutes (the one-minute file grouped), 100 day,
// 101 week, 102 month (the day file, table period = number - 99). One period is shared by every
// chart of the process.
#pragma once
#include <array>

namespace pelicart::analysis {

inline constexpr int kPeriodDay = 100;
inline constexpr int kPeriodWeek = 101;
inline constexpr int kPeriodMonth = 102;
inline constexpr std::array<int, 10> kMinutePeriods = {1, 3, 5, 10, 15, 20, 30, 45, 60, 90};

bool IsValidPeriod(int period);
bool IsMinutePeriod(int period);
// Day table parameter (1 day, 2 week, 3 month) of a day period; 0 for a minute period.
int DayTableParam(int period);
// History type the period's file is filled with: 128 (one-minute bars) or 256 (day bars).
int HistoryKind(int period);
// Bars a trading day holds in a minute period (1 -> 270 ... 90 -> 3); 0 for day periods.
int BarsPerDay(int period);
// The next period in the order 1, 3, ..., 90, 100, 101, 102, then 1 again; an unknown period
// goes to the day.
int NextPeriod(int period);

}  // namespace pelicart::analysis
