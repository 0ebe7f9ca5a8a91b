// The notify codes one record raises for its stock, gathered while the record's StockWriter holds
// the store and sent, in order, once it has let go: a notifier may read the store, and must not
// wait on the resolver's writer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "quarry/stock_row.h"
#include "rivez/coding.h"

namespace zel {
struct StockChanges {
  uint16_t codes[4];
  size_t count = 0;
  void Add(uint16_t code) {
    if (count < sizeof codes / sizeof codes[0]) codes[count++] = code;
  }
};

// Minute slot of the group series for `tradeMinute` (quarry::TradeMinute) and the stock's open
// time: negative before the open.
inline int SlotAt(int tradeMinute, int openTime) { return tradeMinute - openTime; }

// Runs apply(writer, changes) on the stock a 9-byte record names (its number at byte 2) under one
// writer, then hands each change to notify with the stock's handle. Nothing for an unknown number.
template <class F>
void WithStock(const unsigned char* r, F apply, void (*notify)(unsigned short, intptr_t)) {
  StockChanges changes;
  int h = -1;
  {
    quarry::StockWriter w = quarry::StockWriter::ByNo(rivez::Load16(r + 2));
    if (!w) return;
    h = w.handle();
    apply(w, changes);
  }
  for (size_t i = 0; i < changes.count; ++i) notify(changes.codes[i], h);
}
}  // namespace zel
