// libhistory: the stocks' history files, history tables over them, the technical indicators, and
// the per-stock news files.
//
// - Conversion functions (hisDayHisToDS ...) append one server block (a big-endian u32 count,
//   then records in network order) to the stock's file in a directory: 0, errno when the file
//   cannot be opened or written, 87 for a bad argument or a file of another format.
// - Tables are reached through HISTABLE handles: 32-bit ids into the library's handle set, not
//   pointers. 0 is no table; a closed or unknown id makes every accessor return 0 and every
//   other function do nothing. An open call returns 0 for a period out of range or a code that
//   cannot name a file (empty, 16 characters or more, a path separator); a missing file opens as
//   an empty table named after the requested code.
// - Indexed accessors return 0 for an index outside 0 .. count - 1. Day accessors need a day
//   table, minute accessors a minute table, margin and foreign-holding accessors their tables;
//   the date and time accessors serve every kind.
// - Indicators fill caller arrays of at least hisGetRecordCount() values (see
//   history_core/indicators.h for units and rounding); bad arguments write nothing.
// - News tables (HISNEWS, a second handle set) read a stock's .news file.
// All functions may be called from any thread; calls on one table are serialised.
#pragma once
#include <stdint.h>

#include "history/export.h"
#include "history/handles.h"

#ifdef __cplusplus
extern "C" {
#endif

// Conversion of server blocks. `code` is the stock code (a request parameter block that starts
// with the code's 16-byte field is fine); `dir` the history directory.
HISTORY_EXPORT int hisHboHisToDS(const char* code, const void* data, uint32_t length, const char* dir);
HISTORY_EXPORT int hisTwfHisToDS(const char* code, const void* data, uint32_t length, const char* dir);
HISTORY_EXPORT int hisDayHisToDS(const char* code, const void* data, uint32_t length, const char* dir);
HISTORY_EXPORT int hisMinHisToDS(const char* code, const void* data, uint32_t length, const char* dir);
HISTORY_EXPORT int hisDayV2HisToDS(const char* code, const void* data, uint32_t length, const char* dir);
HISTORY_EXPORT int his1MinV2HisToDS(const char* code, const void* data, uint32_t length, const char* dir);
HISTORY_EXPORT int hisDayV3HisToDS(const char* code, const void* data, uint32_t length, const char* dir);

// Tables. Day period: 1 day, 2 week, 3 month (dividend adjustment on). Minute period: 1 to 135
// minutes, grouped by the stock's trading hours in the market data store. Margin (.hbo) and
// foreign-holding (.twf) period: 1 to 3 as for days.
HISTORY_EXPORT HISTABLE hisOpenStockDayTable(const char* dir, const char* code, int period);
HISTORY_EXPORT HISTABLE hisOpenStockMinTable(const char* dir, const char* code, int period);
HISTORY_EXPORT HISTABLE hisOpenStockHboTable(const char* dir, const char* code, int period);
HISTORY_EXPORT HISTABLE hisOpenStockTwfTable(const char* dir, const char* code, int period);
HISTORY_EXPORT void hisCloseTable(HISTABLE table);
HISTORY_EXPORT int hisGetRecordCount(HISTABLE table);
// Copies the stock code, at most *length bytes including the terminator, and writes back the
// bytes stored (with the terminator), which it also returns; 0 when buffer or length is null.
HISTORY_EXPORT int hisGetTableName(HISTABLE table, char* buffer, uint32_t* length);
// Appends today's bar from the market data store to a day table, or merges it into the last
// week or month bar; running it again replaces today's bar. 1 when it did, 0 when not (not a
// day table, stock not in the store, last price 0).
HISTORY_EXPORT int hisCombineRtHistory(HISTABLE table);

HISTORY_EXPORT int hisGetYearAt(HISTABLE table, int index);
HISTORY_EXPORT int hisGetMonthAt(HISTABLE table, int index);
HISTORY_EXPORT int hisGetDayAt(HISTABLE table, int index);
HISTORY_EXPORT int hisGetHourAt(HISTABLE table, int index);
HISTORY_EXPORT int hisGetMinAt(HISTABLE table, int index);

HISTORY_EXPORT int32_t hisGetStockDayOpenAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayHighAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayLowAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayCloseAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayVolAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayAmtAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayRecAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayROpenAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayRHighAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayRLowAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayRCloseAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayRefAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDaySymbolAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockDayDivRightAt(HISTABLE table, int index);

HISTORY_EXPORT int32_t hisGetStockMinOpenAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockMinHighAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockMinLowAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockMinCloseAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockMinVolAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockMinAmtAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockMinRecAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockMinRefAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockMinSymbolAt(HISTABLE table, int index);

HISTORY_EXPORT int32_t hisGetStockAcmBuyAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockAcmSellAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockCashPayAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockAcmBalAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockCreditAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockBonSellAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockBonBuyAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockBonPayAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockBonBalAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockAcmBankAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockBonBankAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockOffsetAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockRemTotRateAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockFiiHoldRateAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockQfiiRemAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockQfiiHoldAt(HISTABLE table, int index);
HISTORY_EXPORT int32_t hisGetStockForeHoldAt(HISTABLE table, int index);

// Indicators. Day forms use the raw prices, R forms the dividend-adjusted prices of a day
// table, Min forms a minute table. Arrays marked optional may be null.
// Indicators. Day forms read the raw prices of a day table, DayR forms its dividend-adjusted
// prices, Min forms a minute table. Required and optional arrays: KD needs rsv and k (d, j1, j2
// optional; j1 and j2 need d); OBV, MTM and ROC need their first array (the average is
// optional); MACD and DMI write each array that is given.

HISTORY_EXPORT void hisGetStockDayMA(HISTABLE table, int kind, int n, int w, int32_t* out);
HISTORY_EXPORT void hisGetStockDayVolMA(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayAmtMA(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayKD(HISTABLE table, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1,
                                     int32_t* j2);
HISTORY_EXPORT void hisGetStockDayRSI(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayAveRSI(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayWMSR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayAR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayBR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayBIAS(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayMACD(HISTABLE table, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif,
                                       int32_t* emaShort, int32_t* emaLong);
HISTORY_EXPORT void hisGetStockDayOBV(HISTABLE table, int n, int32_t* obv, int32_t* obvMA);
HISTORY_EXPORT void hisGetStockDayPSY(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayMTM(HISTABLE table, int n, int m, int32_t* mtm, int32_t* mtmMA);
HISTORY_EXPORT void hisGetStockDayROC(HISTABLE table, int n, int m, int32_t* roc, int32_t* rocMA);
HISTORY_EXPORT void hisGetStockDayDMI(HISTABLE table, int n, int32_t* pdi, int32_t* mdi, int32_t* adx);
HISTORY_EXPORT void hisGetStockDaySAR(HISTABLE table, int32_t* out);
HISTORY_EXPORT void hisGetStockDaySAREx(HISTABLE table, int mode, int32_t* out);
// Reloads a week or month table from its file and combines today's bar again when it had been.
HISTORY_EXPORT void hisGetStockDayRevert(HISTABLE table);

HISTORY_EXPORT void hisGetStockDayRMA(HISTABLE table, int kind, int n, int w, int32_t* out);
HISTORY_EXPORT void hisGetStockDayRKD(HISTABLE table, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1,
                                      int32_t* j2);
HISTORY_EXPORT void hisGetStockDayRRSI(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayAveRRSI(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayRWMSR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayRAR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayRBR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayRBIAS(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayRMACD(HISTABLE table, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif,
                                        int32_t* emaShort, int32_t* emaLong);
HISTORY_EXPORT void hisGetStockDayROBV(HISTABLE table, int n, int32_t* obv, int32_t* obvMA);
HISTORY_EXPORT void hisGetStockDayRPSY(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockDayRMTM(HISTABLE table, int n, int m, int32_t* mtm, int32_t* mtmMA);
HISTORY_EXPORT void hisGetStockDayRROC(HISTABLE table, int n, int m, int32_t* roc, int32_t* rocMA);
HISTORY_EXPORT void hisGetStockDayRDMI(HISTABLE table, int n, int32_t* pdi, int32_t* mdi, int32_t* adx);
HISTORY_EXPORT void hisGetStockDayRSAR(HISTABLE table, int32_t* out);
HISTORY_EXPORT void hisGetStockDayRSAREx(HISTABLE table, int mode, int32_t* out);

HISTORY_EXPORT void hisGetStockMinMA(HISTABLE table, int kind, int n, int w, int32_t* out);
HISTORY_EXPORT void hisGetStockMinVolMA(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinAmtMA(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinKD(HISTABLE table, int n, int32_t* rsv, int32_t* k, int32_t* d, int32_t* j1,
                                     int32_t* j2);
HISTORY_EXPORT void hisGetStockMinRSI(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinAveRSI(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinWMSR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinAR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinBR(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinBIAS(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinMACD(HISTABLE table, int shortN, int longN, int signalN, int32_t* dea, int32_t* dif,
                                       int32_t* emaShort, int32_t* emaLong);
HISTORY_EXPORT void hisGetStockMinOBV(HISTABLE table, int n, int32_t* obv, int32_t* obvMA);
HISTORY_EXPORT void hisGetStockMinPSY(HISTABLE table, int n, int32_t* out);
HISTORY_EXPORT void hisGetStockMinMTM(HISTABLE table, int n, int m, int32_t* mtm, int32_t* mtmMA);
HISTORY_EXPORT void hisGetStockMinROC(HISTABLE table, int n, int m, int32_t* roc, int32_t* rocMA);
HISTORY_EXPORT void hisGetStockMinDMI(HISTABLE table, int n, int32_t* pdi, int32_t* mdi, int32_t* adx);
HISTORY_EXPORT void hisGetStockMinSAR(HISTABLE table, int32_t* out);
HISTORY_EXPORT void hisGetStockMinSAREx(HISTABLE table, int mode, int32_t* out);
// News tables over the stock's .news file in `dir`. Row getters copy at most `size` bytes,
// always terminated, and return the bytes stored with the terminator (0 for an unknown handle
// or row or a null buffer); the date-time getter returns 1 and fills the six values (any may be
// null), or 0.
HISTORY_EXPORT HISNEWS hisOpenStockNewsTable(const char* code, const char* dir);
HISTORY_EXPORT int hisGetNewsCount(HISNEWS news);
HISTORY_EXPORT int hisGetDateTimeAtRow(HISNEWS news, int row, uint16_t* year, uint16_t* month, uint16_t* day,
                                       uint16_t* hour, uint16_t* minute, uint16_t* second);
HISTORY_EXPORT uint32_t hisGetKeyAtRow(HISNEWS news, int row, char* buffer, uint32_t size);
HISTORY_EXPORT uint32_t hisGetSourceAtRow(HISNEWS news, int row, char* buffer, uint32_t size);
HISTORY_EXPORT uint32_t hisGetTypeAtRow(HISNEWS news, int row, char* buffer, uint32_t size);
HISTORY_EXPORT uint32_t hisGetNationAtRow(HISNEWS news, int row, char* buffer, uint32_t size);
HISTORY_EXPORT uint32_t hisGetPdtTypeAtRow(HISNEWS news, int row, char* buffer, uint32_t size);
HISTORY_EXPORT uint32_t hisGetDocFmtAtRow(HISNEWS news, int row, char* buffer, uint32_t size);
HISTORY_EXPORT uint32_t hisGetHeadAtRow(HISNEWS news, int row, char* buffer, uint32_t size);
HISTORY_EXPORT uint32_t hisGetContentAtRow(HISNEWS news, int row, char* buffer, uint32_t size);
HISTORY_EXPORT void hisCloseStockNewsTable(HISNEWS news);
// Splits data into items of itemSize bytes (the last may be shorter; 0: one item of the whole
// data; each item ends at its first NUL). Without a directory each item goes to the market data
// store's news import; with one, each text item is filed into the news file of the stock its
// first line names (the seventh field) in that directory. The open news file stays open across
// calls and is saved after each; `last` closes it. 0; 87 for null data with a length; 13 when a
// stock's file is not a news file this version reads (it is left alone); or errno when a news
// file cannot be written.
HISTORY_EXPORT int hisImportStockNews(const void* data, uint32_t length, uint32_t itemSize, const char* dir, int last);

#ifdef __cplusplus
}
#endif
