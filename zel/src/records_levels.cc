// Best levels and order totals of a stock: 'f' (prices), 'v' (volumes and totals), and 'Z' (odd-lot
// and auction quote).
#include "store_math.h"
#include "rivez/coding.h"
#include "zel/resolver.h"

using zel::U32;

namespace {
constexpr unsigned kLevels = 9;
using GetLevels = int (*)(int, void*, unsigned long*);
using SetLevels = int (*)(int, const void*, unsigned long);

// Level codes 0-7 are levels 1-4 and 16-25 levels 5-9, even codes bid, odd codes ask. Returns
// false for any other code; index is 0-based.
bool LevelOf(unsigned code, unsigned first, bool& bid, unsigned& index) {
  if (code >= first && code < first + 8) {
    index = (code - first) / 2;
  } else if (code >= 16 && code <= 25) {
    index = (code - 16) / 2 + 4;
  } else {
    return false;
  }
  bid = (code - first) % 2 == 0;
  return true;
}

// Reads the nine-value array, sets one element and writes it back with the size the store gave.
void SetLevel(int h, GetLevels get, SetLevels set, unsigned index, uint32_t value) {
  uint32_t levels[kLevels] = {};
  unsigned long size = sizeof levels;
  if (!get(h, levels, &size)) return;
  levels[index] = value;
  set(h, levels, size);
}

struct Field {
  long (*get)(int);
  void (*set)(int, long);
  unsigned short message;
  bool scaled;
};
}  // namespace

void CZelResolver::De_f_Code(unsigned char* r) {
  int h = RdmGetStockCtxByNo(rivez::Load16(r + 2));
  if (h == -1) return;
  unsigned code = r[7] >> 2;
  bool average = code == 14 || code == 15;
  bool bid = false;
  unsigned index = 0;
  if (!average && !LevelOf(code, 0, bid, index)) return;  // 8-13, above 25
  uint32_t price = zel::ScaledPrice(h, rivez::Load24(r + 4), r[7] & 3);
  if (code == 14) {
    RdmSetStockAvgBid(h, price);
    Notify(zel::kMsgAvgBid, h);
  } else if (code == 15) {
    RdmSetStockAvgAsked(h, price);
    Notify(zel::kMsgAvgAsked, h);
  } else if (bid) {
    SetLevel(h, &RdmGetStockOptmBid, &RdmSetStockOptmBid, index, price);
    Notify(zel::kMsgBidPrices, h);
  } else {
    SetLevel(h, &RdmGetStockOptmAsked, &RdmSetStockOptmAsked, index, price);
    Notify(zel::kMsgAskedPrices, h);
  }
}

void CZelResolver::De_v_Code(unsigned char* r) {
  int h = RdmGetStockCtxByNo(rivez::Load16(r + 2));
  if (h == -1) return;
  unsigned code = r[7];
  uint32_t value = rivez::Load24(r + 4);
  switch (code) {
    case 0:
      RdmSetStockFirstOptmBidVol(h, value);
      Notify(zel::kMsgFirstBidVol, h);
      return;
    case 1:
      RdmSetStockFirstOptmAskedVol(h, value);
      Notify(zel::kMsgFirstAskedVol, h);
      return;
    case 2:
    case 3:
      Notify(zel::kMsgLastTime, h);  // nothing stored; the views refresh the stock
      return;
    case 12:
      RdmSetStockBidRec(h, value);
      RdmSetGroupBidRecAtIndex(h, zel::MinuteSlot(h), value);
      Notify(zel::kMsgBidRec, h);
      return;
    case 13:
      RdmSetStockBidVol(h, value);
      RdmSetGroupBidVolAtIndex(h, zel::MinuteSlot(h), value);
      Notify(zel::kMsgBidVolTotal, h);
      return;
    case 14:
      RdmSetStockAskedRec(h, value);
      RdmSetGroupAskedRecAtIndex(h, zel::MinuteSlot(h), value);
      Notify(zel::kMsgAskedRec, h);
      return;
    case 15:
      RdmSetStockAskedVol(h, value);
      RdmSetGroupAskedVolAtIndex(h, zel::MinuteSlot(h), value);
      Notify(zel::kMsgAskedVolTotal, h);
      return;
    default:
      break;
  }
  bool bid = false;
  unsigned index = 0;
  if (!LevelOf(code, 4, bid, index)) return;  // above 25
  if (bid) {
    SetLevel(h, &RdmGetStockOptmBidVol, &RdmSetStockOptmBidVol, index, value);
    Notify(zel::kMsgBidVols, h);
  } else {
    SetLevel(h, &RdmGetStockOptmAskedVol, &RdmSetStockOptmAskedVol, index, value);
    Notify(zel::kMsgAskedVols, h);
  }
}

void CZelResolver::De_Z_Code(unsigned char* r) {
  int h = RdmGetStockCtxByNo(rivez::Load16(r + 2));
  if (h == -1) return;
  Field field;
  switch (r[7] >> 4) {
    case 1: field = {&RdmGetStockOddLotVol, &RdmSetStockOddLotVol, zel::kMsgOddLotVol, false}; break;
    case 2: field = {&RdmGetStockOddLotLast, &RdmSetStockOddLotLast, zel::kMsgOddLotLast, true}; break;
    case 3: field = {&RdmGetStockOddLotBid, &RdmSetStockOddLotBid, zel::kMsgOddLotBid, true}; break;
    case 4: field = {&RdmGetStockOddLotAsked, &RdmSetStockOddLotAsked, zel::kMsgOddLotAsked, true}; break;
    case 5: field = {&RdmGetStockOddLotTime, &RdmSetStockOddLotTime, zel::kMsgOddLotTime, true}; break;
    case 10: field = {&RdmGetStockVirtualVol, &RdmSetStockVirtualVol, zel::kMsgVirtualVol, false}; break;
    case 11: field = {&RdmGetStockVirtualLast, &RdmSetStockVirtualLast, zel::kMsgVirtualLast, true}; break;
    case 12: field = {&RdmGetStockVirtualBidVol, &RdmSetStockVirtualBidVol, zel::kMsgVirtualBidVol, false}; break;
    case 13: field = {&RdmGetStockVirtualAskedVol, &RdmSetStockVirtualAskedVol, zel::kMsgVirtualAskedVol, false}; break;
    case 14: field = {&RdmGetStockVirtualLastTime, &RdmSetStockVirtualLastTime, zel::kMsgVirtualTime, false}; break;
    default: return;
  }
  uint32_t value = rivez::Load24(r + 4);
  if (field.scaled) value = zel::ScaledPrice(h, value, r[7] & 3);
  if (U32(field.get(h)) == value) return;
  field.set(h, value);
  Notify(field.message, h);
}
