// Which bars carry a history news mark, by period.
#include <gtest/gtest.h>

#include "analysis/core/news_marks.h"
#include "analysis/core/periods.h"

namespace pelicart::analysis {
namespace {

std::vector<history_core::Bar> Bars(std::initializer_list<int> days, int hour = 0) {
  std::vector<history_core::Bar> bars;
  for (int d : days) {
    history_core::Bar b;
    b.year = static_cast<uint16_t>(d / 10000);
    b.month = static_cast<uint8_t>(d / 100 % 100);
    b.day = static_cast<uint8_t>(d % 100);
    b.hour = static_cast<uint8_t>(hour);
    bars.push_back(b);
  }
  return bars;
}

TEST(NewsMarks, WhichBarsGetAMark) {
  struct Case {
    const char* what;
    std::vector<history_core::Bar> bars;
    int period;
    std::vector<int> days;
    std::vector<NewsMark> marks;
  };
  const Case cases[] = {
      {"day bars: their own day only", Bars({20240603, 20240604, 20240605, 20240607}), kPeriodDay,
       {20240601, 20240604, 20240606, 20240607, 20240610}, {{1, 20240604}, {3, 20240607}}},
      {"no news, no marks", Bars({20240603, 20240604}), kPeriodDay, {}, {}},
      // Weeks run Sunday to Saturday and are dated by their last trading day: a Sunday item
      // belongs to the week after it, the first bar takes the days of its own week only.
      {"week bars: the days since the bar before", Bars({20240607, 20240614, 20240621}), kPeriodWeek,
       {20240601, 20240602, 20240609, 20240612, 20240622}, {{0, 20240602}, {1, 20240612}}},
      {"month bars", Bars({20240131, 20240229, 20240329}), kPeriodMonth, {20231231, 20240101, 20240301, 20240330},
       {{0, 20240101}, {2, 20240301}}},
      {"minute bars: the first bar of a day with news",
       [] {
         auto b = Bars({20240603, 20240603, 20240604, 20240604, 20240605}, 10);
         return b;
       }(),
       5, {20240604, 20240605}, {{2, 20240604}, {4, 20240605}}},
  };
  for (const Case& c : cases) EXPECT_EQ(NewsMarks(c.bars, c.period, c.days), c.marks) << c.what;
}

}  // namespace
}  // namespace pelicart::analysis
