// Intraday detail of each stock: the ticker tape (one tick per trade report), match details,
// the price-volume table, the per-minute group series, a ring of five-second index values and the
// bid/ask order-volume detail. Every accessor takes the stock context handle of
// quarry/quote_store.h; the detail of a stock is made empty on first write and dropped by
// RdmZeroStockTradeQuote, RdmDelStockContext and RdmClearStockContext/RdmClearTrade.
// Unknown handles or codes, indexes out of range and null buffers are ignored by writers and read
// as 0.
//
// Locking: the ticker tape, match detail and price-volume table share one process-wide lock that
// a merge holds for its whole run (a reader never sees half a reply); the group series, the ring
// and the order-volume detail are guarded by the context table's lock. Never nested.
//
// Tick: hour, minute, second, type (1 in-volume, 2 out-volume, else neither), bid, ask, last,
// cumulative volume (the tick's key: a merge updates the tick with the same cumulative volume),
// cumulative amount. The tape is kept in time order.
//
// Group series: close time - open time + 1 rows (at most 1440), one per trading minute, made when
// first written. Setting any field of row i stamps the row's time key (open time + i) and raises
// the used-row count to at least i + 1; setting past the last row does nothing.
#pragma once
#include "quarry/export.h"

extern "C" {
// Merges ------------------------------------------------------------------------------------
// Merges a ticker-tape reply of the given kind (record sizes in quarry/records.h; other kinds
// merge nothing). Records are big-endian and converted in place; only whole records within length
// are read. For each record the tick with the same cumulative volume is updated, or a new tick is
// inserted after the previous record's tick (the first record of a reply at its place in volume
// order). The group series gets this record's last, volume and amount at its minute, and the
// minutes since the previous record (or since the tape tick before it; yesterday's close and
// volume with amount 0 when there is none) the previous values. A new tick adds its volume
// difference to the tick before it to the price-volume table at its last price.
// Returns the number of records merged (0 for a null buffer, an unknown code or another kind).
QUARRY_EXPORT unsigned long RdmMergeToStockTickerTape(const char* id, unsigned long kind, void* records,
                                                      unsigned long length);
// Merges a match-detail reply (16-byte records, big-endian, converted in place). With tick 0 the
// stock's day list is replaced by the reply's records; with tick = n > 0 the list of the n-th tape
// tick (1-based, the tick at iterator n - 1) is replaced and marked complete (a tick past the end
// of the tape: nothing). Returns the number of records stored.
QUARRY_EXPORT unsigned long RdmMergeToStockExecMatchDetail(const char* id, long tick, void* records,
                                                           unsigned long length);
// Appends one live match detail to the day list from four host-order values: time (HHMMSS), a
// fourth value, price, volume. Null four: nothing.
QUARRY_EXPORT void RdmAddStockMatchDetail(int handle, const unsigned long* four);
// 1 when bit 31 of the stock's status word is set (the tape holds the whole day).
QUARRY_EXPORT int RdmIsStockTickTapeFull(int handle);

// Ticker tape -------------------------------------------------------------------------------
QUARRY_EXPORT unsigned long RdmGetStockTickerTapeCount(int handle);
// Of the last tick. Tick = hour * 60 + minute; Sec = second; SingleVol = its volume difference.
QUARRY_EXPORT long RdmGetStockTickerTapeTick(int handle);
QUARRY_EXPORT long RdmGetStockTickerTapeSec(int handle);
QUARRY_EXPORT long RdmGetStockTickerTapeType(int handle);
QUARRY_EXPORT long RdmGetStockTickerTapeBid(int handle);
QUARRY_EXPORT long RdmGetStockTickerTapeAsked(int handle);
QUARRY_EXPORT long RdmGetStockTickerTapeLast(int handle);
QUARRY_EXPORT long RdmGetStockTickerTapeVol(int handle);
QUARRY_EXPORT long RdmGetStockTickerTapeSingleVol(int handle);
// By position i (0-based). Vol and Amt are cumulative; SingleVol/SingleAmt the difference to i - 1.
QUARRY_EXPORT long RdmGetStockTickerTapeTickAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeSecAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeTypeAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeBidAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeAskedAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeLastAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeVolAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeSingleVolAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeAmtAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockTickerTapeSingleAmtAtIter(int handle, int i);
// By minute after midnight, from the group series row minute - open time: the group last, and the
// per-minute (single) traded volume and amount.
QUARRY_EXPORT long RdmGetStockLastAtTick(int handle, int minute);
QUARRY_EXPORT long RdmGetStockSingleVolAtTick(int handle, int minute);
QUARRY_EXPORT long RdmGetStockSingleAmtAtTick(int handle, int minute);

// Match detail ------------------------------------------------------------------------------
// A detail belongs to the first tape tick at or after its time (Type, Bid and Asked read that
// tick's; 0 when there is none); Last is its price, Vol its volume.
QUARRY_EXPORT unsigned long RdmGetStockMatchDetailCount(int handle);
QUARRY_EXPORT long RdmGetStockMatchDetailHourAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailMinAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailSecAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailTypeAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailBidAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailAskedAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailLastAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailVolAtIter(int handle, int i);
// Per tick: tick is 1-based (the tape tick at iterator tick - 1), as in the merge above.
QUARRY_EXPORT int RdmIsStockMatchDetailOKAtTickTape(int handle, long tick);
QUARRY_EXPORT unsigned long RdmGetStockMatchDetailCountAtTickTape(int handle, long tick);
QUARRY_EXPORT long RdmGetStockMatchDetailHourAtIterAtTickTape(int handle, long tick, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailMinAtIterAtTickTape(int handle, long tick, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailSecAtIterAtTickTape(int handle, long tick, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailTypeAtIterAtTickTape(int handle, long tick, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailBidAtIterAtTickTape(int handle, long tick, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailAskedAtIterAtTickTape(int handle, long tick, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailLastAtIterAtTickTape(int handle, long tick, int i);
QUARRY_EXPORT long RdmGetStockMatchDetailVolAtIterAtTickTape(int handle, long tick, int i);

// Price-volume table: one entry per distinct price, ordered by price.
QUARRY_EXPORT unsigned long RdmGetStockPriVsVolCount(int handle);
QUARRY_EXPORT long RdmGetStockPriVsVolPriceAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockPriVsVolVolAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockPriVsVolInVolAtIter(int handle, int i);
QUARRY_EXPORT long RdmGetStockPriVsVolOutVolAtIter(int handle, int i);

// Group series -------------------------------------------------------------------------------
QUARRY_EXPORT unsigned long RdmGetGroupInfoCount(int handle);
QUARRY_EXPORT long RdmGetGroupOrderTimeAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupBidVolAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroupBidVolAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupBidRecAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroupBidRecAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupAskedVolAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroupAskedVolAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupAskedRecAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroupAskedRecAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupExecVolAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroupExecVolAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupExecRecAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroupExecRecAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupExecAmtAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroupExecAmtAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupLastAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroupLastAtIndex(int handle, int i, long value);
// By time key (minutes after midnight); 0 when no row has that key.
QUARRY_EXPORT long RdmGetGroupBidVolAtTime(int handle, int minute);
QUARRY_EXPORT long RdmGetGroupBidRecAtTime(int handle, int minute);
QUARRY_EXPORT long RdmGetGroupAskedVolAtTime(int handle, int minute);
QUARRY_EXPORT long RdmGetGroupAskedRecAtTime(int handle, int minute);
QUARRY_EXPORT long RdmGetGroupExecVolAtTime(int handle, int minute);
QUARRY_EXPORT long RdmGetGroupExecRecAtTime(int handle, int minute);
QUARRY_EXPORT long RdmGetGroupExecAmtAtTime(int handle, int minute);
QUARRY_EXPORT long RdmGetGroupLastAtTime(int handle, int minute);
// Row i minus row i - 1 (row 0 as it is).
QUARRY_EXPORT long RdmGetGroupSingleBidVolAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupSingleBidRecAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupSingleAskedVolAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupSingleAskedRecAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupSingleExecVolAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupSingleExecRecAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupSingleExecAmtAtIndex(int handle, int i);
// Market-breadth counts (16-bit) per row.
QUARRY_EXPORT long RdmGetGroupUpCountAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupUpCountAtTime(int handle, int minute);
QUARRY_EXPORT void RdmSetGroupUpCountAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupUpStopCountAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupUpStopCountAtTime(int handle, int minute);
QUARRY_EXPORT void RdmSetGroupUpStopCountAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupDownCountAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupDownCountAtTime(int handle, int minute);
QUARRY_EXPORT void RdmSetGroupDownCountAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupDownStopCountAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupDownStopCountAtTime(int handle, int minute);
QUARRY_EXPORT void RdmSetGroupDownStopCountAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupEquCountAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupEquCountAtTime(int handle, int minute);
QUARRY_EXPORT void RdmSetGroupEquCountAtIndex(int handle, int i, long value);
QUARRY_EXPORT long RdmGetGroupUnExecCountAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroupUnExecCountAtTime(int handle, int minute);
QUARRY_EXPORT void RdmSetGroupUnExecCountAtIndex(int handle, int i, long value);
// Current market-breadth counts (16-bit).
QUARRY_EXPORT long RdmGetGroupUpCount(int handle);
QUARRY_EXPORT void RdmSetGroupUpCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupUpStopCount(int handle);
QUARRY_EXPORT void RdmSetGroupUpStopCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupDownCount(int handle);
QUARRY_EXPORT void RdmSetGroupDownCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupDownStopCount(int handle);
QUARRY_EXPORT void RdmSetGroupDownStopCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupEquCount(int handle);
QUARRY_EXPORT void RdmSetGroupEquCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupUnExecCount(int handle);
QUARRY_EXPORT void RdmSetGroupUnExecCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupBidCount(int handle);
QUARRY_EXPORT void RdmSetGroupBidCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupBidStopCount(int handle);
QUARRY_EXPORT void RdmSetGroupBidStopCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupAskedCount(int handle);
QUARRY_EXPORT void RdmSetGroupAskedCount(int handle, long value);
QUARRY_EXPORT long RdmGetGroupAskedStopCount(int handle);
QUARRY_EXPORT void RdmSetGroupAskedStopCount(int handle, long value);

// Five-second ring: 61 entries of (seconds after midnight, value). Setting step n writes slot
// n mod 61 with time 33300 + 5 * n (09:15:00 + five seconds a step) and makes the count slot + 1;
// slot 0 is written as slot 1 after entry 60 has been copied into entry 0. Readers give 0 at or
// past the count.
QUARRY_EXPORT unsigned long RdmGetGroup5SecIndexCount(int handle);
QUARRY_EXPORT long RdmGetGroup5SecTimeAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetGroup5SecIndexAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetGroup5SecIndexAtTime(int handle, int step, long value);

// Order-volume detail: two growable arrays of 32-bit volumes per stock. A setter grows the array
// to hold index i (new entries 0); indexes of 65,536 and above are ignored.
QUARRY_EXPORT unsigned long RdmGetBidVolDetailCount(int handle);
QUARRY_EXPORT unsigned long RdmGetAskedVolDetailCount(int handle);
QUARRY_EXPORT long RdmGetBidVolDetailAtIndex(int handle, int i);
QUARRY_EXPORT long RdmGetAskedVolDetailAtIndex(int handle, int i);
QUARRY_EXPORT void RdmSetBidVolDetailAtIndex(int handle, int i, long volume);
QUARRY_EXPORT void RdmSetAskedVolDetailAtIndex(int handle, int i, long volume);
QUARRY_EXPORT void RdmRemoveAllBidVolDetail(int handle);
QUARRY_EXPORT void RdmRemoveAllAskedVolDetail(int handle);
}  // extern "C"
