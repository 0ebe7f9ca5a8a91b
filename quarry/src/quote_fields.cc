// Quote values of ordinary stocks: one getter and setter per value, the best-level arrays and
// the derived change.
#include <algorithm>
#include <cstring>

#include "quarry/quote_store.h"
#include "store.h"

namespace {
using namespace quarry::store;
// Widens the stored 32-bit unsigned value to long. A handle with no quote row reads 0, the same as
// a stored zero, so the two can't be told apart here.
long Get(int h, QuoteValue v) { return static_cast<long>(GetQuote(h, v)); }
// The cast keeps the low 32 bits modulo 2^32. So -1 is stored as 4294967295, and Get reads it back
// as that positive number when long is wider than 32 bits.
void Set(int h, QuoteValue v, long value) { SetQuote(h, v, static_cast<uint32_t>(value)); }

// Copies one nine-value level array (9 × 4 bytes = 36) starting at slot `first` of the quote row.
// The whole block goes into a local buffer while WithQuoteRow runs, and the caller's buffer is
// written only afterwards, outside that call. Returns 0 with *size unchanged when either pointer
// is null or the handle has no row; otherwise returns 1 with *size set to the bytes written.
int GetLevels(int h, QuoteValue first, void* buf, unsigned long* size) {
  if (!buf || !size) return 0;
  // Caps the request at 36 bytes. *size 20 gives five whole values, *size 10 gives two values and
  // half of the third, and *size 0 still returns 1 with nothing copied.
  const unsigned long n = std::min<unsigned long>(*size, 36);
  unsigned char bytes[36];
  if (!WithQuoteRow(h, [&](QuoteRow& row) { std::memcpy(bytes, &row.v[first], 36); })) return 0;
  std::memcpy(buf, bytes, n);
  *size = n;
  return 1;
}

// Overwrites the leading n bytes of the level array and leaves the rest as it was, so size 8
// replaces only the first two levels. Returns 0 for a null buffer, a zero size or a handle with no
// row, else 1.
int SetLevels(int h, QuoteValue first, const void* buf, unsigned long size) {
  // Larger sizes are cut to 36 so the write never runs past the nine values.
  const unsigned long n = std::min<unsigned long>(size, 36);
  if (!buf || n == 0) return 0;
  return WithQuoteRow(h, [&](QuoteRow& row) { std::memcpy(&row.v[first], buf, n); }) ? 1 : 0;
}
}  // namespace

extern "C" {
// Every getter and setter below forwards to GetQuote or SetQuote with one QuoteValue slot and
// takes the same path. A handle with no quote row reads 0, and writes to it are dropped.
long RdmGetStockBid(int h) { return Get(h, qBid); }
void RdmSetStockBid(int h, long value) { Set(h, qBid, value); }
long RdmGetStockAsked(int h) { return Get(h, qAsked); }
void RdmSetStockAsked(int h, long value) { Set(h, qAsked, value); }
long RdmGetStockLast(int h) { return Get(h, qLast); }
void RdmSetStockLast(int h, long value) { Set(h, qLast, value); }
long RdmGetStockOpen(int h) { return Get(h, qOpen); }
void RdmSetStockOpen(int h, long value) { Set(h, qOpen, value); }
long RdmGetStockHigh(int h) { return Get(h, qHigh); }
void RdmSetStockHigh(int h, long value) { Set(h, qHigh, value); }
long RdmGetStockLow(int h) { return Get(h, qLow); }
void RdmSetStockLow(int h, long value) { Set(h, qLow, value); }
long RdmGetStockYst(int h) { return Get(h, qYst); }
void RdmSetStockYst(int h, long value) { Set(h, qYst, value); }
long RdmGetStockUpStop(int h) { return Get(h, qUpStop); }
void RdmSetStockUpStop(int h, long value) { Set(h, qUpStop, value); }
long RdmGetStockDnStop(int h) { return Get(h, qDnStop); }
void RdmSetStockDnStop(int h, long value) { Set(h, qDnStop, value); }
long RdmGetStockBidVol(int h) { return Get(h, qBidVol); }
void RdmSetStockBidVol(int h, long value) { Set(h, qBidVol, value); }
long RdmGetStockAskedVol(int h) { return Get(h, qAskedVol); }
void RdmSetStockAskedVol(int h, long value) { Set(h, qAskedVol, value); }
long RdmGetStockBidRec(int h) { return Get(h, qBidRec); }
void RdmSetStockBidRec(int h, long value) { Set(h, qBidRec, value); }
long RdmGetStockAskedRec(int h) { return Get(h, qAskedRec); }
void RdmSetStockAskedRec(int h, long value) { Set(h, qAskedRec, value); }
long RdmGetStockFixVol(int h) { return Get(h, qFixVol); }
void RdmSetStockFixVol(int h, long value) { Set(h, qFixVol, value); }
long RdmGetStockYstVol(int h) { return Get(h, qYstVol); }
void RdmSetStockYstVol(int h, long value) { Set(h, qYstVol, value); }
long RdmGetStockLastBuyRec(int h) { return Get(h, qLastBuyRec); }
void RdmSetStockLastBuyRec(int h, long value) { Set(h, qLastBuyRec, value); }
long RdmGetStockLastSellRec(int h) { return Get(h, qLastSellRec); }
void RdmSetStockLastSellRec(int h, long value) { Set(h, qLastSellRec, value); }
long RdmGetStockLastTime(int h) { return Get(h, qLastTime); }
void RdmSetStockLastTime(int h, long value) { Set(h, qLastTime, value); }
long RdmGetStockFirstOptmBidVol(int h) { return Get(h, qFirstOptmBidVol); }
void RdmSetStockFirstOptmBidVol(int h, long value) { Set(h, qFirstOptmBidVol, value); }
long RdmGetStockFirstOptmAskedVol(int h) { return Get(h, qFirstOptmAskedVol); }
void RdmSetStockFirstOptmAskedVol(int h, long value) { Set(h, qFirstOptmAskedVol, value); }
long RdmGetStockOddLotBid(int h) { return Get(h, qOddLotBid); }
void RdmSetStockOddLotBid(int h, long value) { Set(h, qOddLotBid, value); }
long RdmGetStockOddLotAsked(int h) { return Get(h, qOddLotAsked); }
void RdmSetStockOddLotAsked(int h, long value) { Set(h, qOddLotAsked, value); }
long RdmGetStockOddLotLast(int h) { return Get(h, qOddLotLast); }
void RdmSetStockOddLotLast(int h, long value) { Set(h, qOddLotLast, value); }
long RdmGetStockOddLotVol(int h) { return Get(h, qOddLotVol); }
void RdmSetStockOddLotVol(int h, long value) { Set(h, qOddLotVol, value); }
long RdmGetStockOddLotTime(int h) { return Get(h, qOddLotTime); }
void RdmSetStockOddLotTime(int h, long value) { Set(h, qOddLotTime, value); }
long RdmGetStockAvgBid(int h) { return Get(h, qAvgBid); }
void RdmSetStockAvgBid(int h, long value) { Set(h, qAvgBid, value); }
long RdmGetStockAvgAsked(int h) { return Get(h, qAvgAsked); }
void RdmSetStockAvgAsked(int h, long value) { Set(h, qAvgAsked, value); }
long RdmGetStockVirtualLast(int h) { return Get(h, qVirtualLast); }
void RdmSetStockVirtualLast(int h, long value) { Set(h, qVirtualLast, value); }
long RdmGetStockVirtualVol(int h) { return Get(h, qVirtualVol); }
void RdmSetStockVirtualVol(int h, long value) { Set(h, qVirtualVol, value); }
long RdmGetStockVirtualBidVol(int h) { return Get(h, qVirtualBidVol); }
void RdmSetStockVirtualBidVol(int h, long value) { Set(h, qVirtualBidVol, value); }
long RdmGetStockVirtualAskedVol(int h) { return Get(h, qVirtualAskedVol); }
void RdmSetStockVirtualAskedVol(int h, long value) { Set(h, qVirtualAskedVol, value); }
long RdmGetStockVirtualLastTime(int h) { return Get(h, qVirtualLastTime); }
void RdmSetStockVirtualLastTime(int h, long value) { Set(h, qVirtualLastTime, value); }
long RdmGetStock5MAVol(int h) { return Get(h, q5MAVol); }
void RdmSetStock5MAVol(int h, long value) { Set(h, q5MAVol, value); }
long RdmGetStockVol(int h) { return Get(h, qVol); }
void RdmSetStockVol(int h, long value) { Set(h, qVol, value); }
long RdmGetStockAmt(int h) { return Get(h, qAmt); }
void RdmSetStockAmt(int h, long value) { Set(h, qAmt, value); }
// These five have getters but no setters. They change when QuoteFromRecord loads a record, when
// RdmZeroStockTradeQuote clears the row, or through SetQuote directly.
long RdmGetStockSingleVol(int h) { return Get(h, qSingleVol); }
long RdmGetStockInVol(int h) { return Get(h, qInVol); }
long RdmGetStockOutVol(int h) { return Get(h, qOutVol); }
long RdmGetStockShare(int h) { return Get(h, qShare); }
long RdmGetStockCurrencyShare(int h) { return Get(h, qCurrencyShare); }

// Served only by a second quote table that nothing fills: read 0, write nothing.
long RdmGetStockCtrHigh(int) { return 0; }
void RdmSetStockCtrHigh(int, long) {}
long RdmGetStockCtrLow(int) { return 0; }
void RdmSetStockCtrLow(int, long) {}
long RdmGetStockShortInt(int) { return 0; }
void RdmSetStockShortInt(int, long) {}
long RdmGetStockStlmnt(int) { return 0; }
void RdmSetStockStlmnt(int, long) {}

// Reads last and yesterday's close from one row inside a single WithQuoteRow call, so both values
// come from the same moment. With last 1050 and yst 1000 the result is 50; with last 980 it is
// -20. Both are widened to long before subtracting, so a drop gives a negative value rather than
// an unsigned wrap.
long RdmGetStockChange(int h) {
  long change = 0;
  WithQuoteRow(h, [&](QuoteRow& row) {
    // A last of 0 yields 0 rather than minus yesterday's close, and a handle with no row also
    // yields 0.
    if (row.v[qLast] != 0) change = static_cast<long>(row.v[qLast]) - static_cast<long>(row.v[qYst]);
  });
  return change;
}

// Each level array holds nine values at consecutive slots starting at its first QuoteValue, as
// QuoteFromRecord fills them. These wrappers only pick that first slot for GetLevels and
// SetLevels.
int RdmGetStockOptmBid(int h, void* buf, unsigned long* size) { return GetLevels(h, qOptmBid, buf, size); }
int RdmSetStockOptmBid(int h, const void* buf, unsigned long size) { return SetLevels(h, qOptmBid, buf, size); }
int RdmGetStockOptmBidVol(int h, void* buf, unsigned long* size) { return GetLevels(h, qOptmBidVol, buf, size); }
int RdmSetStockOptmBidVol(int h, const void* buf, unsigned long size) { return SetLevels(h, qOptmBidVol, buf, size); }
int RdmGetStockOptmAsked(int h, void* buf, unsigned long* size) { return GetLevels(h, qOptmAsked, buf, size); }
int RdmSetStockOptmAsked(int h, const void* buf, unsigned long size) { return SetLevels(h, qOptmAsked, buf, size); }
int RdmGetStockOptmAskedVol(int h, void* buf, unsigned long* size) { return GetLevels(h, qOptmAskedVol, buf, size); }
int RdmSetStockOptmAskedVol(int h, const void* buf, unsigned long size) { return SetLevels(h, qOptmAskedVol, buf, size); }
}  // extern "C"
