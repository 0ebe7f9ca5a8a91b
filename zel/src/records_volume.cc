// The 'V' record: one volume-like field of a stock. The value is 28 bits: the high nibble of
// byte 7, then bytes 6, 5, 4 (the low byte first). The stock's value and its group series are
// written together under one StockWriter.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "quarry/stock_row.h"
#include "stock_changes.h"
#include "rivez/coding.h"
#include "zel/resolver.h"

namespace {
// A volume or amount for the current minute slot m. When the group series has no last price at m
// yet, the rows from the last used one up to m get the stock's current last, so that a minute
// without a trade shows the price it carried over. The used-row count is read before the value
// raises it.
void SetWithGroupValue(quarry::StockWriter& w, int tradeMinute, uint32_t value, quarry::QuoteField field,
                       quarry::GroupField group) {
  const int m = zel::SlotAt(tradeMinute, w.openTime());
  const bool fill = m >= 0 && w.Group(quarry::gLast, m) == 0;
  const uint32_t used = fill ? w.GroupUsed() : 0;
  w.Set(field, value);
  w.SetGroup(group, m, value);
  if (!fill) return;
  const int rows = std::max(static_cast<int>(w.closeTime()) - static_cast<int>(w.openTime()) + 1, 0);
  const int end = std::min(m, rows - 1);
  const int start = used > 0 ? static_cast<int>(used) - 1 : 0;
  const uint32_t last = w.Get(quarry::qLast);
  for (int i = start; i <= end; ++i) w.SetGroup(quarry::gLast, i, last);
}

// Bytes 4, 5, 6 printed as "%02d%02d%02d" and read back as a decimal number.
long TimeNumber(const unsigned char* r) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", r[4], r[5], r[6]);
  return std::strtol(text, nullptr, 10);
}

bool UsesMinute(unsigned kind) { return kind == 1 || kind == 2 || kind == 6 || kind == 10; }

void Apply(quarry::StockWriter& w, const unsigned char* r, int tradeMinute, zel::StockChanges& changes) {
  const uint32_t value = (static_cast<uint32_t>(r[7] >> 4) << 24) | (static_cast<uint32_t>(r[6]) << 16) |
                         (static_cast<uint32_t>(r[5]) << 8) | r[4];
  switch (r[7] & 15) {
    case 0:
      if (w.Get(quarry::qYstVol) == value) return;
      w.Set(quarry::qYstVol, value);
      changes.Add(zel::kMsgYstVol);
      return;
    case 1:
    case 2:
      SetWithGroupValue(w, tradeMinute, value, quarry::qVol, quarry::gExecVol);
      changes.Add(zel::kMsgVol);
      return;
    case 4:
      if (w.Get(quarry::qFixVol) == value) return;
      w.Set(quarry::qFixVol, value);
      changes.Add(zel::kMsgFixVol);
      return;
    case 6:
      w.Set(quarry::qLastBuyRec, value);
      w.SetGroup(quarry::gExecRec, zel::SlotAt(tradeMinute, w.openTime()), value);
      changes.Add(zel::kMsgLastBuyRec);
      return;
    case 7:
      w.Set(quarry::qLastSellRec, value);
      changes.Add(zel::kMsgLastSellRec);
      return;
    case 8:  // short interest: not kept by the store; the views are told
      changes.Add(zel::kMsgShortInt);
      return;
    case 9:
      w.Set(quarry::qLastTime, static_cast<uint32_t>(TimeNumber(r)));
      changes.Add(zel::kMsgLastTime);
      return;
    case 10:
      SetWithGroupValue(w, tradeMinute, value, quarry::qAmt, quarry::gExecAmt);
      changes.Add(zel::kMsgAmt);
      return;
    case 11:
      w.Set(quarry::q5MAVol, value);
      changes.Add(zel::kMsg5MAVol);
      return;
    default:  // 3, 5, 12-15
      return;
  }
}
}  // namespace

void CZelResolver::De_V_Code(unsigned char* r) {
  const int tradeMinute = UsesMinute(r[7] & 15) ? quarry::TradeMinute() : 0;
  zel::WithStock(r, [&](quarry::StockWriter& w, zel::StockChanges& changes) { Apply(w, r, tradeMinute, changes); },
                 &Notify);
}
