// Deterministic history of every security, generated on request (nothing is stored): ten years
// of day bars with occasional dividend (DivRight 1) and rights (DivRight 2) events, thirty days
// of one-minute bars, and a year of margin and foreign-holding figures. The day series ends on
// the trading day before the market's date with yesterday's close; the one-minute bars of those
// last thirty days add up to their day bars (high, low, volume, amount, trades). Units as in the
// market model; adjusted prices are backward-adjusted (older prices scaled by Ref / previous
// close of every later event), as the client's day table computes them.
#pragma once
#include <cstdint>
#include <vector>

#include "rivezd/market.h"
#include "rivezd/replies.h"

namespace rivezd {

struct HistoryBar {
  Date date;
  uint8_t hour = 0, minute = 0;  // minute bars: the start of the minute (09:30 ... 14:59)
  uint8_t divRight = 0;
  int32_t open = 0, high = 0, low = 0, close = 0, vol = 0, rec = 0, amt = 0;
  int32_t ropen = 0, rhigh = 0, rlow = 0, rclose = 0, ref = 0;
  int32_t prevClose = 0;
};
struct MarginDay {
  Date date;
  int32_t v[12] = {};  // AcmBuy AcmSell CashPay AcmBal Credit BonSell BonBuy BonPay BonBal AcmBank BonBank Offset
};
struct ForeignDay {
  Date date;
  int32_t v[5] = {};  // RemTotRate FiiHoldRate QfiiRem QfiiHold ForeHold
};

inline constexpr int kHistoryYears = 10;
inline constexpr int kMinuteDays = 30;
inline constexpr int kFactDays = 250;

// Day bars, oldest first, back to `oldest` at the earliest (a zero date: the full ten years).
std::vector<HistoryBar> DayBars(const Market& m, const SecurityState& s, Date oldest = Date{});
// One-minute bars of the last thirty trading days, oldest first.
std::vector<HistoryBar> MinuteBars(const Market& m, const SecurityState& s);
std::vector<MarginDay> MarginHistory(const Market& m, const SecurityState& s);
std::vector<ForeignDay> ForeignHistory(const Market& m, const SecurityState& s);

// Service 1012 reply block: a 32-bit record count and the records of the kind (4 margin 68
// bytes, 8 foreign 40, 16 day 64, 32 minute 64, 64 day 72, 128 one-minute 72, 256 day 88),
// numbers big-endian, restricted to dates from..to (a zero date leaves that end open).
// False for another kind.
bool EncodeHistory(const Market& m, const SecurityState& s, uint16_t kind, Date from, Date to, Bytes& out);
// Kind 2: closing quotes of every stock (or of `only`) on a date: a 32-bit count and 68-byte
// records: code (16), name (16), year (16-bit), month, day, then open, high, low, close, change
// (signed), volume, limit-up and limit-down price; prices and the change in thousandths. The
// market's own date gives the day's values so far.
void EncodeCloseQuotes(const Market& m, Date date, const SecurityState* only, Bytes& out);

}  // namespace rivezd
