#include "history_core/dates.h"

namespace history_core {
namespace {
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int64_t DaySerial(int year, int month, int day) {
  // Fold the month into 1..12, then count days from 1970-01-01 with March-based years.
  int64_t y = static_cast<int64_t>(year) + FloorDiv(static_cast<int64_t>(month) - 1, 12);
  int64_t m = static_cast<int64_t>(month) - 1 - FloorDiv(static_cast<int64_t>(month) - 1, 12) * 12 + 1;
  y -= m <= 2;
  int64_t era = FloorDiv(y, 400);
  int64_t yoe = y - era * 400;                                     // [0, 399]
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;  // day of the March-based year
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int Weekday(int64_t serial) {
  // 1970-01-01 was a Thursday (5 when Sunday is 1).
  int64_t r = (serial + 4) % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

bool SameWeek(int gy, int gm, int gd, int y, int m, int d) {
  int64_t g = DaySerial(gy, gm, gd);
  int64_t s = DaySerial(y, m, d);
  int64_t diff = s - g;
  return diff >= 0 && diff < 7 && Weekday(s) > Weekday(g);
}

}  // namespace history_core
