/*
 * Copies one stock from the quarry store into a QuoteRow, by handle or by code. A code the store
 * does not hold still yields a row that carries just that code, with known left false.
 */
#include "kovamon/quote_row.h"

#include "quarry/quarry.h"

namespace kovamon {

QuoteRow ReadRowAt(int handle) {
  QuoteRow r;
  quarry::StockRow row;  // one consistent copy of the stock, under the store's lock
  // A failed read, or a row with an empty code, returns the default row.
  if (!quarry::ReadStockRow(handle, row) || !row.code[0]) return r;
  r.code = row.code;
  r.known = true;
  r.name = row.name;
  r.decimals = row.decimals;
  r.last = row[quarry::qLast];
  r.yst = row[quarry::qYst];
  r.change = row.Change();
  r.high = row[quarry::qHigh];
  r.low = row[quarry::qLow];
  r.bid = row[quarry::qBid];
  r.ask = row[quarry::qAsked];
  r.volume = row[quarry::qVol];
  r.amount = row[quarry::qAmt];
  r.time = row[quarry::qLastTime];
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
