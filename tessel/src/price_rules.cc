// Price tick rules.
#include <algorithm>

#include "tessel/helpers.h"

// Gives the tick size of a price's band, each bound exclusive: 4999 gives 10 and 5000 gives 50. A
// negative price gives 0, which StkRule_PointPrice returns as is.
extern "C" int StkRule_SkipPrice(int price) {
  if (price < 0) return 0;
  if (price < 1500) return 5;
  if (price < 5000) return 10;
  if (price < 15000) return 50;
  if (price < 100000) return 100;
  return 500;
}

// 2 minus the integer part of the tick's decimal logarithm.
extern "C" int StkRule_PointPrice(int price) {
  const int tick = StkRule_SkipPrice(price);
  if (tick == 0) return 0;
  int digits = 0;  // integer part of log10(tick)
  for (int t = tick; t >= 10; t /= 10) ++digits;
  return 2 - digits;
}

// Applies the entries from last to first over the shorter span: kind 1 adds its value and kind 2
// scales by value percent, truncated. Price 1000, kinds {2,1}, values {50,20} gives 1020, then
// 510.
extern "C" unsigned StkRule_RevertWtDiv(unsigned price, std::span<const uint8_t> kinds, std::span<const uint32_t> values) {
  for (size_t i = std::min(kinds.size(), values.size()); i-- > 0;) {
    if (kinds[i] == 1)
      price += values[i];
    else if (kinds[i] == 2)
      price = price * values[i] / 100;
  }
  return price;
}
