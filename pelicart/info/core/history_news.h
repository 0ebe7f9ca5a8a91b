// Which titles of a stock's news history to request: from the date of the last stored item (or
// one year before the trade date when none is stored) to the trade date, or to the day before it
// on a trading day, when today's items come with the real-time news. Equal dates: nothing to ask.
#pragma once
#include <optional>

#include "info/core/gwy_catalogue.h"

namespace pelicart::info {
struct DateRange {
  Ymd from, to;
};
std::optional<DateRange> HistoryNewsRange(const std::optional<Ymd>& lastStored, const Ymd& tradeDate, bool tradingDay);
// The calendar day before `d` (across months and years).
Ymd DayBefore(const Ymd& d);
// The same day a year earlier (29 February becomes the 28th).
Ymd YearBefore(const Ymd& d);
}  // namespace pelicart::info
