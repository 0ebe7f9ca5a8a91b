// The real-time quote store: a context for every quoted stock, its current quote, the market's
// trade date, time and status, per-market states, the server parameters and the day's
// announcement. The resolver writes it; every other part reads it through these functions.
//
// Stock context handle (int): the low 16 bits are the stock's row in the context table; bit 29
// (0x20000000) marks an ordinary stock, bit 30 (0x40000000) a stock of the second kind (category
// "81", "82" or "83"); -1 means none. A handle is valid while its row exists and its kind bit
// matches that row's stock. Deleting a stock moves every later row down by one, so handles of
// later stocks change. At most 65,536 stocks are addressable.
//
// Stocks of the second kind have a context (ID, name, times, status ...) but no quote: their
// quote getters read 0 and their setters write nothing. The contract high, contract low, short
// interest and settlement price (CtrHigh, CtrLow, ShortInt, Stlmnt) read 0 for every stock.
//
// Quote values are unsigned 32-bit as the server sends them; getters return them as (non-negative)
// long, setters keep the low 32 bits. An unknown handle reads 0 and writes nothing.
//
// Locking: the stock contexts with their quotes, the trade status with the market states and the
// announcement, and the trade date/time with the server parameters each have their own lock;
// every call takes them one at a time, never two together. A single getter sees one consistent
// value; several getters in a row may mix two updates: quarry/stock_row.h reads a whole stock at
// once, and writes several fields of it together. Adding, deleting and clearing contexts are
// serialised among themselves by one more lock, taken before any table lock.
#pragma once
#include "quarry/export.h"

extern "C" {
// Context management -------------------------------------------------------------------------
// Reserves room for count contexts. Optional: the tables grow on demand.
QUARRY_EXPORT void RdmCreateStockContext(unsigned long count);
// Adds a context and a quote row from a converted 444-byte quote record (quarry/records.h,
// after RdmntohStkQuo). Returns the handle (the new row with bit 29, or bit 30 for the second
// kind), or -1 when record is null, the table holds 65,536 stocks or memory ran out.
QUARRY_EXPORT int RdmAddStockContext(const void* record);
// Drops the detail of the first stock with code id, then its context and quote rows.
QUARRY_EXPORT void RdmDelStockContext(const char* id);
// First stock (lowest row) with that code, name or number; -1 when none. O(1).
QUARRY_EXPORT int RdmGetStockCtxByID(const char* id);
QUARRY_EXPORT int RdmGetStockCtxByName(const char* name);
QUARRY_EXPORT int RdmGetStockCtxByNo(unsigned short no);
// Handle of row (0 .. RdmGetStockCount() - 1), -1 past the end; the row of a handle (its low 16
// bits; -1 for a negative handle).
QUARRY_EXPORT int RdmGetStockCtxByIter(int row);
QUARRY_EXPORT int RdmGetIterByCtx(int handle);
QUARRY_EXPORT unsigned long RdmGetStockCount();
// Empties the context and quote tables and all intraday detail; RdmClearTrade then also sets the
// clear-trade flag.
QUARRY_EXPORT void RdmClearStockContext();
QUARRY_EXPORT void RdmClearTrade();
// Zeroes every quote value of the stock and drops its intraday detail (ticker tape, match detail,
// price-volume table, group series, five-second ring, order-volume detail); the context stays.
QUARRY_EXPORT void RdmZeroStockTradeQuote(int handle);
// Converts a 444-byte quote record from network to host order in place (the numbers that
// quarry/records.h marks converted; the status word and the bytes at 348..371 stay as received).
QUARRY_EXPORT void RdmntohStkQuo(void* record);
// Converts an index summary record (at least 68 bytes) in place: the 16-bit words at 32 and 34
// and eight 32-bit words from 36; returns the last of them. Null: 0.
QUARRY_EXPORT unsigned long RdmntohIdxLastInfo(void* record);

// Context getters ----------------------------------------------------------------------------
// String getters copy at most *size bytes (always terminated), set *size to the bytes stored
// (min(length + 1, *size)) and return 1; for a null buffer, a null size or an unknown handle they
// copy nothing, set *size to 0 (when not null) and return 0.
QUARRY_EXPORT int RdmGetStockID(int handle, char* buf, unsigned long* size);
QUARRY_EXPORT int RdmGetStockName(int handle, char* buf, unsigned long* size);
QUARRY_EXPORT int RdmGetStockExtName(int handle, char* buf, unsigned long* size);
QUARRY_EXPORT int RdmGetStockExChangePos(int handle, char* buf, unsigned long* size);
QUARRY_EXPORT int RdmGetStockCatg(int handle, char* buf, unsigned long* size);
QUARRY_EXPORT int RdmGetStockType(int handle, char* buf, unsigned long* size);
QUARRY_EXPORT int RdmGetStockTypeByExPos(int handle, char* buf, unsigned long* size);
QUARRY_EXPORT unsigned short RdmGetStockNo(int handle);
QUARRY_EXPORT unsigned char RdmGetStockDeciPoint(int handle);
// Minutes after midnight (hour * 60 + minute of the quote record).
QUARRY_EXPORT unsigned short RdmGetStockOpenTime(int handle);
QUARRY_EXPORT unsigned short RdmGetStockCloseTime(int handle);
QUARRY_EXPORT unsigned long RdmGetStockLastTradeDate(int handle);
QUARRY_EXPORT unsigned char RdmGetStockFlag1(int handle);
QUARRY_EXPORT unsigned char RdmGetStockFlag2(int handle);
// Status word: bits 2-5 warning status, 6-7 price type, 8 down pause, 9 up pause, 10.. abnormal
// status, 30 visible, 31 the ticker tape holds the whole day.
QUARRY_EXPORT unsigned long RdmGetStockStatus(int handle);
QUARRY_EXPORT void RdmSetStockStatus(int handle, unsigned long status);
QUARRY_EXPORT int RdmGetStockWarnStatus(int handle);     // bits 2-5
QUARRY_EXPORT int RdmGetStockPriceType(int handle);      // bits 6-7
QUARRY_EXPORT int RdmIsStockUpPause(int handle);         // bit 9 (0x200)
QUARRY_EXPORT int RdmIsStockDownPause(int handle);       // bit 8 (0x100)
QUARRY_EXPORT int RdmGetStockAnormalStatus(int handle);  // bits 10-17 (the byte a status record writes there)
QUARRY_EXPORT int RdmIsStockVisible(int handle);         // bit 30
QUARRY_EXPORT void RdmSetStockVisible(int handle, int visible);

// Quote fields -------------------------------------------------------------------------------
QUARRY_EXPORT long RdmGetStockBid(int handle);
QUARRY_EXPORT void RdmSetStockBid(int handle, long value);
QUARRY_EXPORT long RdmGetStockAsked(int handle);
QUARRY_EXPORT void RdmSetStockAsked(int handle, long value);
QUARRY_EXPORT long RdmGetStockLast(int handle);
QUARRY_EXPORT void RdmSetStockLast(int handle, long value);
QUARRY_EXPORT long RdmGetStockOpen(int handle);
QUARRY_EXPORT void RdmSetStockOpen(int handle, long value);
QUARRY_EXPORT long RdmGetStockHigh(int handle);
QUARRY_EXPORT void RdmSetStockHigh(int handle, long value);
QUARRY_EXPORT long RdmGetStockLow(int handle);
QUARRY_EXPORT void RdmSetStockLow(int handle, long value);
QUARRY_EXPORT long RdmGetStockYst(int handle);
QUARRY_EXPORT void RdmSetStockYst(int handle, long value);
QUARRY_EXPORT long RdmGetStockUpStop(int handle);
QUARRY_EXPORT void RdmSetStockUpStop(int handle, long value);
QUARRY_EXPORT long RdmGetStockDnStop(int handle);
QUARRY_EXPORT void RdmSetStockDnStop(int handle, long value);
QUARRY_EXPORT long RdmGetStockBidVol(int handle);
QUARRY_EXPORT void RdmSetStockBidVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockAskedVol(int handle);
QUARRY_EXPORT void RdmSetStockAskedVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockBidRec(int handle);
QUARRY_EXPORT void RdmSetStockBidRec(int handle, long value);
QUARRY_EXPORT long RdmGetStockAskedRec(int handle);
QUARRY_EXPORT void RdmSetStockAskedRec(int handle, long value);
QUARRY_EXPORT long RdmGetStockFixVol(int handle);
QUARRY_EXPORT void RdmSetStockFixVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockYstVol(int handle);
QUARRY_EXPORT void RdmSetStockYstVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockLastBuyRec(int handle);
QUARRY_EXPORT void RdmSetStockLastBuyRec(int handle, long value);
QUARRY_EXPORT long RdmGetStockLastSellRec(int handle);
QUARRY_EXPORT void RdmSetStockLastSellRec(int handle, long value);
QUARRY_EXPORT long RdmGetStockLastTime(int handle);
QUARRY_EXPORT void RdmSetStockLastTime(int handle, long value);
QUARRY_EXPORT long RdmGetStockFirstOptmBidVol(int handle);
QUARRY_EXPORT void RdmSetStockFirstOptmBidVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockFirstOptmAskedVol(int handle);
QUARRY_EXPORT void RdmSetStockFirstOptmAskedVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockOddLotBid(int handle);
QUARRY_EXPORT void RdmSetStockOddLotBid(int handle, long value);
QUARRY_EXPORT long RdmGetStockOddLotAsked(int handle);
QUARRY_EXPORT void RdmSetStockOddLotAsked(int handle, long value);
QUARRY_EXPORT long RdmGetStockOddLotLast(int handle);
QUARRY_EXPORT void RdmSetStockOddLotLast(int handle, long value);
QUARRY_EXPORT long RdmGetStockOddLotVol(int handle);
QUARRY_EXPORT void RdmSetStockOddLotVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockOddLotTime(int handle);
QUARRY_EXPORT void RdmSetStockOddLotTime(int handle, long value);
QUARRY_EXPORT long RdmGetStockAvgBid(int handle);
QUARRY_EXPORT void RdmSetStockAvgBid(int handle, long value);
QUARRY_EXPORT long RdmGetStockAvgAsked(int handle);
QUARRY_EXPORT void RdmSetStockAvgAsked(int handle, long value);
QUARRY_EXPORT long RdmGetStockVirtualLast(int handle);
QUARRY_EXPORT void RdmSetStockVirtualLast(int handle, long value);
QUARRY_EXPORT long RdmGetStockVirtualVol(int handle);
QUARRY_EXPORT void RdmSetStockVirtualVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockVirtualBidVol(int handle);
QUARRY_EXPORT void RdmSetStockVirtualBidVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockVirtualAskedVol(int handle);
QUARRY_EXPORT void RdmSetStockVirtualAskedVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockVirtualLastTime(int handle);
QUARRY_EXPORT void RdmSetStockVirtualLastTime(int handle, long value);
QUARRY_EXPORT long RdmGetStock5MAVol(int handle);
QUARRY_EXPORT void RdmSetStock5MAVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockVol(int handle);
QUARRY_EXPORT void RdmSetStockVol(int handle, long value);
QUARRY_EXPORT long RdmGetStockAmt(int handle);
QUARRY_EXPORT void RdmSetStockAmt(int handle, long value);
QUARRY_EXPORT long RdmGetStockCtrHigh(int handle);
QUARRY_EXPORT void RdmSetStockCtrHigh(int handle, long value);
QUARRY_EXPORT long RdmGetStockCtrLow(int handle);
QUARRY_EXPORT void RdmSetStockCtrLow(int handle, long value);
QUARRY_EXPORT long RdmGetStockShortInt(int handle);
QUARRY_EXPORT void RdmSetStockShortInt(int handle, long value);
QUARRY_EXPORT long RdmGetStockStlmnt(int handle);
QUARRY_EXPORT void RdmSetStockStlmnt(int handle, long value);
QUARRY_EXPORT long RdmGetStockSingleVol(int handle);
QUARRY_EXPORT long RdmGetStockInVol(int handle);
QUARRY_EXPORT long RdmGetStockOutVol(int handle);
QUARRY_EXPORT long RdmGetStockShare(int handle);
QUARRY_EXPORT long RdmGetStockCurrencyShare(int handle);
// Last - yesterday's close; 0 when last is 0.
QUARRY_EXPORT long RdmGetStockChange(int handle);

// Best levels: nine 32-bit values each. Getters copy min(*size, 36) bytes, set *size and return 1
// (0 for an unknown handle or a null buf/size); setters write min(size, 36) bytes from the front
// and return 1 (0 when nothing was written).
QUARRY_EXPORT int RdmGetStockOptmBid(int handle, void* buf, unsigned long* size);
QUARRY_EXPORT int RdmSetStockOptmBid(int handle, const void* buf, unsigned long size);
QUARRY_EXPORT int RdmGetStockOptmBidVol(int handle, void* buf, unsigned long* size);
QUARRY_EXPORT int RdmSetStockOptmBidVol(int handle, const void* buf, unsigned long size);
QUARRY_EXPORT int RdmGetStockOptmAsked(int handle, void* buf, unsigned long* size);
QUARRY_EXPORT int RdmSetStockOptmAsked(int handle, const void* buf, unsigned long size);
QUARRY_EXPORT int RdmGetStockOptmAskedVol(int handle, void* buf, unsigned long* size);
QUARRY_EXPORT int RdmSetStockOptmAskedVol(int handle, const void* buf, unsigned long size);

// Trade state ---------------------------------------------------------------------------------
// Status byte: bits 0-3 trade stage, bit 4 clear-trade flag, bit 7 trading day. At load the trade
// and local date/time are the computer's local clock and the status byte and minute count 0.
QUARRY_EXPORT unsigned char RdmGetTradeSts();
QUARRY_EXPORT void RdmSetTradeSts(unsigned char status);
QUARRY_EXPORT int RdmGetTradeStage();
QUARRY_EXPORT int RdmIsClearTrade();
QUARRY_EXPORT void RdmSetIsClearTrade(int flag);
QUARRY_EXPORT int RdmIsTradeDay();
QUARRY_EXPORT unsigned short RdmGetTotTradeTick();
QUARRY_EXPORT void RdmSetTotTradeTick(unsigned short minutes);
QUARRY_EXPORT unsigned short RdmGetTradeYear();
QUARRY_EXPORT void RdmSetTradeYear(unsigned short year);
QUARRY_EXPORT unsigned char RdmGetTradeMon();
QUARRY_EXPORT void RdmSetTradeMon(unsigned char month);
QUARRY_EXPORT unsigned char RdmGetTradeDay();
QUARRY_EXPORT void RdmSetTradeDay(unsigned char day);
QUARRY_EXPORT unsigned char RdmGetTradeHour();
QUARRY_EXPORT void RdmSetTradeHour(unsigned char hour);
QUARRY_EXPORT unsigned char RdmGetTradeMin();
QUARRY_EXPORT void RdmSetTradeMin(unsigned char minute);
QUARRY_EXPORT unsigned char RdmGetTradeSec();
QUARRY_EXPORT void RdmSetTradeSec(unsigned char second);
QUARRY_EXPORT unsigned char RdmGetLocalHour();
QUARRY_EXPORT void RdmSetLocalHour(unsigned char hour);
QUARRY_EXPORT unsigned char RdmGetLocalMin();
QUARRY_EXPORT void RdmSetLocalMin(unsigned char minute);
QUARRY_EXPORT unsigned char RdmGetLocalSec();
QUARRY_EXPORT void RdmSetLocalSec(unsigned char second);

// Per market (a record made zeroed on first use): flag bits 0-1 trade status, bit 2 day off.
QUARRY_EXPORT int RdmGetTradeStatus(unsigned short market);
QUARRY_EXPORT void RdmSetTradeStatus(unsigned short market, int status);
QUARRY_EXPORT int RdmIsTradeDayOff(unsigned short market);
QUARRY_EXPORT void RdmSetTradeDayOff(unsigned short market, int dayOff);
QUARRY_EXPORT void RdmSetTradeOpenTime(unsigned short market, unsigned char hour, unsigned char minute);
QUARRY_EXPORT void RdmSetTradeCloseTime(unsigned short market, unsigned char hour, unsigned char minute);
// Minutes after midnight of the market's opening and closing time (0 when never set).
QUARRY_EXPORT unsigned short RdmGetTradeOpenTime(unsigned short market);
QUARRY_EXPORT unsigned short RdmGetTradeCloseTime(unsigned short market);

// Server parameters ---------------------------------------------------------------------------
// Keeps a copy of the 632-byte parameter record as the server sent it (network order; the
// caller's bytes are not changed) and applies each market entry's kind: 1 sets the market's trade
// status to 1, 2 sets it to 3. Entries are read only while they fit in the record. Null: nothing.
QUARRY_EXPORT void RdmSetSysParam(const void* params);
QUARRY_EXPORT unsigned long RdmGetSelfStockLimitedCount();
// Copies min(size, 4) raw bytes of the real-time host field; returns the count copied.
QUARRY_EXPORT unsigned long RdmGetRTHostName(char* buf, unsigned long size);

// Announcement --------------------------------------------------------------------------------
// Copies at most size bytes with the terminator; returns min(size, length + 1); 0 for null buf.
QUARRY_EXPORT unsigned long RdmGetAnnouncement(char* buf, unsigned long size);
QUARRY_EXPORT void RdmSetAnnouncement(const char* text);  // null clears

// 2 when b is 0; otherwise 1 when c <= a or a < 1, else 2.
QUARRY_EXPORT unsigned char RdmQueryPriceType(long a, long b, long c);
}  // extern "C"
