// Small rules shared by the record decoders: price scaling by unit code, the minute slot of the
// group series, and reading the store's values as the 32-bit numbers they are.
#pragma once
#include <cstdint>
#include "quarry/quote_store.h"
#include "quarry/tape_store.h"

namespace zel {

// The store keeps 32-bit values and returns them as long.
inline uint32_t U32(long value) { return static_cast<uint32_t>(value); }

// A wire price with unit code u (0: 3 decimals, 1: 0, 2: 1, 3: 2) in units of 10^-decimals:
// multiplied by 10, 100 or 1000 when the stock has 1, 2 or 3 more decimals, else as sent.
inline uint32_t ScalePrice(uint32_t value, unsigned unit, unsigned decimals) {
  static constexpr int kWireDecimals[4] = {3, 0, 1, 2};
  switch (static_cast<int>(decimals) - kWireDecimals[unit & 3]) {
    case 1: return value * 10u;
    case 2: return value * 100u;
    case 3: return value * 1000u;
    default: return value;
  }
}
inline uint32_t ScaledPrice(int handle, uint32_t value, unsigned unit) {
  return ScalePrice(value, unit, RdmGetStockDeciPoint(handle));
}

// Row of the stock's group series for the current trade minute (negative before the open).
inline int MinuteSlot(int handle) {
  return RdmGetTradeHour() * 60 + RdmGetTradeMin() - static_cast<int>(RdmGetStockOpenTime(handle));
}

// Rows of the stock's group series (one per trading minute), 0 when the times make none.
inline int GroupRows(int handle) {
  int rows = static_cast<int>(RdmGetStockCloseTime(handle)) - static_cast<int>(RdmGetStockOpenTime(handle)) + 1;
  return rows > 0 ? rows : 0;
}

}  // namespace zel
