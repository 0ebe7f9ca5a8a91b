/*
 * Turns a day's cumulative ticker tape into one-minute bars, and encodes a bar as the
 * little-endian one-minute record. MinuteBarsFromTape carries the day's running totals from tick
 * to tick to split them into per-minute volume and amount. EncodeMinuteRecord writes a single bar
 * into a buffer the caller provides.
 */
#include "analysis/core/today_minutes.h"

#include "rivez/coding.h"
#include <algorithm>
#include <cstring>

namespace pelicart::analysis {
namespace hc = history_core;

std::vector<hc::Bar> MinuteBarsFromTape(const std::vector<TapeTick>& ticks, const SimpleDate& day) {
  std::vector<hc::Bar> bars;
  uint32_t vol = 0, amt = 0;  // the day's totals before the current bar
  // The highest cumulative volume and amount seen so far. Taking the max keeps a tick with a lower
  // total from shrinking the bar.
  uint32_t lastVol = 0, lastAmt = 0;
  for (const TapeTick& t : ticks) {
    // Ticks with no positive price, or with a minute outside 0..1439, are dropped.
    if (t.last <= 0 || t.minute < 0 || t.minute >= 24 * 60) continue;
    // Only a tick of a later minute starts a new bar. Example: ticks at minute 570 with totals 100
    // and then 150, and at 571 with 180, give bar 570 a volume of 150 and bar 571 a volume of 30.
    if (bars.empty() || t.minute > bars.back().hour * 60 + bars.back().minute) {
      // The totals the finished bar reached become the baseline that the new bar grows from.
      if (!bars.empty()) vol = lastVol, amt = lastAmt;
      hc::Bar b;
      b.year = static_cast<uint16_t>(day.year);
      b.month = static_cast<uint8_t>(day.month);
      b.day = static_cast<uint8_t>(day.day);
      b.hour = static_cast<uint8_t>(t.minute / 60);
      b.minute = static_cast<uint8_t>(t.minute % 60);
      b.open = b.high = b.low = t.last;
      bars.push_back(b);
    }
    hc::Bar& b = bars.back();
    b.high = std::max(b.high, t.last);
    b.low = std::min(b.low, t.last);
    b.close = t.last;
    lastVol = std::max(lastVol, t.vol);
    lastAmt = std::max(lastAmt, t.amt);
    b.vol = static_cast<int32_t>(lastVol - vol);
    b.amt = static_cast<int32_t>(lastAmt - amt);
    ++b.rec;
    b.ropen = b.open, b.rhigh = b.high, b.rlow = b.low, b.rclose = b.close;
  }
  return bars;
}

void EncodeMinuteRecord(const hc::Bar& b, const std::string& code, uint8_t* out) {
  std::memset(out, 0, hc::kBarSize);
  // The buffer is zeroed first, so the code stays zero-terminated within kCodeSize bytes.
  std::memcpy(out, code.data(), std::min(code.size(), hc::kCodeSize - 1));
  out[16] = b.symbol;
  out[17] = b.divRight;
  rivez::Store16LE(out + 18, b.year);
  out[20] = b.month;
  out[21] = b.day;
  out[22] = b.hour;
  out[23] = b.minute;
  const int32_t fields[] = {b.open, b.high, b.low, b.close, b.vol, b.rec, b.amt, b.ropen, b.rhigh, b.rlow, b.rclose, b.ref};
  // Twelve 32-bit fields starting at offset 24 end at byte 72.
  for (size_t i = 0; i < 12; ++i) rivez::Store32LE(out + 24 + 4 * i, static_cast<uint32_t>(fields[i]));
}

}  // namespace pelicart::analysis
