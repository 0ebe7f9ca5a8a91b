// What to ask the server for before a stock's history is shown: the rules that keep the local
// history file (day file for day/week/month, one-minute file for minute periods) complete
// without fetching what it already holds.
//   - A file of another format (day files: tag 256 only; one-minute files: tag 128) is deleted
//     and treated as empty: the server's blocks could not be appended to it.
//   - An empty file asks for everything the server offers (count 65535, up to today).
//   - A last bar dated today (or later) asks for nothing.
//   - A minute file that would pass 16,200 bars (whole days since the last bar times the
//     period's bars per day, plus the bars held) is deleted and the last 30 days asked for.
//   - Otherwise the request runs from the day after the last bar to today.
// Dates are "YYYYMMDD" texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pelicart::analysis {

inline constexpr int kAllHistory = 65535;
inline constexpr size_t kMinuteBarCap = 16200;
inline constexpr int kRefetchDays = 30;

struct SimpleDate {
  int year = 0, month = 0, day = 0;
  bool Valid() const { return year > 0; }
};

struct FillInput {
  int period = 100;        // chart period
  uint32_t tag = 0;        // format tag of the file (0: no file)
  size_t count = 0;        // bars of the table opened for the period
  SimpleDate last;         // date of the last bar (count > 0)
  SimpleDate today;
};

struct FillPlan {
  bool deleteFile = false;
  bool request = false;
  int kind = 256;          // history type asked for
  int word = kAllHistory;  // the count argument
  std::string start;       // empty: no start date
  std::string end;
};

FillPlan PlanFill(const FillInput& in);

// "%d%02d%02d"
std::string DateText(const SimpleDate& d);
// Whole days from a to b (negative when b is earlier).
long DaysBetween(const SimpleDate& a, const SimpleDate& b);
SimpleDate AddDays(const SimpleDate& d, long days);

}  // namespace pelicart::analysis
