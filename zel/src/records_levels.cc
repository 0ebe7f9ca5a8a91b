// Best levels and order totals of a stock: 'f' (prices), 'v' (volumes and totals), and 'Z' (odd-lot
// and auction quote). Each record's fields are written under one StockWriter.
#include "quarry/stock_row.h"
#include "stock_changes.h"
#include "store_math.h"
#include "rivez/coding.h"
#include "zel/resolver.h"

namespace {
using quarry::QuoteField;

// Level codes 0-7 are levels 1-4 and 16-25 levels 5-9, even codes bid, odd codes ask. Returns
// false for any other code; index is 0-based.
bool LevelOf(unsigned code, unsigned first, bool& bid, unsigned& index) {
  // Codes from first to first + 7 give index (code - first) / 2. For example, with first 0, code 5
  // gives index 2 as an ask. Codes 16-25 give index (code - 16) / 2 + 4. For example, code 19
  // gives index 5 as an ask, which is level 6.
  if (code >= first && code < first + 8) {
    index = (code - first) / 2;
  } else if (code >= 16 && code <= 25) {
    index = (code - 16) / 2 + 4;
  } else {
    return false;
  }
  // Parity is counted from first. Because first is 0 or 4 at every call, even codes mean bid in
  // both ranges.
  bid = (code - first) % 2 == 0;
  return true;
}

// Adds the 0-based index to the first level's field, so the level fields are taken as consecutive
// values after first.
QuoteField Level(QuoteField first, unsigned index) { return static_cast<QuoteField>(first + index); }

// One 'Z' target: the quote field, its change code, and whether the raw value goes through
// ScalePrice.
struct Field {
  QuoteField field;
  unsigned short message;
  bool scaled;
};

}  // namespace

void CZelResolver::De_f_Code(unsigned char* r) {
  // The top six bits of byte 7 are the code, and the low two bits are the unit code passed to
  // ScalePrice. For example, r[7] = 0x39 gives code 14 (average bid) with unit 1.
  const unsigned code = r[7] >> 2;
  const bool average = code == 14 || code == 15;
  bool bid = false;
  unsigned index = 0;
  // Codes 14 and 15 skip LevelOf. Codes 8-13 and codes above 25 fail it and write nothing.
  if (!average && !LevelOf(code, 0, bid, index)) return;  // 8-13, above 25
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) {
    // Scaled inside the lambda because the decimals belong to the stock being written.
    const uint32_t price = zel::ScalePrice(rivez::Load24(r + 4), r[7] & 3, w.decimals());
    if (code == 14) {
      w.Set(quarry::qAvgBid, price);
      changes.Add(zel::kMsgAvgBid);
    } else if (code == 15) {
      w.Set(quarry::qAvgAsked, price);
      changes.Add(zel::kMsgAvgAsked);
    } else if (bid) {
      w.Set(Level(quarry::qOptmBid, index), price);
      changes.Add(zel::kMsgBidPrices);
    } else {
      w.Set(Level(quarry::qOptmAsked, index), price);
      changes.Add(zel::kMsgAskedPrices);
    }
  }, &Notify);
}

void CZelResolver::De_v_Code(unsigned char* r) {
  // Unlike 'f', the whole of byte 7 is the code here, with no unit bits.
  const unsigned code = r[7];
  const uint32_t value = rivez::Load24(r + 4);
  // The order totals also go to the group series at the current minute.
  struct Total {
    QuoteField field;
    quarry::GroupField group;
    unsigned short message;
  };
  static constexpr Total kTotals[] = {{quarry::qBidRec, quarry::gBidRec, zel::kMsgBidRec},
                                      {quarry::qBidVol, quarry::gBidVol, zel::kMsgBidVolTotal},
                                      {quarry::qAskedRec, quarry::gAskedRec, zel::kMsgAskedRec},
                                      {quarry::qAskedVol, quarry::gAskedVol, zel::kMsgAskedVolTotal}};
  // kTotals is indexed by code - 12: 12 bid records, 13 bid volume, 14 asked records, 15 asked
  // volume.
  if (code >= 12 && code <= 15) {
    const Total& t = kTotals[code - 12];
    // Read once before WithStock; SlotAt turns it and the stock's open time into the group-series
    // slot.
    const int tradeMinute = quarry::TradeMinute();
    zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) {
      w.Set(t.field, value);
      w.SetGroup(t.group, zel::SlotAt(tradeMinute, w.openTime()), value);
      changes.Add(t.message);
    }, &Notify);
    return;
  }
  bool bid = false;
  unsigned index = 0;
  // Codes 0-3 go straight to the switch, and 4-11 and 16-25 go through LevelOf with first 4. For
  // example, code 6 gives index 1 as a bid, which is level 2 bid volume, and code 16 gives index
  // 4, which is level 5.
  if (code > 3 && !LevelOf(code, 4, bid, index)) return;  // above 25
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) {
    switch (code) {
      case 0:
        w.Set(quarry::qFirstOptmBidVol, value);
        changes.Add(zel::kMsgFirstBidVol);
        return;
      case 1:
        w.Set(quarry::qFirstOptmAskedVol, value);
        changes.Add(zel::kMsgFirstAskedVol);
        return;
      case 2:
      case 3:
        changes.Add(zel::kMsgLastTime);  // nothing stored; the views refresh the stock
        return;
      default:
        w.Set(Level(bid ? quarry::qOptmBidVol : quarry::qOptmAskedVol, index), value);
        changes.Add(bid ? zel::kMsgBidVols : zel::kMsgAskedVols);
        return;
    }
  }, &Notify);
}

void CZelResolver::De_Z_Code(unsigned char* r) {
  Field field;
  // The high four bits of byte 7 pick the field, and the low two bits are the unit code used only
  // for scaled fields.
  switch (r[7] >> 4) {
    case 1: field = {quarry::qOddLotVol, zel::kMsgOddLotVol, false}; break;
    case 2: field = {quarry::qOddLotLast, zel::kMsgOddLotLast, true}; break;
    case 3: field = {quarry::qOddLotBid, zel::kMsgOddLotBid, true}; break;
    case 4: field = {quarry::qOddLotAsked, zel::kMsgOddLotAsked, true}; break;
    case 5: field = {quarry::qOddLotTime, zel::kMsgOddLotTime, true}; break;
    case 10: field = {quarry::qVirtualVol, zel::kMsgVirtualVol, false}; break;
    case 11: field = {quarry::qVirtualLast, zel::kMsgVirtualLast, true}; break;
    case 12: field = {quarry::qVirtualBidVol, zel::kMsgVirtualBidVol, false}; break;
    case 13: field = {quarry::qVirtualAskedVol, zel::kMsgVirtualAskedVol, false}; break;
    case 14: field = {quarry::qVirtualLastTime, zel::kMsgVirtualTime, false}; break;
    default: return;
  }
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) {
    uint32_t value = rivez::Load24(r + 4);
    if (field.scaled) value = zel::ScalePrice(value, r[7] & 3, w.decimals());
    // An unchanged value adds no change code.
    if (w.Get(field.field) == value) return;
    w.Set(field.field, value);
    changes.Add(field.message);
  }, &Notify);
}
