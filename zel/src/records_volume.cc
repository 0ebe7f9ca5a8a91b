// The 'V' record: one volume-like field of a stock. The value is 28 bits: the high nibble of
// byte 7, then bytes 6, 5, 4 (the low byte first).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "store_math.h"
#include "rivez/coding.h"
#include "zel/resolver.h"

using zel::U32;

namespace {
void FillGroupLast(int h, int m, unsigned long usedBefore) {
  int end = std::min(m, zel::GroupRows(h) - 1);
  int start = usedBefore > 0 ? static_cast<int>(usedBefore) - 1 : 0;
  long last = RdmGetStockLast(h);
  for (int i = start; i <= end; ++i) RdmSetGroupLastAtIndex(h, i, last);
}

// A volume or amount for minute slot m. When the group series has no last price at m yet, the rows
// from the last used one up to m get the stock's current last, so that a minute without a trade
// shows the price it carried over. The used-row count is read before the value raises it.
void SetWithGroupValue(int h, long value, void (*set)(int, long), void (*setGroup)(int, int, long)) {
  int m = zel::MinuteSlot(h);
  bool fill = m >= 0 && RdmGetGroupLastAtIndex(h, m) == 0;
  unsigned long used = fill ? RdmGetGroupInfoCount(h) : 0;
  set(h, value);
  setGroup(h, m, value);
  if (fill) FillGroupLast(h, m, used);
}

// Bytes 4, 5, 6 printed as "%02d%02d%02d" and read back as a decimal number.
long TimeNumber(const unsigned char* r) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", r[4], r[5], r[6]);
  return std::strtol(text, nullptr, 10);
}
}  // namespace

void CZelResolver::De_V_Code(unsigned char* r) {
  int h = RdmGetStockCtxByNo(rivez::Load16(r + 2));
  if (h == -1) return;
  uint32_t value = (static_cast<uint32_t>(r[7] >> 4) << 24) | (static_cast<uint32_t>(r[6]) << 16) |
                   (static_cast<uint32_t>(r[5]) << 8) | r[4];
  switch (r[7] & 15) {
    case 0:
      if (U32(RdmGetStockYstVol(h)) == value) return;
      RdmSetStockYstVol(h, value);
      Notify(zel::kMsgYstVol, h);
      return;
    case 1:
    case 2:
      SetWithGroupValue(h, value, &RdmSetStockVol, &RdmSetGroupExecVolAtIndex);
      Notify(zel::kMsgVol, h);
      return;
    case 4:
      if (U32(RdmGetStockFixVol(h)) == value) return;
      RdmSetStockFixVol(h, value);
      Notify(zel::kMsgFixVol, h);
      return;
    case 6:
      RdmSetStockLastBuyRec(h, value);
      RdmSetGroupExecRecAtIndex(h, zel::MinuteSlot(h), value);
      Notify(zel::kMsgLastBuyRec, h);
      return;
    case 7:
      RdmSetStockLastSellRec(h, value);
      Notify(zel::kMsgLastSellRec, h);
      return;
    case 8:
      RdmSetStockShortInt(h, value);
      Notify(zel::kMsgShortInt, h);
      return;
    case 9:
      RdmSetStockLastTime(h, TimeNumber(r));
      Notify(zel::kMsgLastTime, h);
      return;
    case 10:
      SetWithGroupValue(h, value, &RdmSetStockAmt, &RdmSetGroupExecAmtAtIndex);
      Notify(zel::kMsgAmt, h);
      return;
    case 11:
      RdmSetStock5MAVol(h, value);
      Notify(zel::kMsg5MAVol, h);
      return;
    default:  // 3, 5, 12-15
      return;
  }
}
