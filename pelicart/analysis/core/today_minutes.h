// Today's one-minute bars for the minute charts, built from the day's ticker tape: the history
// server's one-minute file ends with the previous trading day, so a chart in a minute period
// appends today's minutes before the table groups them into the period's bars.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/core/fill_plan.h"
#include "history_core/records.h"

namespace pelicart::analysis {

struct TapeTick {
  int minute = 0;     // hour * 60 + minute of the trade
  int32_t last = 0;   // price
  uint32_t vol = 0;   // cumulative volume of the day
  uint32_t amt = 0;   // cumulative amount of the day
};

// One bar per minute that holds ticks with a price (ticks out of time order join the bar of the
// minute they name only while that is the latest minute, later ones start a bar): open, high,
// low and close of the prices, volume and amount as the growth of the day's totals within the
// minute, trades as the number of ticks. Bars are stamped with the minute they begin.
std::vector<history_core::Bar> MinuteBarsFromTape(const std::vector<TapeTick>& ticks, const SimpleDate& day);

// A 72-byte one-minute record (the history file's little-endian layout) of a bar.
void EncodeMinuteRecord(const history_core::Bar& bar, const std::string& code, uint8_t* out);

}  // namespace pelicart::analysis
