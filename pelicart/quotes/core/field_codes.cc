/*
 * Turns a field code into what the quote list shows for one stock. FieldValue reads most codes
 * straight from the row by the store's index, derives the rest through Ratio-based helpers
 * (average price, change percent, turnover) and asks the group table for the market breadth codes.
 * KindOf picks the formatter case for the same code, and ContextOf hands the formatter the row's
 * decimals, close and limits. NotifyTouches lets the list repaint only the cells whose code a
 * notification can change. No function keeps state, so they may be called in any order.
 */
#include "quotes/core/field_codes.h"

#include <cstring>

#include "quarry/tape_store.h"

namespace pelicart::quotes {
namespace {
using quarry::StockRow;

// Integer scaling shared by the computed codes: numerator x scale / divisor, truncated toward
// zero, and 0 for a zero divisor or numerator. For example, Ratio(150, 10000, 1000) = 1500.
int64_t Ratio(int64_t numerator, int64_t scale, int64_t divisor) {
  if (numerator == 0 || divisor == 0) return 0;
  return numerator * scale / divisor;
}

// Average price: amount x 10^(d+1) / volume, for categories "J" and "K" outside position "s4".
int64_t Average(const StockRow& row) {
  const bool category = std::strcmp(row.catg, "J") == 0 || std::strcmp(row.catg, "K") == 0;
  if (!category || std::strcmp(row.exPosition, "s4") == 0) return 0;
  // The scale starts at 10 and grows by one power of ten per decimal, so 2 decimals give 1000 =
  // 10^3; amount 400000 over volume 200 then yields 400000 x 1000 / 200 = 2000000.
  int64_t scale = 10;
  for (int i = 0; i < row.decimals; ++i) scale *= 10;
  return Ratio(row[quarry::qAmt], scale, row[quarry::qVol]);
}

// Signed, in hundredths of a percent of yesterday's close; 0 before a trade or without a close.
int64_t ChangePct(const StockRow& row) { return Ratio(row.Change(), 10000, row[quarry::qYst]); }

// Hundredths of a percent of the total shares; 0 when the shares are 0 or 1.
int64_t Turnover(const StockRow& row) {
  const int64_t share = row[quarry::qShare];
  if (share <= 1) return 0;
  // Volume 500 against 100000 shares gives 500 x 10000 / 100000 = 50, shown as 0.50%.
  return Ratio(row[quarry::qVol], 10000, share);
}

// Sends each of the ten breadth codes to the group table call of the same name for the index
// handle; any other code gives 0.
long Breadth(uint32_t code, int handle) {
  switch (code) {
    case kFieldUpCount: return RdmGetGroupUpCount(handle);
    case kFieldUpStopCount: return RdmGetGroupUpStopCount(handle);
    case kFieldDownCount: return RdmGetGroupDownCount(handle);
    case kFieldDownStopCount: return RdmGetGroupDownStopCount(handle);
    case kFieldEquCount: return RdmGetGroupEquCount(handle);
    case kFieldUnExecCount: return RdmGetGroupUnExecCount(handle);
    case kFieldBidCount: return RdmGetGroupBidCount(handle);
    case kFieldBidStopCount: return RdmGetGroupBidStopCount(handle);
    case kFieldAskedCount: return RdmGetGroupAskedCount(handle);
    case kFieldAskedStopCount: return RdmGetGroupAskedStopCount(handle);
    default: return 0;
  }
}
}  // namespace

// Every code not listed falls to kVolume and is shown as a whole number, including unknown codes
// and the breadth counts.
FieldKind KindOf(uint32_t code) {
  switch (code) {
    case kFieldBid: case kFieldAsked: case kFieldLast: case kFieldOpen: case kFieldHigh:
    case kFieldLow: case kFieldUpStop: case kFieldDnStop: case kFieldYst: case kFieldStlmnt:
    case kFieldAverage: case kFieldOddLotBid: case kFieldOddLotAsked: case kFieldOddLotLast:
    case kFieldAvgBid: case kFieldAvgAsked: case kFieldVirtualLast:
      return FieldKind::kPrice;
    case kFieldChange: return FieldKind::kChange;
    case kFieldAmount: return FieldKind::kAmount;
    case kFieldChangePct: case kFieldTurnover: return FieldKind::kPercent;
    case kFieldVolRatio: return FieldKind::kRatio;
    case kFieldVirtualTime: return FieldKind::kTime;
    // Two codes without names in FieldCode are also treated as text the list supplies.
    case kFieldCode: case kFieldName: case kFieldRow: case 0x10000002: case 0x10000004:
      return FieldKind::kListText;
    default: return FieldKind::kVolume;
  }
}

int64_t FieldValue(const StockRow& row, uint32_t code) {
  using namespace quarry;
  // A row without a quote, or with handle -1, yields 0 for every code, breadth counts included, so
  // the cell stays empty.
  if (!row.hasQuote || row.handle == -1) return 0;
  switch (code) {
    case kFieldBid: return row[qBid];
    case kFieldAsked: return row[qAsked];
    case kFieldLast: return row[qLast];
    case kFieldTotalVol: case kFieldVolume: return row[qVol];
    case kFieldSingleVol: return row[qSingleVol];
    case kFieldAmount: return row[qAmt];
    case kFieldInVol: return row[qInVol];
    case kFieldOutVol: return row[qOutVol];
    case kFieldFirstBidVol: return row[qFirstOptmBidVol];
    case kFieldFirstAskedVol: return row[qFirstOptmAskedVol];
    case kFieldOpen: return row[qOpen];
    case kFieldHigh: return row[qHigh];
    case kFieldLow: return row[qLow];
    case kFieldUpStop: return row[qUpStop];
    case kFieldDnStop: return row[qDnStop];
    case kFieldYst: return row[qYst];
    case kFieldYstVol: return row[qYstVol];
    case kFieldFixVol: return row[qFixVol];
    case kFieldShortInt: case kFieldStlmnt: return 0;  // not kept by the store
    case kFieldChange: return row.Change();
    case kFieldAverage: return Average(row);
    case kFieldChangePct: return ChangePct(row);
    case kFieldBidVol: return row[qBidVol];
    case kFieldAskedVol: return row[qAskedVol];
    case kFieldLastBuyRec: return row[qLastBuyRec];
    // Volume in hundredths per buy record: volume 1000 over 8 records gives 1000 x 100 / 8 =
    // 12500.
    case kFieldVolPerBuyRec: return Ratio(row[qVol], 100, row[qLastBuyRec]);
    case kFieldLastSellRec: return row[qLastSellRec];
    case kFieldOddLotBid: return row[qOddLotBid];
    case kFieldOddLotAsked: return row[qOddLotAsked];
    case kFieldOddLotLast: return row[qOddLotLast];
    case kFieldOddLotVol: return row[qOddLotVol];
    case kFieldAvgBid: return row[qAvgBid];
    case kFieldAvgAsked: return row[qAvgAsked];
    case kFieldVirtualTime: return row[qVirtualLastTime];
    case kFieldVirtualLast: return row[qVirtualLast];
    case kFieldVirtualVol: return row[qVirtualVol];
    case kFieldVirtualBidVol: return row[qVirtualBidVol];
    case kFieldVirtualAskedVol: return row[qVirtualAskedVol];
    case kFieldShare: return row[qShare];
    case kFieldCurrencyShare: return row[qCurrencyShare];
    case kFieldTurnover: return Turnover(row);
    case kField5MAVol: return row[q5MAVol];
    // Volume against its 5-day average in ten-thousandths: 12000 over 10000 gives 12000, shown as
    // 1.20.
    case kFieldVolRatio: return Ratio(row[qVol], 10000, row[q5MAVol]);
    default:
      // The breadth codes are contiguous, so one range test sends all ten of them to Breadth with
      // the row's handle.
      if (code >= kFieldUpCount && code <= kFieldAskedStopCount) return Breadth(code, row.handle);
      return 0;
  }
}

PriceContext ContextOf(const quarry::StockRow& row) {
  PriceContext context;
  context.decimals = row.decimals;
  context.yst = row[quarry::qYst];
  context.upStop = row[quarry::qUpStop];
  context.dnStop = row[quarry::qDnStop];
  // Bits 6 and 7 of the status become the price type 0 .. 3; for example, a status of 0xC0 gives
  // 3.
  context.priceType = static_cast<int>((row.status >> 6) & 3);
  return context;
}

bool NotifyTouches(uint16_t notifyCode, uint32_t fieldCode) {
  // Codes outside the quote-field range (quotes reloaded, a market reset ...) touch everything.
  if (notifyCode < 257 || notifyCode > 306) return true;
  // Inside the range, a cell repaints only for the notify codes listed with its field code; codes
  // without a case, among them the list's own codes, repaint on any code in the range.
  switch (fieldCode) {
    case kFieldBid: return notifyCode == 262;
    case kFieldAsked: return notifyCode == 263;
    case kFieldLast: return notifyCode == 264 || notifyCode == 257 || notifyCode == 259 || notifyCode == 260;
    // These follow 264 and 257, which also repaint the last price, and for 257 the close as well.
    case kFieldChange: case kFieldChangePct: return notifyCode == 264 || notifyCode == 257;
    case kFieldTotalVol: case kFieldVolume: case kFieldSingleVol: case kFieldInVol:
    case kFieldOutVol:
      return notifyCode == 265;
    case kFieldAmount: return notifyCode == 292;
    // Average divides amount by volume, so it follows the code of each (292 and 265).
    case kFieldAverage: return notifyCode == 265 || notifyCode == 292;
    case kFieldOpen: return notifyCode == 266 || notifyCode == 257;
    case kFieldHigh: return notifyCode == 267 || notifyCode == 257;
    case kFieldLow: return notifyCode == 268 || notifyCode == 257;
    case kFieldUpStop: return notifyCode == 259;
    case kFieldDnStop: return notifyCode == 260;
    case kFieldYst: return notifyCode == 257;
    case kFieldYstVol: return notifyCode == 258;
    case kFieldFixVol: return notifyCode == 269 || notifyCode == 261;
    case kFieldFirstBidVol: return notifyCode == 273 || notifyCode == 275;
    case kFieldFirstAskedVol: return notifyCode == 274 || notifyCode == 276;
    case kFieldTurnover: return notifyCode == 265;
    case kField5MAVol: return notifyCode == 306;
    // The ratio follows both its volume (265) and its 5-day average (306).
    case kFieldVolRatio: return notifyCode == 265 || notifyCode == 306;
    default: return true;  // the rest: repaint on any quote change of the stock
  }
}

}  // namespace pelicart::quotes
