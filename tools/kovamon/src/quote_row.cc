#include "kovamon/quote_row.h"

#include "quarry/quarry.h"

namespace kovamon {

namespace {
std::string Text(int (*getter)(int, char*, unsigned long*), int handle) {
  char buf[64] = {};
  unsigned long size = sizeof buf;
  if (!getter(handle, buf, &size)) return "";
  return buf;
}
}  // namespace

QuoteRow ReadRowAt(int handle) {
  QuoteRow r;
  r.code = Text(&RdmGetStockID, handle);
  if (r.code.empty()) return r;
  r.known = true;
  r.name = Text(&RdmGetStockName, handle);
  r.decimals = RdmGetStockDeciPoint(handle);
  r.last = RdmGetStockLast(handle);
  r.yst = RdmGetStockYst(handle);
  r.change = r.last ? r.last - r.yst : 0;
  r.high = RdmGetStockHigh(handle);
  r.low = RdmGetStockLow(handle);
  r.bid = RdmGetStockBid(handle);
  r.ask = RdmGetStockAsked(handle);
  r.volume = RdmGetStockVol(handle);
  r.amount = RdmGetStockAmt(handle);
  r.time = RdmGetStockLastTime(handle);
  return r;
}

QuoteRow ReadRow(const std::string& code) {
  const int handle = RdmGetStockCtxByID(code.c_str());
  QuoteRow r = handle == -1 ? QuoteRow{} : ReadRowAt(handle);
  if (!r.known) {
    r = QuoteRow{};
    r.code = code;
  }
  return r;
}

}  // namespace kovamon
