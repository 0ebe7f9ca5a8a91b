// Field codes: the 32-bit number that names one quote value of a stock (one column of the quote
// list, one value cell of a single-stock panel), and the value each code yields from a whole row
// of the quote store.
//
// FieldValue returns the value in the store's units (prices in 10^-decimals, volumes and amounts
// as stored). Computed codes return 0 when they cannot be computed (no trade, a zero divisor, a
// stock outside the categories that have the value); 0 is shown as an empty cell. Codes the list
// supplies itself (code, name ...) and unknown codes give 0.
#pragma once
#include <cstdint>

#include "quarry/stock_row.h"
#include "quotes/core/cell_format.h"

namespace pelicart::quotes {

enum FieldCode : uint32_t {
  kFieldBid = 0x1,
  kFieldAsked = 0x2,
  kFieldLast = 0x4,
  kFieldTotalVol = 0x8,
  kFieldSingleVol = 0x10,
  kFieldAmount = 0x20,
  kFieldInVol = 0x40,
  kFieldOutVol = 0x80,
  kFieldFirstBidVol = 0x100,
  kFieldFirstAskedVol = 0x200,
  kFieldCode = 0x400,  // supplied by the list: the stock code (red)
  kFieldName = 0x800,  // supplied by the list: the stock name (green)
  kFieldOpen = 0x1000,
  kFieldHigh = 0x2000,
  kFieldLow = 0x4000,
  kFieldUpStop = 0x8000,
  kFieldDnStop = 0x10000,
  kFieldYst = 0x20000,
  kFieldYstVol = 0x40000,
  kFieldFixVol = 0x80000,
  kFieldShortInt = 0x100000,
  kFieldStlmnt = 0x200000,
  kFieldRow = 0x10000001,   // supplied by the list: the row number
  kFieldChange = 0x10000003,
  kFieldAverage = 0x10000005,
  kFieldChangePct = 0x10000006,
  kFieldBidVol = 0x10000007,
  kFieldAskedVol = 0x1000000A,
  kFieldVolume = 0x1000000D,
  kFieldLastBuyRec = 0x1000000E,
  kFieldVolPerBuyRec = 0x1000000F,
  kFieldLastSellRec = 0x10000011,
  kFieldOddLotBid = 0x10000017,
  kFieldOddLotAsked = 0x10000018,
  kFieldOddLotLast = 0x10000019,
  kFieldOddLotVol = 0x1000001A,
  kFieldAvgBid = 0x1000001B,
  kFieldAvgAsked = 0x1000001C,
  kFieldVirtualTime = 0x1000001D,
  kFieldVirtualLast = 0x1000001E,
  kFieldVirtualVol = 0x1000001F,
  kFieldVirtualBidVol = 0x10000020,
  kFieldVirtualAskedVol = 0x10000021,
  kFieldUpCount = 0x10000024,
  kFieldUpStopCount = 0x10000025,
  kFieldDownCount = 0x10000026,
  kFieldDownStopCount = 0x10000027,
  kFieldEquCount = 0x10000028,
  kFieldUnExecCount = 0x10000029,
  kFieldBidCount = 0x1000002A,
  kFieldBidStopCount = 0x1000002B,
  kFieldAskedCount = 0x1000002C,
  kFieldAskedStopCount = 0x1000002D,
  kFieldShare = 0x1000002E,
  kFieldCurrencyShare = 0x1000002F,
  kFieldTurnover = 0x10000030,
  kField5MAVol = 0x10000031,
  kFieldVolRatio = 0x10000032,
};

// How a code's value is shown (the cell formatter's cases).
enum class FieldKind {
  kPrice,     // v / 10^decimals
  kChange,    // signed price difference with the rise/fall marker
  kAmount,    // with the ten-thousand / hundred-million units
  kVolume,    // volumes and counts, "%.0f"
  kPercent,   // hundredths of a percent, "%.2f%%"
  kRatio,     // ten-thousandths, "%.2f"
  kTime,      // HHMMSS, "%02d:%02d:%02d"
  kListText,  // supplied by the list (code, name, row)
};
FieldKind KindOf(uint32_t code);

// The value of `code` for the stock in `row`; 0 for a row without a quote. The market breadth
// codes of an index (0x10000024 .. 0x1000002D) are read from the store's group table by the
// row's handle.
int64_t FieldValue(const quarry::StockRow& row, uint32_t code);

// The formatter's view of the stock: decimals, close, limits, price type (status bits 6-7).
PriceContext ContextOf(const quarry::StockRow& row);

// The notify codes (257 .. 306) whose change can alter the value of `code`; true also for codes
// that reload everything. Used to repaint only the cells a notification touches.
bool NotifyTouches(uint16_t notifyCode, uint32_t fieldCode);

}  // namespace pelicart::quotes
