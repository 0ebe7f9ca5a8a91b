// Opening, closing and reading history tables.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "history_core/history_file.h"
#include "table_set.h"

using namespace history;
using history_core::Bar;

namespace {

// A null pointer becomes an empty view, since constructing string_view from null is undefined.
std::string_view Text(const char* p) { return p == nullptr ? std::string_view() : std::string_view(p); }

// Null arguments and codes IsSafeCode rejects return 0 before anything is allocated; a failed Load
// also returns 0, and the unique_ptr frees the half-built table.
template <class Table, class... Args>
HISTABLE Open(const char* dir, const char* code, int period, Args&&... args) {
  if (dir == nullptr || code == nullptr || !history_core::IsSafeCode(code)) return 0;
  auto t = std::make_unique<Table>();
  if (!t->Load(Text(dir), Text(code), period, std::forward<Args>(args)...)) return 0;
  // Only a table that loaded is given a handle; extra Args reach Load unchanged and after the
  // period.
  return Tables().Insert(std::move(t));
}

// DayField and MinField let each field export be a one-line lambda over the bar FieldAt resolves
// from the handle and index.
template <class F>
int32_t DayField(HISTABLE h, int index, F f) {
  return FieldAt<CDayTable>(h, index, [&](CDayTable& t, size_t i) { return f(t.At(i)); });
}
template <class F>
int32_t MinField(HISTABLE h, int index, F f) {
  return FieldAt<CMinTable>(h, index, [&](CMinTable& t, size_t i) { return f(t.At(i)); });
}
// The field selector is captured by value, so the lambda does not depend on the caller's stack
// variable.
int32_t MarginField(HISTABLE h, int index, history_core::MarginField f) {
  return FieldAt<CMarginTable>(h, index, [f](CMarginTable& t, size_t i) { return t.ValueAt(i, f); });
}
int32_t ForeignField(HISTABLE h, int index, history_core::ForeignField f) {
  return FieldAt<CForeignTable>(h, index, [f](CForeignTable& t, size_t i) { return t.ValueAt(i, f); });
}

}  // namespace

extern "C" {

// Each kind loads differently: day tables get Adjust::Recompute, minute tables the store source,
// and margin and foreign tables no extra argument.
HISTABLE hisOpenStockDayTable(const char* dir, const char* code, int period) {
  return Open<CDayTable>(dir, code, period, CDayTable::Adjust::Recompute);
}
HISTABLE hisOpenStockMinTable(const char* dir, const char* code, int period) {
  return Open<CMinTable>(dir, code, period, &StoreSource());
}
HISTABLE hisOpenStockHboTable(const char* dir, const char* code, int period) {
  return Open<CMarginTable>(dir, code, period);
}
HISTABLE hisOpenStockTwfTable(const char* dir, const char* code, int period) {
  return Open<CForeignTable>(dir, code, period);
}

void hisCloseTable(HISTABLE table) { Tables().Erase(table); }

// The count is narrowed from the table's size type to int.
int hisGetRecordCount(HISTABLE table) {
  return WithTable<CHisTable>(table, 0, [](CHisTable& t) { return static_cast<int>(t.Count()); });
}

// length is in and out: on entry the buffer size, on exit the bytes stored including the
// terminator; a six-character code with size 4 stores three characters and gives 4.
int hisGetTableName(HISTABLE table, char* buffer, uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return 0;
  uint32_t size = *length;
  int stored = WithTable<CHisTable>(table, 0, [&](CHisTable& t) {
    // A zero size stores nothing and reports 0, the same value an unknown handle yields through
    // the fallback.
    if (size == 0) return 0;
    size_t n = std::min<size_t>(t.Code().size(), size - 1);
    std::memcpy(buffer, t.Code().data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n + 1);
  });
  *length = static_cast<uint32_t>(stored);
  // Unlike espGetLastErrorMsg, the count returned here includes the terminator, so 0 always means
  // nothing was stored.
  return stored;
}

// The combine result becomes 1 or 0, and an unknown handle also gives 0.
int hisCombineRtHistory(HISTABLE table) {
  return WithTable<CHisTable>(table, 0, [](CHisTable& t) { return t.CombineRealtime(StoreSource()) ? 1 : 0; });
}

// The date and time accessors read through the CHisTable view, so one export serves every table
// kind that view reaches.
int hisGetYearAt(HISTABLE table, int index) {
  return FieldAt<CHisTable>(table, index, [](CHisTable& t, size_t i) { return t.YearAt(i); });
}
int hisGetMonthAt(HISTABLE table, int index) {
  return FieldAt<CHisTable>(table, index, [](CHisTable& t, size_t i) { return t.MonthAt(i); });
}
int hisGetDayAt(HISTABLE table, int index) {
  return FieldAt<CHisTable>(table, index, [](CHisTable& t, size_t i) { return t.DayAt(i); });
}
int hisGetHourAt(HISTABLE table, int index) {
  return FieldAt<CHisTable>(table, index, [](CHisTable& t, size_t i) { return t.HourAt(i); });
}
int hisGetMinAt(HISTABLE table, int index) {
  return FieldAt<CHisTable>(table, index, [](CHisTable& t, size_t i) { return t.MinuteAt(i); });
}

int32_t hisGetStockDayOpenAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.open; });
}
int32_t hisGetStockDayHighAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.high; });
}
int32_t hisGetStockDayLowAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.low; });
}
int32_t hisGetStockDayCloseAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.close; });
}
int32_t hisGetStockDayVolAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.vol; });
}
int32_t hisGetStockDayAmtAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.amt; });
}
int32_t hisGetStockDayRecAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.rec; });
}
// The R-named getters return the adjusted prices held in the same bar; minute tables have no such
// getters.
int32_t hisGetStockDayROpenAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.ropen; });
}
int32_t hisGetStockDayRHighAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.rhigh; });
}
int32_t hisGetStockDayRLowAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.rlow; });
}
int32_t hisGetStockDayRCloseAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.rclose; });
}
int32_t hisGetStockDayRefAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return b.ref; });
}
int32_t hisGetStockDaySymbolAt(HISTABLE h, int i) {
  // Brace initialisation refuses narrowing, so this compiles only while symbol converts to int32_t
  // without loss.
  return DayField(h, i, [](const Bar& b) { return int32_t{b.symbol}; });
}
int32_t hisGetStockDayDivRightAt(HISTABLE h, int i) {
  return DayField(h, i, [](const Bar& b) { return int32_t{b.divRight}; });
}

int32_t hisGetStockMinOpenAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return b.open; });
}
int32_t hisGetStockMinHighAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return b.high; });
}
int32_t hisGetStockMinLowAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return b.low; });
}
int32_t hisGetStockMinCloseAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return b.close; });
}
int32_t hisGetStockMinVolAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return b.vol; });
}
int32_t hisGetStockMinAmtAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return b.amt; });
}
int32_t hisGetStockMinRecAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return b.rec; });
}
int32_t hisGetStockMinRefAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return b.ref; });
}
int32_t hisGetStockMinSymbolAt(HISTABLE h, int i) {
  return MinField(h, i, [](const Bar& b) { return int32_t{b.symbol}; });
}

// Each margin export differs only in the field constant it passes to ValueAt.
int32_t hisGetStockAcmBuyAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kAcmBuy); }
int32_t hisGetStockAcmSellAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kAcmSell); }
int32_t hisGetStockCashPayAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kCashPay); }
int32_t hisGetStockAcmBalAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kAcmBal); }
int32_t hisGetStockCreditAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kCredit); }
int32_t hisGetStockBonSellAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kBonSell); }
int32_t hisGetStockBonBuyAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kBonBuy); }
int32_t hisGetStockBonPayAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kBonPay); }
int32_t hisGetStockBonBalAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kBonBal); }
int32_t hisGetStockAcmBankAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kAcmBank); }
int32_t hisGetStockBonBankAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kBonBank); }
int32_t hisGetStockOffsetAt(HISTABLE h, int i) { return MarginField(h, i, history_core::kOffset); }

// The foreign-holding exports follow the same pattern, with ForeignField constants.
int32_t hisGetStockRemTotRateAt(HISTABLE h, int i) { return ForeignField(h, i, history_core::kRemTotRate); }
int32_t hisGetStockFiiHoldRateAt(HISTABLE h, int i) { return ForeignField(h, i, history_core::kFiiHoldRate); }
int32_t hisGetStockQfiiRemAt(HISTABLE h, int i) { return ForeignField(h, i, history_core::kQfiiRem); }
int32_t hisGetStockQfiiHoldAt(HISTABLE h, int i) { return ForeignField(h, i, history_core::kQfiiHold); }
int32_t hisGetStockForeHoldAt(HISTABLE h, int i) { return ForeignField(h, i, history_core::kForeHold); }

}  // extern "C"
