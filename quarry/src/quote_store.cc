// Stock contexts: add, delete, clear, look-ups and the context fields.
#include "quarry/quote_store.h"

#include <new>

#include "rivez/coding.h"
#include "detail_store.h"
#include "quarry/records.h"
#include "store.h"
#include "text_copy.h"

namespace quarry::store {
// Function-local statics are built on first call, and that construction is thread-safe since
// C++11. So the tables exist before first use, whatever the static initialisation order.
ContextTable& Contexts() {
  static ContextTable table;
  return table;
}
QuoteTable& Quotes() {
  static QuoteTable table;
  return table;
}
// RdmAddStockContext, RdmDelStockContext and RdmClearStockContext take this lock before the
// context table's own lock. Structural changes therefore run one at a time, always in that lock
// order, while readers need only the table lock.
platform::CCriticalSection& StructureLock() {
  static platform::CCriticalSection lock;
  return lock;
}

// A handle is a row index in its low 16 bits plus exactly one of the two kind bits. A negative
// value, any other bit, both or neither kind bits, or a row past the end gives null. The context
// must also match the kind: kOrdinaryBit | 5 resolves only if row 5 holds a context whose second
// flag is false. Because the index is a position, a handle names whatever context sits in that row
// now.
Context* ContextTable::Resolve(int handle) const {
  if (handle < 0) return nullptr;
  const uint32_t u = static_cast<uint32_t>(handle);
  if ((u & ~(kOrdinaryBit | kSecondKindBit | 0xFFFFu)) != 0) return nullptr;
  const uint32_t kind = u & (kOrdinaryBit | kSecondKindBit);
  if (kind != kOrdinaryBit && kind != kSecondKindBit) return nullptr;
  const size_t row = u & 0xFFFFu;
  if (row >= rows.size()) return nullptr;
  Context* c = rows[row].get();
  return c->second == (kind == kSecondKindBit) ? c : nullptr;
}

QuoteRow* QuoteRowOf(const Context& c) {
  QuoteTable& q = Quotes();
  // Both tables change under the one lock, so the row is the context's; the owner check guards
  // the invariant rather than a race.
  if (c.quoteRow >= q.rows.size() || q.rows[c.quoteRow].owner != c.serial) return nullptr;
  return &q.rows[c.quoteRow];
}

// Reads 0 when the handle has no quote row, since v starts at 0 and is set only inside the
// callback.
uint32_t GetQuote(int handle, QuoteValue which) {
  uint32_t v = 0;
  WithQuoteRow(handle, [&](QuoteRow& row) { v = row.v[which]; });
  return v;
}

// Drops the write without reporting when the handle has no quote row.
void SetQuote(int handle, QuoteValue which, uint32_t value) {
  WithQuoteRow(handle, [&](QuoteRow& row) { row.v[which] = value; });
}

// Looks up by code under the table lock and copies out the serial, the open and close times, and
// yesterday's close and volume. A second-kind context, or one whose quote row fails the owner
// check, reports 0 for both quote values but still returns true. A null or unknown code returns
// false and leaves out untouched.
bool SnapshotByID(const char* id, StockSnapshot& out) {
  if (!id) return false;
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  auto it = t.byId.find(std::string_view(id));
  if (it == t.byId.end()) return false;
  const Context* c = it->second;
  out.serial = c->serial;
  out.openTime = c->openTime;
  out.closeTime = c->closeTime;
  const QuoteRow* row = c->second ? nullptr : QuoteRowOf(*c);
  out.yst = row ? row->v[qYst] : 0;
  out.ystVol = row ? row->v[qYstVol] : 0;
  return true;
}

// Copies the code while the table lock is held, so the string can't change during the copy.
// Returns false and leaves id as it was for an unresolved handle.
bool CodeOf(int handle, std::string& id) {
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  const Context* c = t.Resolve(handle);
  if (!c) return false;
  id = c->id;
  return true;
}
}  // namespace quarry::store

namespace {
using namespace quarry::store;
namespace rec = quarry::stkquo;

// After rows from `from` on moved, or a context left, points a look-up that named `gone` at the
// next row with the same key, or drops it.
template <class Map, class Key, class KeyOf>
void Refile(Map& map, const Key& key, const Context* gone, const ContextTable& t, size_t from, KeyOf keyOf) {
  // Every look-up names the earliest row with its key, because adding never overwrites an entry
  // and deleting moves it to the next match. So a replacement can only sit at `from` or later.
  // Example: rows [A:x, B:y, C:x]; deleting A at row 0 leaves [B, C], the scan from 0 finds C, and
  // byId["x"] becomes C. An entry that already names another context is left alone.
  auto it = map.find(key);
  if (it == map.end() || it->second != gone) return;
  for (size_t i = from; i < t.rows.size(); ++i) {
    if (keyOf(*t.rows[i]) == key) {
      it->second = t.rows[i].get();
      return;
    }
  }
  map.erase(it);
}

// Numeric fields are read in host order, so a record that arrives in network order must first pass
// through RdmntohStkQuo. The number keeps only the low 16 bits of its 32-bit field, so 0x00012345
// becomes 0x2345.
std::unique_ptr<Context> ContextFromRecord(const unsigned char* r) {
  using rivez::FieldText;
  using rivez::LoadHost32;
  namespace s = quarry::tsd04;
  auto c = std::make_unique<Context>();
  c->no = static_cast<uint16_t>(LoadHost32(r + s::kNo) & 0xFFFF);
  c->id = FieldText(r + s::kID, s::kIDLen);
  c->name = FieldText(r + s::kName, s::kNameLen);
  c->catg = FieldText(r + s::kCatg, s::kCatgLen);
  c->extName = FieldText(r + s::kExtName, s::kExtNameLen);
  c->exPosition = FieldText(r + s::kExPosition, s::kExPositionLen);
  c->typeByExPos = FieldText(r + s::kTypeByExPos, s::kTypeByExPosLen);
  c->type = FieldText(r + s::kType, s::kTypeLen);
  // The kind comes from the category text alone: only these three exact values mark a second-kind
  // context. SnapshotByID and RdmZeroStockTradeQuote skip the quote row of such a context.
  c->second = c->catg == "81" || c->catg == "82" || c->catg == "83";
  // Times are minutes after midnight: 9:00 gives 540 and 13:30 gives 810.
  c->openTime = static_cast<uint16_t>(r[rec::kOpenHour] * 60 + r[rec::kOpenMin]);
  c->closeTime = static_cast<uint16_t>(r[rec::kCloseHour] * 60 + r[rec::kCloseMin]);
  c->lastTradeDate = LoadHost32(r + rec::kLastTradeDate);
  c->deci = r[rec::kDeciPoint];
  c->flag1 = r[rec::kFlag1];
  c->flag2 = r[rec::kFlag2];
  // Status is read little-endian rather than in host order. The visible bit is forced on, so each
  // newly added context starts visible.
  c->status = rivez::Load32LE(r + rec::kStatus) | kVisibleBit;
  return c;
}

// Fills the quote slots strictly in index order: kHead entry i lands in v[i], then come four
// nine-value level arrays at a 4-byte stride, then kTail entry i lands in v[qBidRec + i]. The
// owner field is left for the caller to set.
void QuoteFromRecord(const unsigned char* r, QuoteRow& q) {
  auto at = [r](size_t off) { return rivez::LoadHost32(r + off); };
  static constexpr size_t kHead[] = {rec::kBid,    rec::kAsked, rec::kLast,   rec::kVol,    rec::kSingleVol,
                                     rec::kAmt,    rec::kOpen,  rec::kHigh,   rec::kLow,    rec::kUpStop,
                                     rec::kDnStop, rec::kFirstOptmBidVol, rec::kFirstOptmAskedVol,
                                     rec::kInVol,  rec::kOutVol, rec::kFixVol, rec::kYst,   rec::kYstVol};
  // Only the counts are checked at compile time. The order of kHead and kTail must follow the
  // QuoteValue slots, because the getters read slots by name.
  static_assert(std::size(kHead) == qOptmBid);
  for (size_t i = 0; i < std::size(kHead); ++i) q.v[i] = at(kHead[i]);
  for (size_t i = 0; i < 9; ++i) {
    q.v[qOptmBid + i] = at(rec::kOptmBid + 4 * i);
    q.v[qOptmAsked + i] = at(rec::kOptmAsked + 4 * i);
    q.v[qOptmBidVol + i] = at(rec::kOptmBidVol + 4 * i);
    q.v[qOptmAskedVol + i] = at(rec::kOptmAskedVol + 4 * i);
  }
  static constexpr size_t kTail[] = {rec::kBidRec,      rec::kBidVol,      rec::kAskedRec,     rec::kAskedVol,
                                     rec::kLastBuyRec,  rec::kLastSellRec, rec::kLastTime,     rec::kOddLotTime,
                                     rec::kOddLotVol,   rec::kOddLotLast,  rec::kOddLotBid,    rec::kOddLotAsked,
                                     rec::kAvgBid,      rec::kAvgAsked,    rec::kVirtualLast,  rec::kVirtualVol,
                                     rec::kVirtualBidVol, rec::kVirtualAskedVol, rec::kVirtualLastTime,
                                     rec::kCurrencyShare, rec::kShare,   rec::k5MAVol};
  static_assert(std::size(kTail) == kQuoteValues - qBidRec);
  for (size_t i = 0; i < std::size(kTail); ++i) q.v[qBidRec + i] = at(kTail[i]);
}

// Copies one text field out under the context's lock. A null size returns 0 untouched; a null
// buffer or an unresolved handle sets *size to 0 and returns 0; otherwise the result is whatever
// CopyOutSized returns.
template <class F>
int CtxText(int handle, char* buf, unsigned long* size, F field) {
  if (!size) return 0;
  if (!buf) {
    *size = 0;
    return 0;
  }
  int ok = 0;
  if (!WithContext(handle, [&](Context& c) { ok = quarry::CopyOutSized(field(c), buf, size); })) *size = 0;
  return ok;
}

// Returns a value-initialised R, that is 0, when the handle doesn't resolve, so callers can't tell
// that from a stored zero.
template <class R, class F>
R CtxValue(int handle, F field) {
  R v{};
  WithContext(handle, [&](Context& c) { v = static_cast<R>(field(c)); });
  return v;
}

// Returns the handle of the context the look-up names, or -1. For a duplicated code or name this
// is the earliest context added.
int FindFirst(std::string_view key, bool byName) {
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  auto& map = byName ? t.byName : t.byId;
  auto it = map.find(key);
  return it == map.end() ? -1 : it->second->Handle();
}
}  // namespace

extern "C" {
// Only reserves capacity, clamped to kMaxStocks; nothing is added. An allocation failure is
// swallowed, and the vectors then grow on demand as stocks are added.
void RdmCreateStockContext(unsigned long count) {
  if (count > kMaxStocks) count = kMaxStocks;
  try {
    ContextTable& t = Contexts();
    platform::CSingleLock lock(t.lock);
    t.rows.reserve(count);
    Quotes().rows.reserve(count);
  } catch (const std::bad_alloc&) {
  }
}

// Returns the new context's handle, or -1 for a null record, a full table or a failed allocation.
// Decoding runs before any lock is taken, so the locks are held only for filing. The locks are
// taken structure first, then table, the same order as delete and clear.
int RdmAddStockContext(const void* record) {
  if (!record) return -1;
  const auto* r = static_cast<const unsigned char*>(record);
  std::unique_ptr<Context> c;
  QuoteRow quote;
  try {
    c = ContextFromRecord(r);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  QuoteFromRecord(r, quote);

  platform::CSingleLock structure(StructureLock());
  ContextTable& t = Contexts();
  QuoteTable& q = Quotes();
  platform::CSingleLock lock(t.lock);
  if (t.rows.size() >= kMaxStocks) return -1;
  Context* p = c.get();
  try {
    // Room first, so that nothing below can fail half-way.
    q.rows.reserve(q.rows.size() + 1);
    t.rows.reserve(t.rows.size() + 1);
    // These null placeholder entries make the look-up nodes now, so the operator[] calls below
    // only find existing entries and can't allocate. An existing entry for a duplicate code or
    // name stays as it is.
    t.byId.try_emplace(p->id, nullptr);
    t.byName.try_emplace(p->name, nullptr);
  } catch (const std::bad_alloc&) {
    // Undoes only the placeholders this call made, recognised by their null value, so entries for
    // earlier contexts survive the failure.
    auto drop = [](auto& map, const std::string& key) {
      auto it = map.find(key);
      if (it != map.end() && it->second == nullptr) map.erase(it);
    };
    drop(t.byId, p->id);
    drop(t.byName, p->name);
    return -1;
  }
  // Serials rise by one and skip 0 on wrap: a context given 0xFFFFFFFF leaves 1 as the next
  // serial.
  p->serial = t.nextSerial++;
  if (t.nextSerial == 0) t.nextSerial = 1;
  quote.owner = p->serial;
  // Both indices are the current sizes, that is, the positions the two push_back calls below fill.
  // With the reserves done above, neither push_back needs to reallocate.
  p->quoteRow = static_cast<uint32_t>(q.rows.size());
  p->row = static_cast<uint32_t>(t.rows.size());
  q.rows.push_back(quote);
  t.rows.push_back(std::move(c));
  // try_emplace above made the entries; a null one is new and names this context.
  if (!t.byId[p->id]) t.byId[p->id] = p;
  if (!t.byName[p->name]) t.byName[p->name] = p;
  // A duplicate number, like a duplicate code or name, leaves its look-up on the earlier context.
  // The new context is still a row and can be reached by iteration.
  if (!t.byNo[p->no]) t.byNo[p->no] = p;
  return p->Handle();
}

// Removes only the context the code look-up names, the earliest with that code; later contexts
// with the same code stay. Rows after it shift down, so a handle taken earlier for row k now
// resolves to the context that was at k+1. Callers must fetch handles again after a delete.
void RdmDelStockContext(const char* id) {
  if (!id) return;
  platform::CSingleLock structure(StructureLock());
  ContextTable& t = Contexts();
  std::string code;
  {
    platform::CSingleLock lock(t.lock);
    uint32_t quoteRow = 0, serial = 0;
    auto it = t.byId.find(std::string_view(id));
    if (it == t.byId.end()) return;
    // Moving the owner out keeps the context alive to the end of the block. Its id, name and
    // address stay usable for the Refile checks below after the row is erased.
    std::unique_ptr<Context> gone = std::move(t.rows[it->second->row]);
    const size_t r = gone->row;
    quoteRow = gone->quoteRow;
    serial = gone->serial;
    code = gone->id;
    t.rows.erase(t.rows.begin() + static_cast<std::ptrdiff_t>(r));
    // Rows and quote rows are appended together, so quote-row order follows row order, and only
    // contexts at or after r can have a quote row above the removed one. Example: deleting row 1
    // of [A, B, C] moves C to row 1 and quote row 1 instead of 2.
    for (size_t i = r; i < t.rows.size(); ++i) {
      Context& c = *t.rows[i];
      c.row = static_cast<uint32_t>(i);
      if (c.quoteRow > quoteRow) --c.quoteRow;
    }
    Refile(t.byId, gone->id, gone.get(), t, r, [](const Context& c) -> const std::string& { return c.id; });
    Refile(t.byName, gone->name, gone.get(), t, r, [](const Context& c) -> const std::string& { return c.name; });
    // The number look-up gets the same repair as Refile: it is cleared, then pointed at the next
    // later row with that number, if any.
    if (t.byNo[gone->no] == gone.get()) {
      t.byNo[gone->no] = nullptr;
      for (size_t i = r; i < t.rows.size(); ++i)
        if (t.rows[i]->no == gone->no) {
          t.byNo[gone->no] = t.rows[i].get();
          break;
        }
    }
    // The owner check confirms the quote row still belongs to the removed serial before erasing
    // it, matching the index shift done above.
    QuoteTable& q = Quotes();
    if (quoteRow < q.rows.size() && q.rows[quoteRow].owner == serial)
      q.rows.erase(q.rows.begin() + static_cast<std::ptrdiff_t>(quoteRow));
  }
  // Runs after the table lock is released but while the structure lock is still held. It uses the
  // code copied out above, since the context itself is gone.
  quarry::detail::DropTape(code);
}

// A null pointer gives -1 without taking the lock.
int RdmGetStockCtxByID(const char* id) { return id ? FindFirst(id, false) : -1; }
int RdmGetStockCtxByName(const char* name) { return name ? FindFirst(name, true) : -1; }

// An empty slot for the number gives -1.
int RdmGetStockCtxByNo(unsigned short no) {
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  const Context* c = t.byNo[no];
  return c ? c->Handle() : -1;
}

// Row order is insertion order, shifted down by deletions. Iterating 0 to RdmGetStockCount() - 1
// visits every context once, as long as nothing is added or deleted in between.
int RdmGetStockCtxByIter(int row) {
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  if (row < 0 || static_cast<size_t>(row) >= t.rows.size()) return -1;
  return t.rows[static_cast<size_t>(row)]->Handle();
}

// Takes no lock and checks nothing beyond the sign. It returns the low 16 bits, the row index
// Resolve reads, so kOrdinaryBit | 7 gives 7 even if row 7 no longer exists.
int RdmGetIterByCtx(int handle) { return handle < 0 ? -1 : handle & 0xFFFF; }

unsigned long RdmGetStockCount() {
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  return static_cast<unsigned long>(t.rows.size());
}

// Empties the look-ups, rows and quote rows together under both locks, then clears the tapes once
// the table lock is released. The serial counter keeps counting, so later contexts don't reuse an
// earlier serial until it wraps.
void RdmClearStockContext() {
  platform::CSingleLock structure(StructureLock());
  {
    ContextTable& t = Contexts();
    platform::CSingleLock lock(t.lock);
    t.byId.clear();
    t.byName.clear();
    std::fill(t.byNo.begin(), t.byNo.end(), nullptr);
    t.rows.clear();
    Quotes().rows.clear();
  }
  quarry::detail::ClearTapes();
}

// Resets intraday state and zeros every quote value, but keeps the quote row and its owner.
// Second-kind contexts only have their intraday state reset. An unresolved handle does nothing,
// and the tape is dropped only after WithContext returns.
void RdmZeroStockTradeQuote(int handle) {
  std::string code;
  if (!WithContext(handle, [&](Context& c) {
        c.intraday.reset();
        code = c.id;
        if (QuoteRow* row = c.second ? nullptr : QuoteRowOf(c)) std::fill(std::begin(row->v), std::end(row->v), 0u);
      }))
    return;
  quarry::detail::DropTape(code);
}

// Byte-swaps the record in place, 4 bytes at a time, across the listed ranges and three single
// fields; all other bytes stay as received. Because the swap is in place, a record must pass
// through here exactly once before RdmAddStockContext reads it.
void RdmntohStkQuo(void* record) {
  if (!record) return;
  auto* r = static_cast<unsigned char*>(record);
  using rivez::NetToHost32;
  NetToHost32(r + quarry::tsd04::kNo);
  for (size_t off = rec::kBid; off < rec::kStatus; off += 4) NetToHost32(r + off);  // 84 .. 312
  for (size_t off = rec::kBidRec; off < rec::kUnconverted; off += 4) NetToHost32(r + off);  // 320 .. 344
  for (size_t off = rec::kOddLotTime; off <= rec::kLastTradeDate; off += 4) NetToHost32(r + off);  // 372 .. 420
  NetToHost32(r + rec::kCurrencyShare);
  NetToHost32(r + rec::kShare);
  NetToHost32(r + rec::k5MAVol);
}

// Converts in place two 16-bit fields at 32 and 34 and eight 32-bit fields from 36 to 64, then
// returns the last of those, now in host order. A null record returns 0.
unsigned long RdmntohIdxLastInfo(void* record) {
  if (!record) return 0;
  auto* r = static_cast<unsigned char*>(record);
  rivez::NetToHost16(r + 32);
  rivez::NetToHost16(r + 34);
  for (size_t off = 36; off < 68; off += 4) rivez::NetToHost32(r + off);
  return rivez::LoadHost32(r + 64);
}

// Each text getter hands CtxText a lambda that returns a reference, so the string is read while
// the context is held rather than copied first.
int RdmGetStockID(int h, char* buf, unsigned long* size) {
  return CtxText(h, buf, size, [](const Context& c) -> const std::string& { return c.id; });
}
int RdmGetStockName(int h, char* buf, unsigned long* size) {
  return CtxText(h, buf, size, [](const Context& c) -> const std::string& { return c.name; });
}
int RdmGetStockExtName(int h, char* buf, unsigned long* size) {
  return CtxText(h, buf, size, [](const Context& c) -> const std::string& { return c.extName; });
}
int RdmGetStockExChangePos(int h, char* buf, unsigned long* size) {
  return CtxText(h, buf, size, [](const Context& c) -> const std::string& { return c.exPosition; });
}
int RdmGetStockCatg(int h, char* buf, unsigned long* size) {
  return CtxText(h, buf, size, [](const Context& c) -> const std::string& { return c.catg; });
}
int RdmGetStockType(int h, char* buf, unsigned long* size) {
  return CtxText(h, buf, size, [](const Context& c) -> const std::string& { return c.type; });
}
int RdmGetStockTypeByExPos(int h, char* buf, unsigned long* size) {
  return CtxText(h, buf, size, [](const Context& c) -> const std::string& { return c.typeByExPos; });
}
// These numeric getters return 0 for an unresolved handle.
unsigned short RdmGetStockNo(int h) { return CtxValue<unsigned short>(h, [](const Context& c) { return c.no; }); }
unsigned char RdmGetStockDeciPoint(int h) {
  return CtxValue<unsigned char>(h, [](const Context& c) { return c.deci; });
}
unsigned short RdmGetStockOpenTime(int h) {
  return CtxValue<unsigned short>(h, [](const Context& c) { return c.openTime; });
}
unsigned short RdmGetStockCloseTime(int h) {
  return CtxValue<unsigned short>(h, [](const Context& c) { return c.closeTime; });
}
unsigned long RdmGetStockLastTradeDate(int h) {
  return CtxValue<unsigned long>(h, [](const Context& c) { return c.lastTradeDate; });
}
unsigned char RdmGetStockFlag1(int h) { return CtxValue<unsigned char>(h, [](const Context& c) { return c.flag1; }); }
unsigned char RdmGetStockFlag2(int h) { return CtxValue<unsigned char>(h, [](const Context& c) { return c.flag2; }); }
unsigned long RdmGetStockStatus(int h) {
  return CtxValue<unsigned long>(h, [](const Context& c) { return c.status; });
}
// Replaces the whole word, visible bit included, so a value without kVisibleBit hides the stock.
void RdmSetStockStatus(int h, unsigned long status) {
  WithContext(h, [status](Context& c) { c.status = static_cast<uint32_t>(status); });
}
// The status fields are bit ranges: warn is bits 2–5, price type bits 6–7, down pause bit 8, up
// pause bit 9, and RdmGetStockAnormalStatus reads bits 10–17. For status 0x34, warn is (0x34 >> 2)
// & 0xF = 13 and price type is 0.
int RdmGetStockWarnStatus(int h) { return CtxValue<int>(h, [](const Context& c) { return (c.status >> 2) & 0xF; }); }
int RdmGetStockPriceType(int h) { return CtxValue<int>(h, [](const Context& c) { return (c.status >> 6) & 0x3; }); }
int RdmIsStockUpPause(int h) { return CtxValue<int>(h, [](const Context& c) { return (c.status & 0x200) ? 1 : 0; }); }
int RdmIsStockDownPause(int h) {
  return CtxValue<int>(h, [](const Context& c) { return (c.status & 0x100) ? 1 : 0; });
}
int RdmGetStockAnormalStatus(int h) {
  return CtxValue<int>(h, [](const Context& c) { return (c.status >> 10) & 0xFF; });
}
int RdmIsStockVisible(int h) {
  return CtxValue<int>(h, [](const Context& c) { return (c.status & kVisibleBit) ? 1 : 0; });
}
// Any nonzero visible sets the bit; no other status bit changes.
void RdmSetStockVisible(int h, int visible) {
  WithContext(h, [visible](Context& c) {
    if (visible)
      c.status |= kVisibleBit;
    else
      c.status &= ~kVisibleBit;
  });
}
}  // extern "C"
