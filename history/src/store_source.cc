// The market data store as the tables' real-time source.
#include <string>

#include "quarry/quote_store.h"
#include "quarry/tape_store.h"
#include "table_set.h"

namespace history {
namespace {

// Keeps the low 32 bits read as a signed value, e.g. 4294967301 gives 5 and 4294967295 gives -1.
int32_t Low32(long v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

class CStoreSource : public history_core::IRealtimeSource {
 public:
  bool TradingHours(std::string_view code, int& open, int& close) const override {
    // A context of -1 means the store does not know the code. The call then returns false and
    // leaves its outputs unchanged.
    int h = RdmGetStockCtxByID(std::string(code).c_str());
    if (h == -1) return false;
    open = RdmGetStockOpenTime(h);
    close = RdmGetStockCloseTime(h);
    return true;
  }
  bool Today(std::string_view code, history_core::RealtimeDay& out) const override {
    int h = RdmGetStockCtxByID(std::string(code).c_str());
    if (h == -1) return false;
    // The date comes from the store's trading day, not from the stock context. Prices, volume and
    // amount are cut to 32 bits by Low32.
    out.year = RdmGetTradeYear();
    out.month = RdmGetTradeMon();
    out.day = RdmGetTradeDay();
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
  static CStoreSource source;
  return source;
}

}  // namespace history
