// Calendar arithmetic for grouping bars into weeks and months.
#pragma once
#include <cstdint>

namespace history_core {

// Days since 1970-01-01 of a proleptic Gregorian date. Out-of-range months and days are folded
// arithmetically (month 13 is January of the next year, day 0 the day before the 1st), so any
// byte values from a file give a defined result.
int64_t DaySerial(int year, int month, int day);
// Day of the week of a day serial: Sunday = 1 ... Saturday = 7.
int Weekday(int64_t serial);

// The week rule: the later date joins a group dated `group` when it lies 0 to 6 days after it and
// falls on a later day of the week (weeks run Sunday to Saturday; a gap of a week or more, or an
// earlier date, starts a new group).
bool SameWeek(int gy, int gm, int gd, int y, int m, int d);
// The month rule: same year and month.
inline bool SameMonth(int gy, int gm, int y, int m) { return gy == y && gm == m; }

}  // namespace history_core
