// The 's' record: one price field of a stock, scaled by its unit code.
#include <cstring>

#include "store_math.h"
#include "rivez/coding.h"
#include "rivez/realtime.h"
#include "zel/resolver.h"

using zel::U32;

namespace {
constexpr unsigned long kPauseBits = 0x300;  // status bits 8-9
constexpr unsigned long kDownPause = 0x100;
constexpr unsigned long kUpPause = 0x200;

// Stocks of category "s1" restart their volume with every new last price.
bool IsCategoryS1(int h) {
  char catg[8] = {};
  unsigned long size = sizeof catg;
  return RdmGetStockCatg(h, catg, &size) && std::strcmp(catg, "s1") == 0;
}

void SetLastEverywhere(int h, uint32_t price) {
  RdmSetStockLast(h, price);
  RdmSetGroupLastAtIndex(h, zel::MinuteSlot(h), price);
}

void SetPause(int h, unsigned long bits) {
  RdmSetStockStatus(h, (RdmGetStockStatus(h) & ~kPauseBits) | bits);
}
}  // namespace

void CZelResolver::De_s_Code(unsigned char* r) {
  int h = RdmGetStockCtxByNo(rivez::Load16(r + 2));
  if (h == -1) return;
  unsigned kind = r[7] >> 4;
  if (kind == rivez::kPriceDownPause) {
    SetPause(h, kDownPause);
    Notify(zel::kMsgDownPause, h);
    return;
  }
  if (kind == rivez::kPriceUpPause) {
    SetPause(h, kUpPause);
    Notify(zel::kMsgUpPause, h);
    return;
  }
  uint32_t price = zel::ScaledPrice(h, rivez::Load24(r + 4), r[7] & 3);
  switch (kind) {
    case 0:
    case 8: {
      unsigned long status = RdmGetStockStatus(h);
      if (status & kPauseBits) RdmSetStockStatus(h, status & ~kPauseBits);
      if (U32(RdmGetStockLast(h)) == price) return;
      SetLastEverywhere(h, price);
      if (IsCategoryS1(h)) {
        RdmSetStockVol(h, 0);
        Notify(zel::kMsgVol, h);
      }
      Notify(zel::kMsgLast, h);
      return;
    }
    case 2:
    case 7:
      if (U32(RdmGetStockLow(h)) == price) return;
      RdmSetStockLow(h, price);
      SetLastEverywhere(h, price);
      Notify(zel::kMsgLast, h);
      Notify(zel::kMsgLow, h);
      return;
    case 3:
      if (U32(RdmGetStockLast(h)) == price) return;
      RdmSetStockOpen(h, price);
      RdmSetStockLow(h, price);
      RdmSetStockHigh(h, price);
      SetLastEverywhere(h, price);
      Notify(zel::kMsgLast, h);
      Notify(zel::kMsgOpen, h);
      Notify(zel::kMsgHigh, h);
      Notify(zel::kMsgLow, h);
      return;
    case 4:
      if (U32(RdmGetStockYst(h)) == price) return;
      RdmSetStockYst(h, price);
      Notify(zel::kMsgYst, h);
      return;
    case 5:
      if (U32(RdmGetStockOpen(h)) == price) return;
      RdmSetStockOpen(h, price);
      Notify(zel::kMsgOpen, h);
      return;
    case 9:
      if (U32(RdmGetStockBid(h)) == price) return;
      RdmSetStockBid(h, price);
      Notify(zel::kMsgBid, h);
      return;
    case 10:
      if (U32(RdmGetStockAsked(h)) == price) return;
      RdmSetStockAsked(h, price);
      Notify(zel::kMsgAsked, h);
      return;
    case 13:
      RdmSetStockStlmnt(h, price);
      Notify(zel::kMsgStlmnt, h);
      return;
    case 14:
      RdmSetStockCtrHigh(h, price);
      Notify(zel::kMsgCtrHigh, h);
      return;
    case 15:
      RdmSetStockCtrLow(h, price);
      Notify(zel::kMsgCtrLow, h);
      return;
    default:  // 1, 6: a new high
      if (U32(RdmGetStockHigh(h)) == price) return;
      RdmSetStockHigh(h, price);
      SetLastEverywhere(h, price);
      Notify(zel::kMsgLast, h);
      Notify(zel::kMsgHigh, h);
      return;
  }
}
