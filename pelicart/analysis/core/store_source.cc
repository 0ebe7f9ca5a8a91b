/*
 * Reads quotes, the trade date, names and trades from the market data store for the chart. Each
 * per-stock query first resolves the code to a store handle. A handle of -1 means the store does
 * not know the stock, and the function then returns its fallback: false, 2 decimals, an empty tape
 * or the table name. CStoreSource adapts the store to the history tables' real-time source
 * interface, and StoreSource hands out one shared instance of it. StoreTape prefers the requested
 * ticker tape; without one it rebuilds cumulative ticks from the day's match details.
 */
#include "analysis/core/store_source.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "quarry/quote_store.h"
#include "quarry/stock_table.h"
#include "quarry/tape_store.h"

namespace pelicart::analysis {
namespace {
// Keeps the low 32 bits of a store value and reads them as signed, the width the bar fields use.
int32_t Low32(long v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
int Handle(std::string_view code) { return RdmGetStockCtxByID(std::string(code).c_str()); }

class CStoreSource : public history_core::IRealtimeSource {
 public:
  bool TradingHours(std::string_view code, int& open, int& close) const override {
    const int h = Handle(code);
    if (h == -1) return false;
    open = RdmGetStockOpenTime(h);
    close = RdmGetStockCloseTime(h);
    // A session whose close is not after its open is reported as unknown.
    return close > open;
  }
  bool Today(std::string_view code, history_core::RealtimeDay& out) const override {
    const int h = Handle(code);
    if (h == -1) return false;
    // The bar is stamped with the store's trade date rather than the wall clock.
    const SimpleDate d = TradeDate();
    out.year = static_cast<uint16_t>(d.year);
    out.month = static_cast<uint8_t>(d.month);
    out.day = static_cast<uint8_t>(d.day);
    out.open = Low32(RdmGetStockOpen(h));
    out.high = Low32(RdmGetStockHigh(h));
    out.low = Low32(RdmGetStockLow(h));
    out.last = Low32(RdmGetStockLast(h));
    out.vol = Low32(RdmGetStockVol(h));
    out.amt = Low32(RdmGetStockAmt(h));
    out.ticks = static_cast<uint32_t>(RdmGetStockTickerTapeCount(h));
    return true;
  }
};
}  // namespace

const history_core::IRealtimeSource& StoreSource() {
  // A function-local static, built on the first call; every caller gets the same object.
  static CStoreSource source;
  return source;
}

SimpleDate TradeDate() {
  SimpleDate d{RdmGetTradeYear(), RdmGetTradeMon(), RdmGetTradeDay()};
  // A field out of range means the store has no usable date, so the local calendar date is used
  // instead.
  if (d.year > 0 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31) return d;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return SimpleDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int StockDecimals(std::string_view code) {
  const int h = Handle(code);
  if (h == -1) return 2;
  // Decimals are capped at 3.
  return std::min<int>(RdmGetStockDeciPoint(h), 3);
}

std::string StockName(std::string_view code) {
  // The quote record's name when it carries one, else the stock table's (stk002.dat).
  char buf[64] = {};
  unsigned long size = sizeof buf;
  const int h = Handle(code);
  if (h != -1 && RdmGetStockName(h, buf, &size) && buf[0]) return buf;
  char table[64] = {};
  // Passing the size minus one keeps the zeroed final byte as the string terminator.
  RdmGetStkTblNameAtID(std::string(code).c_str(), table, sizeof table - 1);
  return table;
}

std::vector<TapeTick> StoreTape(std::string_view code) {
  std::vector<TapeTick> out;
  const int h = Handle(code);
  if (h == -1) return out;
  const int count = static_cast<int>(RdmGetStockTickerTapeCount(h));
  if (count > 0) {
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      TapeTick t;
      t.minute = static_cast<int>(RdmGetStockTickerTapeTickAtIter(h, i));
      t.last = Low32(RdmGetStockTickerTapeLastAtIter(h, i));
      t.vol = static_cast<uint32_t>(RdmGetStockTickerTapeVolAtIter(h, i));
      t.amt = static_cast<uint32_t>(RdmGetStockTickerTapeAmtAtIter(h, i));
      out.push_back(t);
    }
    return out;
  }
  // Without a requested tape, the live trades of the day: their volumes add up; the amount of
  // the day is shared out in proportion to the volume (the trades carry no amount).
  const int details = static_cast<int>(RdmGetStockMatchDetailCount(h));
  const double dayVol = static_cast<double>(static_cast<uint32_t>(RdmGetStockVol(h)));
  const double dayAmt = static_cast<double>(static_cast<uint32_t>(RdmGetStockAmt(h)));
  uint64_t vol = 0;
  out.reserve(static_cast<size_t>(details));
  for (int i = 0; i < details; ++i) {
    TapeTick t;
    t.minute = static_cast<int>(RdmGetStockMatchDetailHourAtIter(h, i) * 60 + RdmGetStockMatchDetailMinAtIter(h, i));
    t.last = Low32(RdmGetStockMatchDetailLastAtIter(h, i));
    // A running sum, so each tick carries the volume traded so far, matching the cumulative tape.
    vol += static_cast<uint32_t>(RdmGetStockMatchDetailVolAtIter(h, i));
    t.vol = static_cast<uint32_t>(vol);
    // Example: day volume 1000, day amount 50000 and 200 traded so far give an amount of 10000.
    // The min keeps rounding from passing the day's amount, and a day volume of 0 gives 0.
    t.amt = dayVol > 0 ? static_cast<uint32_t>(std::min(dayAmt, dayAmt * static_cast<double>(vol) / dayVol)) : 0;
    out.push_back(t);
  }
  return out;
}

bool ExchangeTrading(std::string_view code) {
  const int h = Handle(code);
  if (h == -1) return false;
  char buf[16] = {};
  unsigned long size = sizeof buf;
  if (!RdmGetStockExChangePos(h, buf, &size)) return false;
  // The exchange position comes back as decimal text, and atoi turns it into the number the status
  // query takes; text that is not a number gives 0.
  return RdmGetTradeStatus(static_cast<unsigned short>(std::atoi(buf))) == 1;
}

}  // namespace pelicart::analysis
