// The process-wide quote store inside the library: the context table, the quote table and the
// per-stock intraday series that live with a context. The context table's lock guards the contexts
// with their quote rows and intraday series: one lock, so that a stock's context and quote are
// always found and changed together (a row read or a record's write is one consistent step, and
// a quote row found through its context is always that stock's). Adding, deleting and clearing
// contexts are also serialised by the structure lock, which is taken first and only by them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/critical_section.h"
#include "quarry/stock_row.h"
#include "str_map.h"

namespace quarry::store {
inline constexpr uint32_t kOrdinaryBit = 0x20000000u;
inline constexpr uint32_t kSecondKindBit = 0x40000000u;
inline constexpr uint32_t kVisibleBit = 0x40000000u;    // in the status word
inline constexpr uint32_t kTapeFullBit = 0x80000000u;   // in the status word
inline constexpr size_t kMaxStocks = 65536;
inline constexpr size_t kMaxGroupRows = 1440;
inline constexpr size_t kMaxVolDetail = 65536;

// Positions of the values in a quote row, in the order the row is built from a quote record.
using QuoteValue = ::quarry::QuoteField;
using enum ::quarry::QuoteField;
inline constexpr size_t kQuoteValues = ::quarry::kQuoteFields;
static_assert(kQuoteValues == 76);

struct QuoteRow {
  uint32_t owner = 0;  // serial of the context the row belongs to
  uint32_t v[kQuoteValues] = {};
};

// One minute of the group series.
using GroupValue = ::quarry::GroupField;
using enum ::quarry::GroupField;
inline constexpr size_t kGroupValues = ::quarry::kGroupFields;
enum GroupCount : uint8_t { cUp, cUpStop, cDown, cDownStop, cEqu, cUnExec, kRowCounts, cBid = kRowCounts, cBidStop, cAsked, cAskedStop, kCurrentCounts };

struct GroupRow {
  uint16_t time = 0;
  bool stamped = false;
  uint32_t v[kGroupValues] = {};
  uint16_t c[kRowCounts] = {};
};

struct RingEntry {
  uint16_t time = 0;
  uint32_t value = 0;
};

// Intraday series kept with the context (guarded by the context table's lock).
struct Intraday {
  bool seriesMade = false;
  std::vector<GroupRow> rows;
  uint32_t used = 0;
  uint16_t current[kCurrentCounts] = {};
  bool ringMade = false;
  std::array<RingEntry, 61> ring{};
  uint32_t ringCount = 0;
  std::vector<uint32_t> bidVols, askVols;
};

struct Context {
  uint32_t serial = 0;
  uint32_t row = 0;
  uint32_t quoteRow = 0;
  bool second = false;  // category 81, 82 or 83
  uint16_t no = 0, openTime = 0, closeTime = 0;
  std::string id, name, catg, extName, exPosition, typeByExPos, type;
  uint32_t lastTradeDate = 0;
  uint8_t deci = 0, flag1 = 0, flag2 = 0;
  uint32_t status = 0;
  std::unique_ptr<Intraday> intraday;

  int Handle() const { return static_cast<int>(row | (second ? kSecondKindBit : kOrdinaryBit)); }
  Intraday& Series() {
    if (!intraday) intraday = std::make_unique<Intraday>();
    return *intraday;
  }
};

struct ContextTable {
  platform::CCriticalSection lock;
  std::vector<std::unique_ptr<Context>> rows;
  TextMap<Context*> byId;    // first (lowest) row with the code
  TextMap<Context*> byName;  // first row with the name
  std::vector<Context*> byNo = std::vector<Context*>(65536, nullptr);  // first row with the number
  uint32_t nextSerial = 1;

  // The context of a handle, or null; the caller holds the lock.
  Context* Resolve(int handle) const;
};

// Guarded by the context table's lock.
struct QuoteTable {
  std::vector<QuoteRow> rows;
};

ContextTable& Contexts();
QuoteTable& Quotes();
platform::CCriticalSection& StructureLock();

// The quote row of an ordinary stock's context, or null; the caller holds the context lock.
QuoteRow* QuoteRowOf(const Context& c);

// Runs f(QuoteRow&) under the context lock on the quote row of an ordinary stock's handle; false
// (f not run) for an unknown handle or a stock of the second kind.
template <class F>
bool WithQuoteRow(int handle, F&& f) {
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  const Context* c = t.Resolve(handle);
  QuoteRow* row = c && !c->second ? QuoteRowOf(*c) : nullptr;
  if (!row) return false;
  f(*row);
  return true;
}
// Reads or writes one value; 0 / nothing for an unknown handle.
uint32_t GetQuote(int handle, QuoteValue which);
void SetQuote(int handle, QuoteValue which, uint32_t value);

// What a merge needs to know of a stock, taken under the context lock.
struct StockSnapshot {
  uint32_t serial = 0;
  int openTime = 0, closeTime = 0;
  uint32_t yst = 0, ystVol = 0;
};
bool SnapshotByID(const char* id, StockSnapshot& out);
// The code of a handle's stock (copied under the context lock); false for an unknown handle.
bool CodeOf(int handle, std::string& id);

// Runs f(Context&) under the context lock for a valid handle; false (f not run) otherwise.
template <class F>
bool WithContext(int handle, F&& f) {
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  Context* c = t.Resolve(handle);
  if (!c) return false;
  f(*c);
  return true;
}

// Group-series helpers; the caller holds the context lock.
GroupRow* WritableGroupRow(Context& c, int i);  // stamps the row and raises the used count
const GroupRow* GroupRowAt(const Context& c, int i);
}  // namespace quarry::store

