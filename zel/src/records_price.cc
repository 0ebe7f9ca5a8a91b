// The 's' record: one price field of a stock, scaled by its unit code. The fields a record sets
// (last, high, low, open, the group series' last, the pause bits) are written together under
// one StockWriter, so a row read sees the whole record or none of it.
#include <cstring>

#include "quarry/stock_row.h"
#include "stock_changes.h"
#include "store_math.h"
#include "rivez/coding.h"
#include "rivez/realtime.h"
#include "zel/resolver.h"

namespace {
constexpr uint32_t kPauseBits = 0x300;  // status bits 8-9
constexpr uint32_t kDownPause = 0x100;
constexpr uint32_t kUpPause = 0x200;

// Stocks of category "s1" restart their volume with every new last price.
bool IsCategoryS1(const quarry::StockWriter& w) { return std::strcmp(w.catg(), "s1") == 0; }

void SetLastEverywhere(quarry::StockWriter& w, int tradeMinute, uint32_t price) {
  w.Set(quarry::qLast, price);
  w.SetGroup(quarry::gLast, zel::SlotAt(tradeMinute, w.openTime()), price);
}

void SetPause(quarry::StockWriter& w, uint32_t bits) { w.SetStatus((w.status() & ~kPauseBits) | bits); }

// Applies the record to the stock; the codes of what changed go to `changes`.
void Apply(quarry::StockWriter& w, const unsigned char* r, int tradeMinute, zel::StockChanges& changes) {
  using quarry::QuoteField;
  const unsigned kind = r[7] >> 4;
  if (kind == rivez::kPriceDownPause || kind == rivez::kPriceUpPause) {
    SetPause(w, kind == rivez::kPriceDownPause ? kDownPause : kUpPause);
    changes.Add(kind == rivez::kPriceDownPause ? zel::kMsgDownPause : zel::kMsgUpPause);
    return;
  }
  const uint32_t price = zel::ScalePrice(rivez::Load24(r + 4), r[7] & 3, w.decimals());
  // A field that only changes when the price differs: true when it was set.
  auto setIfChanged = [&](QuoteField field, uint16_t code) {
    if (w.Get(field) == price) return false;
    w.Set(field, price);
    changes.Add(code);
    return true;
  };
  switch (kind) {
    case 0:
    case 8:
      if (w.status() & kPauseBits) w.SetStatus(w.status() & ~kPauseBits);
      if (w.Get(quarry::qLast) == price) return;
      SetLastEverywhere(w, tradeMinute, price);
      if (IsCategoryS1(w)) {
        w.Set(quarry::qVol, 0);
        changes.Add(zel::kMsgVol);
      }
      changes.Add(zel::kMsgLast);
      return;
    case 2:
    case 7:
      if (w.Get(quarry::qLow) == price) return;
      w.Set(quarry::qLow, price);
      SetLastEverywhere(w, tradeMinute, price);
      changes.Add(zel::kMsgLast);
      changes.Add(zel::kMsgLow);
      return;
    case 3:
      if (w.Get(quarry::qLast) == price) return;
      w.Set(quarry::qOpen, price);
      w.Set(quarry::qLow, price);
      w.Set(quarry::qHigh, price);
      SetLastEverywhere(w, tradeMinute, price);
      changes.Add(zel::kMsgLast);
      changes.Add(zel::kMsgOpen);
      changes.Add(zel::kMsgHigh);
      changes.Add(zel::kMsgLow);
      return;
    case 4: setIfChanged(quarry::qYst, zel::kMsgYst); return;
    case 5: setIfChanged(quarry::qOpen, zel::kMsgOpen); return;
    case 9: setIfChanged(quarry::qBid, zel::kMsgBid); return;
    case 10: setIfChanged(quarry::qAsked, zel::kMsgAsked); return;
    // Settlement, contract high and low: the store keeps none of them; the views are told.
    case 13: changes.Add(zel::kMsgStlmnt); return;
    case 14: changes.Add(zel::kMsgCtrHigh); return;
    case 15: changes.Add(zel::kMsgCtrLow); return;
    default:  // 1, 6: a new high
      if (w.Get(quarry::qHigh) == price) return;
      w.Set(quarry::qHigh, price);
      SetLastEverywhere(w, tradeMinute, price);
      changes.Add(zel::kMsgLast);
      changes.Add(zel::kMsgHigh);
      return;
  }
}
}  // namespace

void CZelResolver::De_s_Code(unsigned char* r) {
  // The kinds that set the last price also write the group series at the current minute.
  const unsigned kind = r[7] >> 4;
  const bool setsLast = kind <= 3 || (kind >= 6 && kind <= 8);
  const int tradeMinute = setsLast ? quarry::TradeMinute() : 0;
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) { Apply(w, r, tradeMinute, changes); },
                 &Notify);
}
