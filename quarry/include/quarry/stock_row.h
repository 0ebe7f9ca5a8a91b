// Whole-row access to one stock of the quote store, for C++ callers beside the Rdm functions.
//
// ReadStockRow copies, under the stock's locks, everything a quote list or a single-stock panel
// shows of one stock: its context (code, name, category, exchange position, number, decimal
// count, times, status) and every quote value, the best levels included. The copy is one
// consistent state: a change written by one StockWriter (below) is in it whole or not at all.
// One call costs about what one Rdm getter does.
//
// StockWriter holds a stock's locks while it lives, so that a record that writes several fields
// of a stock applies them together and readers never see half of it. It reads and writes what
// the Rdm getters and setters do, through the same store. While a writer lives its thread may
// call the Rdm functions (the locks are re-entrant) but must not wait for another thread that
// uses the store; keep it short and let it go before notifying anyone.
//
// Stocks of the second kind (category "81", "82", "83") have no quote: their values read 0 and a
// writer's Set writes nothing, as with the setters. The contract high, contract low, short
// interest and settlement price are not kept by the store and read 0 (see quote_store.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "quarry/export.h"

namespace quarry {

// The quote values of a stock, in the order the row is built from a quote record. The best
// levels are nine values each from qOptmBid, qOptmAsked, qOptmBidVol and qOptmAskedVol.
enum QuoteField : uint8_t {
  qBid, qAsked, qLast, qVol, qSingleVol, qAmt, qOpen, qHigh, qLow, qUpStop, qDnStop,
  qFirstOptmBidVol, qFirstOptmAskedVol, qInVol, qOutVol, qFixVol, qYst, qYstVol,
  qOptmBid = 18, qOptmAsked = 27, qOptmBidVol = 36, qOptmAskedVol = 45,
  qBidRec = 54, qBidVol, qAskedRec, qAskedVol, qLastBuyRec, qLastSellRec, qLastTime,
  qOddLotTime, qOddLotVol, qOddLotLast, qOddLotBid, qOddLotAsked, qAvgBid, qAvgAsked,
  qVirtualLast, qVirtualVol, qVirtualBidVol, qVirtualAskedVol, qVirtualLastTime,
  qCurrencyShare, qShare, q5MAVol,
  kQuoteFields
};
inline constexpr size_t kLevels = 9;

// The values of one minute of a stock's group series (RdmGetGroup...AtIndex).
enum GroupField : uint8_t { gBidVol, gBidRec, gAskedVol, gAskedRec, gExecVol, gExecRec, gExecAmt, gLast, kGroupFields };

struct StockRow {
  int handle = -1;
  char code[17] = {};        // NUL-terminated, as RdmGetStockID gives them
  char name[17] = {};
  char catg[5] = {};
  char exPosition[5] = {};
  uint16_t no = 0;
  uint8_t decimals = 0;      // prices are integers in units of 10^-decimals
  uint16_t openTime = 0, closeTime = 0;  // minutes after midnight
  uint32_t status = 0;       // the status word of RdmGetStockStatus
  bool hasQuote = false;     // false for a stock of the second kind: every value is 0
  uint32_t values[kQuoteFields] = {};

  uint32_t operator[](QuoteField field) const { return values[field]; }
  // Level i (0 .. 8) of one of the four level arrays (qOptmBid, qOptmAsked, qOptmBidVol,
  // qOptmAskedVol).
  uint32_t Level(QuoteField first, size_t i) const { return values[first + i]; }
  // Last - yesterday's close, 0 before a trade: RdmGetStockChange.
  long Change() const {
    return values[qLast] ? static_cast<long>(values[qLast]) - static_cast<long>(values[qYst]) : 0;
  }
};

// Copies the row of a stock handle into out; false (out untouched) for an unknown handle.
QUARRY_EXPORT bool ReadStockRow(int handle, StockRow& out);

// The trade time's hour * 60 + minute, both read at once (reading RdmGetTradeHour and then
// RdmGetTradeMin may straddle a change of the hour).
QUARRY_EXPORT int TradeMinute();

class QUARRY_EXPORT StockWriter {
 public:
  // Takes the locks of the stock with that handle; ok() is false for an unknown handle.
  explicit StockWriter(int handle);
  // The same for the first stock with that number (RdmGetStockCtxByNo), in one look-up.
  static StockWriter ByNo(uint16_t no);
  ~StockWriter();
  StockWriter(StockWriter&& other) noexcept;
  StockWriter(const StockWriter&) = delete;
  StockWriter& operator=(const StockWriter&) = delete;
  StockWriter& operator=(StockWriter&&) = delete;

  bool ok() const { return context_ != nullptr; }
  explicit operator bool() const { return ok(); }
  int handle() const { return handle_; }

  // Quote values; 0 and nothing for a stock without a quote.
  uint32_t Get(QuoteField field) const { return values_ ? values_[field] : 0; }
  void Set(QuoteField field, uint32_t value) {
    if (values_) values_[field] = value;
  }

  // Context values (the writer must be ok()).
  uint8_t decimals() const;
  uint16_t openTime() const;
  uint16_t closeTime() const;
  uint32_t status() const;
  void SetStatus(uint32_t status);
  // The category, NUL-terminated, valid while the writer lives.
  const char* catg() const;

  // The group series (one row per trading minute from the open): as RdmGetGroup...AtIndex,
  // RdmSetGroup...AtIndex and RdmGetGroupInfoCount.
  uint32_t Group(GroupField field, int row) const;
  void SetGroup(GroupField field, int row, uint32_t value);
  uint32_t GroupUsed() const;

 private:
  StockWriter() = default;
  void Acquire(int handle, bool byNo, uint16_t no);

  void* context_ = nullptr;    // the stock's context, while the locks are held
  uint32_t* values_ = nullptr;  // its quote values; null for the second kind
  int handle_ = -1;
  bool locked_ = false;
};

}  // namespace quarry
