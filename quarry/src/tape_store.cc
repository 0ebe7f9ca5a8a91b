// Ticker tape, match detail and price-volume table of each stock, keyed by stock code, under one
// process-wide lock that a merge holds for its whole run.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rivez/coding.h"
#include "detail_store.h"
#include "platform/critical_section.h"
#include "quarry/quote_store.h"
#include "quarry/records.h"
#include "quarry/tape_store.h"
#include "store.h"
#include "str_map.h"

namespace {
using namespace quarry::store;

// One match detail: the time split into hour, minute and second, plus the price, the volume and an
// unnamed fourth word.
struct Match {
  uint8_t hour = 0, minute = 0, second = 0;
  uint32_t price = 0, volume = 0, fourth = 0;
  // Seconds puts a match on the same seconds-of-day scale as Tick::Seconds, so the two can be
  // compared.
  int Seconds() const { return hour * 3600 + minute * 60 + second; }
};

// vol and amt are cumulative: byVol keys ticks by vol, and single volume and amount are
// differences from the previous tick.
struct Tick {
  int minuteOfDay = 0;  // hour * 60 + minute
  uint8_t second = 0, type = 0;
  uint32_t bid = 0, ask = 0, last = 0, vol = 0, amt = 0;
  std::vector<Match> matches;  // this tick's own list
  // Set only when a per-tick match merge has stored this tick's list, even an empty one.
  bool matchesComplete = false;
  int Seconds() const { return minuteOfDay * 60 + second; }
};

// Volume traded at one price, with the share from type 1 ticks in inVol and from type 2 ticks in
// outVol.
struct PriVol {
  uint32_t price = 0, vol = 0, inVol = 0, outVol = 0;
};

struct Tape {
  std::vector<Tick> ticks;                      // time order
  // Each entry must point at the current index of its tick in ticks, so every insertion has to go
  // through InsertTick.
  std::unordered_map<uint32_t, uint32_t> byVol;  // cumulative volume -> position
  std::vector<Match> dayMatches;
  std::vector<PriVol> priVol;  // ordered by price
};

// A single lock covers every stock's tape.
struct TapeStore {
  platform::CCriticalSection lock;
  quarry::TextMap<std::unique_ptr<Tape>> byId;
};

TapeStore& Store() {
  static TapeStore s;
  return s;
}

// Creates an empty tape on first use. Readers use FindTape instead, so queries never add entries.
Tape& TapeOf(TapeStore& s, const std::string& id) {
  auto& slot = s.byId[id];
  if (!slot) slot = std::make_unique<Tape>();
  return *slot;
}

const Tape* FindTape(TapeStore& s, const std::string& id) {
  auto it = s.byId.find(id);
  return it == s.byId.end() ? nullptr : it->second.get();
}

// Runs f(const Tape*) under the store lock for a handle's stock (null when it has no tape yet).
template <class R, class F>
R ReadTape(int handle, F&& f) {
  std::string id;
  // The code is copied under the context lock, which is released before the tape lock is taken, so
  // the two locks are never held together. An unknown handle, or a stock with no tape yet, gives
  // R{}.
  if (!CodeOf(handle, id)) return R{};
  TapeStore& s = Store();
  platform::CSingleLock lock(s.lock);
  const Tape* t = FindTape(s, id);
  return t ? f(*t) : R{};
}

void AddPriVol(Tape& t, uint32_t price, uint32_t d, uint8_t type) {
  // Binary search keeps priVol ascending by price. Example: prices 100 and 105 plus 103 with d 2
  // insert a new entry between them with vol 2.
  auto it = std::lower_bound(t.priVol.begin(), t.priVol.end(), price,
                             [](const PriVol& e, uint32_t p) { return e.price < p; });
  if (it == t.priVol.end() || it->price != price) it = t.priVol.insert(it, PriVol{price, 0, 0, 0});
  it->vol += d;
  if (type == 1) it->inVol += d;
  if (type == 2) it->outVol += d;
}

// Inserts a tick at pos and moves the volume index of the ticks after it.
void InsertTick(Tape& t, size_t pos, Tick tick) {
  // The insertion moves every later tick up by one place.
  t.ticks.insert(t.ticks.begin() + static_cast<std::ptrdiff_t>(pos), std::move(tick));
  for (size_t i = pos + 1; i < t.ticks.size(); ++i) {
    auto it = t.byVol.find(t.ticks[i].vol);
    // Only entries that still point at a tick's old place are moved. Entries for the same volume
    // that point elsewhere are left alone.
    if (it != t.byVol.end() && it->second == i - 1) it->second = static_cast<uint32_t>(i);
  }
  // Maps the new tick's volume to pos, replacing any earlier entry for that volume.
  t.byVol[t.ticks[pos].vol] = static_cast<uint32_t>(pos);
}

// The tick a match detail belongs to: the first tick at or after its time, or -1.
long TickOfMatch(const Tape& t, const Match& m) {
  // Relies on ticks being in time order. Example: a match at 09:30:15 is 34215 seconds, which
  // lands on the first tick with minuteOfDay 570 and second 15 or later.
  auto it = std::lower_bound(t.ticks.begin(), t.ticks.end(), m.Seconds(),
                             [](const Tick& k, int s) { return k.Seconds() < s; });
  return it == t.ticks.end() ? -1 : static_cast<long>(it - t.ticks.begin());
}

Match MatchFrom(uint32_t time, uint32_t fourth, uint32_t price, uint32_t volume) {
  Match m;
  // time is packed as decimal HHMMSS. Example: 93015 gives 9, 30 and 15.
  m.hour = static_cast<uint8_t>(time / 10000 % 100);
  m.minute = static_cast<uint8_t>(time / 100 % 100);
  m.second = static_cast<uint8_t>(time % 100);
  m.fourth = fourth;
  m.price = price;
  m.volume = volume;
  return m;
}

// Group-series values a merge leaves, one slot per row of the series.
struct GroupFill {
  // GroupFill is filled while the tape lock is held and applied afterwards under the context lock,
  // so the two locks are not nested.
  struct Slot {
    bool set = false;
    uint32_t last = 0, vol = 0, amt = 0;
  };
  std::vector<Slot> rows;
  void Fill(int from, int to, uint32_t last, uint32_t vol, uint32_t amt) {  // rows from..to inclusive
    // The range is clamped to the existing rows, and from greater than to fills nothing. Example:
    // with 5 rows, Fill(-1, 2) sets rows 0 to 2.
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(rows.size()) - 1);
    for (int r = from; r <= to; ++r) rows[static_cast<size_t>(r)] = Slot{true, last, vol, amt};
  }
};

void ApplyGroupFill(const char* id, uint32_t serial, const GroupFill& fill) {
  ContextTable& t = Contexts();
  platform::CSingleLock lock(t.lock);
  auto it = t.byId.find(std::string_view(id));
  // The serial taken in the snapshot guards against a context replaced between the snapshot and
  // now. In that case the whole fill is dropped.
  if (it == t.byId.end() || it->second->serial != serial) return;  // replaced meanwhile
  Context& c = *it->second;
  for (size_t r = 0; r < fill.rows.size(); ++r) {
    if (!fill.rows[r].set) continue;
    GroupRow* row = WritableGroupRow(c, static_cast<int>(r));
    // Stops at the first row that WritableGroupRow refuses. Later rows are not tried.
    if (!row) break;
    row->v[gLast] = fill.rows[r].last;
    row->v[gExecVol] = fill.rows[r].vol;
    row->v[gExecAmt] = fill.rows[r].amt;
  }
}

// i indexes the day-wide match list from 0. Tick fields come from the first tick at or after the
// match's time, or a null tick when there is none.
template <class F>
long MatchField(int handle, int i, F field) {
  return ReadTape<long>(handle, [&](const Tape& t) -> long {
    if (i < 0 || static_cast<size_t>(i) >= t.dayMatches.size()) return 0;
    const Match& m = t.dayMatches[static_cast<size_t>(i)];
    long pos = TickOfMatch(t, m);
    return field(m, pos < 0 ? nullptr : &t.ticks[static_cast<size_t>(pos)]);
  });
}

// tick is a 1-based tick number and i a 0-based place in that tick's own match list. Anything out
// of range gives 0.
template <class F>
long TickMatchField(int handle, long tick, int i, F field) {
  return ReadTape<long>(handle, [&](const Tape& t) -> long {
    if (tick < 1 || static_cast<unsigned long>(tick) > t.ticks.size()) return 0;
    const Tick& k = t.ticks[static_cast<size_t>(tick - 1)];
    if (i < 0 || static_cast<size_t>(i) >= k.matches.size()) return 0;
    return field(k.matches[static_cast<size_t>(i)], &k);
  });
}

// i is 0-based. The previous tick is passed so that field can take differences, and the first tick
// gets null.
template <class F>
long TickField(int handle, int i, F field) {
  return ReadTape<long>(handle, [&](const Tape& t) -> long {
    if (i < 0 || static_cast<size_t>(i) >= t.ticks.size()) return 0;
    const size_t n = static_cast<size_t>(i);
    return field(t.ticks[n], n ? &t.ticks[n - 1] : nullptr);
  });
}

template <class F>
long LastTickField(int handle, F field) {
  // An empty tape, a missing tape and an unknown handle all give 0, the same as a real 0 value.
  return ReadTape<long>(handle, [&](const Tape& t) -> long {
    if (t.ticks.empty()) return 0;
    const size_t n = t.ticks.size() - 1;
    return field(t.ticks[n], n ? &t.ticks[n - 1] : nullptr);
  });
}

// Example: vol 1500 after 1200 gives 300. With no previous tick, the full cumulative value is
// returned.
long Diff(uint32_t now, const uint32_t* before) {
  return static_cast<long>(now) - (before ? static_cast<long>(*before) : 0L);
}

template <class F>
long PriVolField(int handle, int i, F field) {
  return ReadTape<long>(handle, [&](const Tape& t) -> long {
    if (i < 0 || static_cast<size_t>(i) >= t.priVol.size()) return 0;
    return static_cast<long>(field(t.priVol[static_cast<size_t>(i)]));
  });
}
}  // namespace

namespace quarry::detail {
void DropTape(const std::string& id) {
  TapeStore& s = Store();
  platform::CSingleLock lock(s.lock);
  s.byId.erase(id);
}
void ClearTapes() {
  TapeStore& s = Store();
  platform::CSingleLock lock(s.lock);
  s.byId.clear();
}
}  // namespace quarry::detail

extern "C" {
unsigned long RdmMergeToStockTickerTape(const char* id, unsigned long kind, void* records, unsigned long length) {
  // RecordSize gives 0 for a kind it does not know, and then nothing is merged.
  const unsigned long size = quarry::tape::RecordSize(kind);
  if (!id || !records || size == 0) return 0;
  StockSnapshot stock;
  if (!SnapshotByID(id, stock)) return 0;
  // A partial record at the end of the buffer is ignored.
  const unsigned long count = length / size;
  auto* p = static_cast<unsigned char*>(records);
  GroupFill fill;
  // One group row per minute from open to close inclusive, clamped to 0 to 1440. Example: open 540
  // and close 810 give 271 rows.
  const int rows = stock.closeTime - stock.openTime + 1;
  fill.rows.resize(static_cast<size_t>(std::clamp(rows, 0, static_cast<int>(kMaxGroupRows))));
  {
    TapeStore& s = Store();
    platform::CSingleLock lock(s.lock);
    Tape& t = TapeOf(s, id);
    long prevPos = -1;
    int prevRow = 0;
    uint32_t prevLast = 0, prevVol = 0, prevAmt = 0;
    for (unsigned long i = 0; i < count; ++i, p += size) {
      using rivez::LoadHost32;
      // Swaps the 16-bit tick number and each 32-bit word after the 4-byte header in place, so the
      // caller's buffer is left in host order.
      rivez::NetToHost16(p);
      for (unsigned long off = 4; off < size; off += 4) rivez::NetToHost32(p + off);
      const uint16_t tickNo = rivez::LoadHost16(p);
      Tick in;
      // Tick number 1 is minute 0, and tick number 0 also maps to minute 0.
      in.minuteOfDay = tickNo > 0 ? tickNo - 1 : 0;
      in.second = p[2];
      in.type = p[3];
      // Kinds 1 and 9 carry bid and ask before last; kinds 1 and 2 carry an amount after vol.
      bool hasBidAsk = kind == 1 || kind == 9;
      const unsigned char* v = p + 4;
      if (hasBidAsk) {
        in.bid = LoadHost32(v);
        in.ask = LoadHost32(v + 4);
        v += 8;
      }
      in.last = LoadHost32(v);
      in.vol = LoadHost32(v + 4);
      const bool hasAmt = kind == 1 || kind == 2;
      if (hasAmt) in.amt = LoadHost32(v + 8);

      size_t pos;
      auto found = t.byVol.find(in.vol);
      // A tick with the same cumulative volume is updated in place. Its vol and the price-volume
      // table stay unchanged.
      if (found != t.byVol.end()) {
        pos = found->second;
        Tick& k = t.ticks[pos];
        k.minuteOfDay = in.minuteOfDay;
        k.second = in.second;
        k.type = in.type;
        if (hasBidAsk) k.bid = in.bid, k.ask = in.ask;
        k.last = in.last;
        if (hasAmt) k.amt = in.amt;
      } else {
        if (prevPos >= 0) {
          // Later new ticks go right after the previous record's tick, so the records of one reply
          // keep their own order.
          pos = static_cast<size_t>(prevPos) + 1;
        } else {  // the reply's first new tick goes to its place in volume order
          pos = static_cast<size_t>(std::upper_bound(t.ticks.begin(), t.ticks.end(), in.vol,
                                                     [](uint32_t vol, const Tick& k) { return vol < k.vol; }) -
                                    t.ticks.begin());
        }
        const uint32_t before = pos ? t.ticks[pos - 1].vol : 0;
        // d is the volume this tick adds, or 0 when vol is not above the previous tick's. Example:
        // before 1200 and vol 1500 give d 300.
        const uint32_t d = in.vol > before ? in.vol - before : 0;
        InsertTick(t, pos, in);
        AddPriVol(t, in.last, d, in.type);
      }
      const Tick& k = t.ticks[pos];
      // Example: minuteOfDay 575 with open 540 gives row 35.
      const int row = k.minuteOfDay - stock.openTime;
      if (prevPos < 0) {  // before the reply's first record: the tick before it, else yesterday
        if (pos > 0) {
          const Tick& b = t.ticks[pos - 1];
          prevRow = b.minuteOfDay - stock.openTime;
          prevLast = b.last, prevVol = b.vol, prevAmt = b.amt;
        } else {
          // Row -1 makes the gap fill start at row 0 and carry yesterday's last price and volume.
          prevRow = -1;
          prevLast = stock.yst, prevVol = stock.ystVol, prevAmt = 0;
        }
      }
      // Minutes without a tick carry the previous values. Example: prevRow 33 and row 36 give rows
      // 34 and 35 the previous values and row 36 this tick's.
      fill.Fill(prevRow + 1, row - 1, prevLast, prevVol, prevAmt);
      fill.Fill(row, row, k.last, k.vol, k.amt);
      prevPos = static_cast<long>(pos);
      prevRow = row;
      prevLast = k.last, prevVol = k.vol, prevAmt = k.amt;
    }
  }
  // Runs after the tape lock is released.
  ApplyGroupFill(id, stock.serial, fill);
  // The count includes records that only updated existing ticks.
  return count;
}

unsigned long RdmMergeToStockExecMatchDetail(const char* id, long tick, void* records, unsigned long length) {
  if (!id || !records || tick < 0) return 0;
  StockSnapshot stock;
  if (!SnapshotByID(id, stock)) return 0;
  // A partial record at the end of the buffer is ignored.
  const unsigned long count = length / quarry::matchdetail::kSize;
  std::vector<Match> list;
  list.reserve(count);
  auto* p = static_cast<unsigned char*>(records);
  for (unsigned long i = 0; i < count; ++i, p += quarry::matchdetail::kSize) {
    // Swaps the first four 32-bit words of each record in place, before any lock is taken.
    for (int w = 0; w < 4; ++w) rivez::NetToHost32(p + 4 * w);
    using rivez::LoadHost32;
    list.push_back(MatchFrom(LoadHost32(p), LoadHost32(p + 4), LoadHost32(p + 8), LoadHost32(p + 12)));
  }
  TapeStore& s = Store();
  platform::CSingleLock lock(s.lock);
  Tape& t = TapeOf(s, id);
  // Tick 0 replaces the whole day-wide match list.
  if (tick == 0) {
    t.dayMatches = std::move(list);
    return count;
  }
  // An out-of-range tick returns 0, even though the records were already swapped.
  if (static_cast<unsigned long>(tick) > t.ticks.size()) return 0;
  Tick& k = t.ticks[static_cast<size_t>(tick - 1)];
  // Replaces that tick's list and marks it complete.
  k.matches = std::move(list);
  k.matchesComplete = true;
  return count;
}

void RdmAddStockMatchDetail(int handle, const unsigned long* four) {
  if (!four) return;
  std::string id;
  if (!CodeOf(handle, id)) return;
  // Each value is cut to 32 bits. four[0] is a packed HHMMSS time.
  const Match m = MatchFrom(static_cast<uint32_t>(four[0]), static_cast<uint32_t>(four[1]),
                            static_cast<uint32_t>(four[2]), static_cast<uint32_t>(four[3]));
  TapeStore& s = Store();
  platform::CSingleLock lock(s.lock);
  TapeOf(s, id).dayMatches.push_back(m);
}

// Only the tape-full bit of the stock's status word is tested.
int RdmIsStockTickTapeFull(int handle) { return (RdmGetStockStatus(handle) & kTapeFullBit) ? 1 : 0; }

unsigned long RdmGetStockTickerTapeCount(int h) {
  return ReadTape<unsigned long>(h, [](const Tape& t) { return static_cast<unsigned long>(t.ticks.size()); });
}
long RdmGetStockTickerTapeTick(int h) { return LastTickField(h, [](const Tick& k, const Tick*) -> long { return k.minuteOfDay; }); }
long RdmGetStockTickerTapeSec(int h) { return LastTickField(h, [](const Tick& k, const Tick*) -> long { return k.second; }); }
long RdmGetStockTickerTapeType(int h) { return LastTickField(h, [](const Tick& k, const Tick*) -> long { return k.type; }); }
long RdmGetStockTickerTapeBid(int h) { return LastTickField(h, [](const Tick& k, const Tick*) -> long { return k.bid; }); }
long RdmGetStockTickerTapeAsked(int h) { return LastTickField(h, [](const Tick& k, const Tick*) -> long { return k.ask; }); }
long RdmGetStockTickerTapeLast(int h) { return LastTickField(h, [](const Tick& k, const Tick*) -> long { return k.last; }); }
long RdmGetStockTickerTapeVol(int h) { return LastTickField(h, [](const Tick& k, const Tick*) -> long { return k.vol; }); }
long RdmGetStockTickerTapeSingleVol(int h) {
  return LastTickField(h, [](const Tick& k, const Tick* b) { return Diff(k.vol, b ? &b->vol : nullptr); });
}
// Here i is a 0-based index into the ticks in time order.
long RdmGetStockTickerTapeTickAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick*) -> long { return k.minuteOfDay; });
}
long RdmGetStockTickerTapeSecAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick*) -> long { return k.second; });
}
long RdmGetStockTickerTapeTypeAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick*) -> long { return k.type; });
}
long RdmGetStockTickerTapeBidAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick*) -> long { return k.bid; });
}
long RdmGetStockTickerTapeAskedAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick*) -> long { return k.ask; });
}
long RdmGetStockTickerTapeLastAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick*) -> long { return k.last; });
}
long RdmGetStockTickerTapeVolAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick*) -> long { return k.vol; });
}
long RdmGetStockTickerTapeSingleVolAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick* b) { return Diff(k.vol, b ? &b->vol : nullptr); });
}
long RdmGetStockTickerTapeAmtAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick*) -> long { return k.amt; });
}
long RdmGetStockTickerTapeSingleAmtAtIter(int h, int i) {
  return TickField(h, i, [](const Tick& k, const Tick* b) { return Diff(k.amt, b ? &b->amt : nullptr); });
}

// Counts the day-wide list that tick 0 merges and RdmAddStockMatchDetail appends to.
unsigned long RdmGetStockMatchDetailCount(int h) {
  return ReadTape<unsigned long>(h, [](const Tape& t) { return static_cast<unsigned long>(t.dayMatches.size()); });
}
long RdmGetStockMatchDetailHourAtIter(int h, int i) {
  return MatchField(h, i, [](const Match& m, const Tick*) -> long { return m.hour; });
}
long RdmGetStockMatchDetailMinAtIter(int h, int i) {
  return MatchField(h, i, [](const Match& m, const Tick*) -> long { return m.minute; });
}
long RdmGetStockMatchDetailSecAtIter(int h, int i) {
  return MatchField(h, i, [](const Match& m, const Tick*) -> long { return m.second; });
}
long RdmGetStockMatchDetailTypeAtIter(int h, int i) {
  // 0 when no tick lies at or after the match's time.
  return MatchField(h, i, [](const Match&, const Tick* k) -> long { return k ? k->type : 0; });
}
long RdmGetStockMatchDetailBidAtIter(int h, int i) {
  return MatchField(h, i, [](const Match&, const Tick* k) -> long { return k ? k->bid : 0; });
}
long RdmGetStockMatchDetailAskedAtIter(int h, int i) {
  return MatchField(h, i, [](const Match&, const Tick* k) -> long { return k ? k->ask : 0; });
}
long RdmGetStockMatchDetailLastAtIter(int h, int i) {
  return MatchField(h, i, [](const Match& m, const Tick*) -> long { return m.price; });
}
long RdmGetStockMatchDetailVolAtIter(int h, int i) {
  return MatchField(h, i, [](const Match& m, const Tick*) -> long { return m.volume; });
}

// 1 only once a per-tick merge has stored that tick's list.
int RdmIsStockMatchDetailOKAtTickTape(int h, long tick) {
  return static_cast<int>(ReadTape<long>(h, [&](const Tape& t) -> long {
    if (tick < 1 || static_cast<unsigned long>(tick) > t.ticks.size()) return 0;
    return t.ticks[static_cast<size_t>(tick - 1)].matchesComplete ? 1 : 0;
  }));
}
unsigned long RdmGetStockMatchDetailCountAtTickTape(int h, long tick) {
  return ReadTape<unsigned long>(h, [&](const Tape& t) -> unsigned long {
    if (tick < 1 || static_cast<unsigned long>(tick) > t.ticks.size()) return 0;
    return static_cast<unsigned long>(t.ticks[static_cast<size_t>(tick - 1)].matches.size());
  });
}
long RdmGetStockMatchDetailHourAtIterAtTickTape(int h, long tick, int i) {
  return TickMatchField(h, tick, i, [](const Match& m, const Tick*) -> long { return m.hour; });
}
long RdmGetStockMatchDetailMinAtIterAtTickTape(int h, long tick, int i) {
  return TickMatchField(h, tick, i, [](const Match& m, const Tick*) -> long { return m.minute; });
}
long RdmGetStockMatchDetailSecAtIterAtTickTape(int h, long tick, int i) {
  return TickMatchField(h, tick, i, [](const Match& m, const Tick*) -> long { return m.second; });
}
long RdmGetStockMatchDetailTypeAtIterAtTickTape(int h, long tick, int i) {
  // Here the tick is the one that owns the list, so k is never null.
  return TickMatchField(h, tick, i, [](const Match&, const Tick* k) -> long { return k->type; });
}
long RdmGetStockMatchDetailBidAtIterAtTickTape(int h, long tick, int i) {
  return TickMatchField(h, tick, i, [](const Match&, const Tick* k) -> long { return k->bid; });
}
long RdmGetStockMatchDetailAskedAtIterAtTickTape(int h, long tick, int i) {
  return TickMatchField(h, tick, i, [](const Match&, const Tick* k) -> long { return k->ask; });
}
long RdmGetStockMatchDetailLastAtIterAtTickTape(int h, long tick, int i) {
  return TickMatchField(h, tick, i, [](const Match& m, const Tick*) -> long { return m.price; });
}
long RdmGetStockMatchDetailVolAtIterAtTickTape(int h, long tick, int i) {
  return TickMatchField(h, tick, i, [](const Match& m, const Tick*) -> long { return m.volume; });
}

// priVol is ascending by price, so index 0 is the lowest price.
unsigned long RdmGetStockPriVsVolCount(int h) {
  return ReadTape<unsigned long>(h, [](const Tape& t) { return static_cast<unsigned long>(t.priVol.size()); });
}
long RdmGetStockPriVsVolPriceAtIter(int h, int i) { return PriVolField(h, i, [](const PriVol& e) { return e.price; }); }
long RdmGetStockPriVsVolVolAtIter(int h, int i) { return PriVolField(h, i, [](const PriVol& e) { return e.vol; }); }
long RdmGetStockPriVsVolInVolAtIter(int h, int i) { return PriVolField(h, i, [](const PriVol& e) { return e.inVol; }); }
long RdmGetStockPriVsVolOutVolAtIter(int h, int i) { return PriVolField(h, i, [](const PriVol& e) { return e.outVol; }); }
}  // extern "C"
