// Group series, five-second ring and order-volume detail of each stock, kept with its context
// and guarded by the context table's lock.
#include <algorithm>

#include "quarry/quote_store.h"
#include "quarry/tape_store.h"
#include "store.h"

namespace quarry::store {
// Expects the caller to hold the context table's lock, as WithContext does here. The row table is
// sized on the first write to closeTime - openTime + 1, clamped to 0..kMaxGroupRows: open 540 and
// close 810 give 271 rows. Later changes to either time do not resize it.
GroupRow* WritableGroupRow(Context& c, int i) {
  if (i < 0) return nullptr;
  Intraday& in = c.Series();
  if (!in.seriesMade) {
    const int rows = c.closeTime - c.openTime + 1;
    in.rows.assign(static_cast<size_t>(std::clamp(rows, 0, static_cast<int>(kMaxGroupRows))), GroupRow{});
    in.seriesMade = true;
  }
  // An index past the table turns the write into a no-op.
  if (static_cast<size_t>(i) >= in.rows.size()) return nullptr;
  GroupRow& row = in.rows[static_cast<size_t>(i)];
  // A row's time is set to openTime + i on its first write and is not moved after that, so
  // ReadRowAtTime can check it.
  if (!row.stamped) {
    row.time = static_cast<uint16_t>(c.openTime + i);
    row.stamped = true;
  }
  // used is a high-water mark: writing row 5 and then row 2 leaves it at 6.
  in.used = std::max(in.used, static_cast<uint32_t>(i) + 1);
  return &row;
}

// The read-only counterpart creates nothing and gives null while the stock has no intraday data.
const GroupRow* GroupRowAt(const Context& c, int i) {
  if (i < 0 || !c.intraday || static_cast<size_t>(i) >= c.intraday->rows.size()) return nullptr;
  return &c.intraday->rows[static_cast<size_t>(i)];
}
}  // namespace quarry::store

namespace {
using namespace quarry::store;

// v stays 0 unless a row is found, so an unknown row reads as 0.
template <class F>
long ReadRow(int h, int i, F field) {
  long v = 0;
  WithContext(h, [&](Context& c) {
    if (const GroupRow* row = GroupRowAt(c, i)) v = field(*row);
  });
  return v;
}

// A minute maps to row minute - openTime, so open 540 and minute 545 give row 5. The row counts
// only if it has been written and its stamp equals the minute, so unwritten rows read 0.
template <class F>
long ReadRowAtTime(int h, int minute, F field) {
  long v = 0;
  WithContext(h, [&](Context& c) {
    const GroupRow* row = GroupRowAt(c, minute - c.openTime);
    if (row && row->stamped && row->time == minute) v = field(*row);
  });
  return v;
}

template <class F>
void WriteRow(int h, int i, F set) {
  WithContext(h, [&](Context& c) {
    if (GroupRow* row = WritableGroupRow(c, i)) set(*row);
  });
}

// Row values are kept as unsigned 32-bit numbers and widened to long when read.
long Value(int h, int i, GroupValue g) { return ReadRow(h, i, [g](const GroupRow& r) -> long { return r.v[g]; }); }
long ValueAtTime(int h, int minute, GroupValue g) {
  return ReadRowAtTime(h, minute, [g](const GroupRow& r) -> long { return r.v[g]; });
}
// Only the low 32 bits are stored, so a negative v is kept as a large unsigned value.
void SetValue(int h, int i, GroupValue g, long v) {
  WriteRow(h, i, [&](GroupRow& r) { r.v[g] = static_cast<uint32_t>(v); });
}
// Row values are running totals, so the single value is this row minus the row before: rows 2 and
// 3 holding 1000 and 1200 give 200. Row 0 has no row before it and returns its own value.
long SingleValue(int h, int i, GroupValue g) {
  long v = 0;
  WithContext(h, [&](Context& c) {
    const GroupRow* row = GroupRowAt(c, i);
    if (!row) return;
    const GroupRow* before = GroupRowAt(c, i - 1);
    v = static_cast<long>(row->v[g]) - (before ? static_cast<long>(before->v[g]) : 0L);
  });
  return v;
}
long Count(int h, int i, GroupCount k) { return ReadRow(h, i, [k](const GroupRow& r) -> long { return r.c[k]; }); }
long CountAtTime(int h, int minute, GroupCount k) {
  return ReadRowAtTime(h, minute, [k](const GroupRow& r) -> long { return r.c[k]; });
}
// Counts keep 16 bits, so 70000 is stored as 4464.
void SetCount(int h, int i, GroupCount k, long v) {
  WriteRow(h, i, [&](GroupRow& r) { r.c[k] = static_cast<uint16_t>(v); });
}
// Current counts belong to the stock as a whole, not to any row. They read 0 before any intraday
// data exists.
long Current(int h, GroupCount k) {
  long v = 0;
  WithContext(h, [&](Context& c) {
    if (c.intraday) v = c.intraday->current[k];
  });
  return v;
}
void SetCurrent(int h, GroupCount k, long v) {
  WithContext(h, [&](Context& c) { c.Series().current[k] = static_cast<uint16_t>(v); });
}

// Chooses the bid or the ask volume list of the same series.
std::vector<uint32_t>& Side(Intraday& in, bool bid) { return bid ? in.bidVols : in.askVols; }

unsigned long VolCount(int h, bool bid) {
  unsigned long n = 0;
  WithContext(h, [&](Context& c) {
    if (c.intraday) n = static_cast<unsigned long>(Side(*c.intraday, bid).size());
  });
  return n;
}
long VolAt(int h, int i, bool bid) {
  long v = 0;
  WithContext(h, [&](Context& c) {
    if (!c.intraday || i < 0) return;
    const auto& side = Side(*c.intraday, bid);
    if (static_cast<size_t>(i) < side.size()) v = side[static_cast<size_t>(i)];
  });
  return v;
}
// Indexes at or past kMaxVolDetail are dropped before locking. The list grows with zeros to reach
// i, so setting index 3 on an empty side leaves four entries, the first three 0.
void SetVolAt(int h, int i, long volume, bool bid) {
  if (i < 0 || static_cast<size_t>(i) >= kMaxVolDetail) return;
  WithContext(h, [&](Context& c) {
    auto& side = Side(c.Series(), bid);
    if (side.size() <= static_cast<size_t>(i)) side.resize(static_cast<size_t>(i) + 1, 0);
    side[static_cast<size_t>(i)] = static_cast<uint32_t>(volume);
  });
}
// Clears only the chosen side; the rows and the ring are kept.
void RemoveVols(int h, bool bid) {
  WithContext(h, [&](Context& c) {
    if (c.intraday) Side(*c.intraday, bid).clear();
  });
}
}  // namespace

extern "C" {
// Reports the high-water mark of written rows, not the size of the row table.
unsigned long RdmGetGroupInfoCount(int h) {
  unsigned long n = 0;
  WithContext(h, [&](Context& c) {
    if (c.intraday) n = c.intraday->used;
  });
  return n;
}
// The time stamped on the row's first write.
long RdmGetGroupOrderTimeAtIndex(int h, int i) { return ReadRow(h, i, [](const GroupRow& r) -> long { return r.time; }); }

// Row-value exports: for each field, a getter by index, a setter by index and a getter by minute.
long RdmGetGroupBidVolAtIndex(int h, int i) { return Value(h, i, gBidVol); }
void RdmSetGroupBidVolAtIndex(int h, int i, long v) { SetValue(h, i, gBidVol, v); }
long RdmGetGroupBidVolAtTime(int h, int minute) { return ValueAtTime(h, minute, gBidVol); }
long RdmGetGroupBidRecAtIndex(int h, int i) { return Value(h, i, gBidRec); }
void RdmSetGroupBidRecAtIndex(int h, int i, long v) { SetValue(h, i, gBidRec, v); }
long RdmGetGroupBidRecAtTime(int h, int minute) { return ValueAtTime(h, minute, gBidRec); }
long RdmGetGroupAskedVolAtIndex(int h, int i) { return Value(h, i, gAskedVol); }
void RdmSetGroupAskedVolAtIndex(int h, int i, long v) { SetValue(h, i, gAskedVol, v); }
long RdmGetGroupAskedVolAtTime(int h, int minute) { return ValueAtTime(h, minute, gAskedVol); }
long RdmGetGroupAskedRecAtIndex(int h, int i) { return Value(h, i, gAskedRec); }
void RdmSetGroupAskedRecAtIndex(int h, int i, long v) { SetValue(h, i, gAskedRec, v); }
long RdmGetGroupAskedRecAtTime(int h, int minute) { return ValueAtTime(h, minute, gAskedRec); }
long RdmGetGroupExecVolAtIndex(int h, int i) { return Value(h, i, gExecVol); }
void RdmSetGroupExecVolAtIndex(int h, int i, long v) { SetValue(h, i, gExecVol, v); }
long RdmGetGroupExecVolAtTime(int h, int minute) { return ValueAtTime(h, minute, gExecVol); }
long RdmGetGroupExecRecAtIndex(int h, int i) { return Value(h, i, gExecRec); }
void RdmSetGroupExecRecAtIndex(int h, int i, long v) { SetValue(h, i, gExecRec, v); }
long RdmGetGroupExecRecAtTime(int h, int minute) { return ValueAtTime(h, minute, gExecRec); }
long RdmGetGroupExecAmtAtIndex(int h, int i) { return Value(h, i, gExecAmt); }
void RdmSetGroupExecAmtAtIndex(int h, int i, long v) { SetValue(h, i, gExecAmt, v); }
long RdmGetGroupExecAmtAtTime(int h, int minute) { return ValueAtTime(h, minute, gExecAmt); }
long RdmGetGroupLastAtIndex(int h, int i) { return Value(h, i, gLast); }
void RdmSetGroupLastAtIndex(int h, int i, long v) { SetValue(h, i, gLast, v); }
long RdmGetGroupLastAtTime(int h, int minute) { return ValueAtTime(h, minute, gLast); }
// Per-row increments of the running totals, computed by SingleValue.
long RdmGetGroupSingleBidVolAtIndex(int h, int i) { return SingleValue(h, i, gBidVol); }
long RdmGetGroupSingleBidRecAtIndex(int h, int i) { return SingleValue(h, i, gBidRec); }
long RdmGetGroupSingleAskedVolAtIndex(int h, int i) { return SingleValue(h, i, gAskedVol); }
long RdmGetGroupSingleAskedRecAtIndex(int h, int i) { return SingleValue(h, i, gAskedRec); }
long RdmGetGroupSingleExecVolAtIndex(int h, int i) { return SingleValue(h, i, gExecVol); }
long RdmGetGroupSingleExecRecAtIndex(int h, int i) { return SingleValue(h, i, gExecRec); }
long RdmGetGroupSingleExecAmtAtIndex(int h, int i) { return SingleValue(h, i, gExecAmt); }
// Count exports, stored in 16 bits, with index, minute and setter variants.
long RdmGetGroupUpCountAtIndex(int h, int i) { return Count(h, i, cUp); }
long RdmGetGroupUpCountAtTime(int h, int minute) { return CountAtTime(h, minute, cUp); }
void RdmSetGroupUpCountAtIndex(int h, int i, long v) { SetCount(h, i, cUp, v); }
long RdmGetGroupUpStopCountAtIndex(int h, int i) { return Count(h, i, cUpStop); }
long RdmGetGroupUpStopCountAtTime(int h, int minute) { return CountAtTime(h, minute, cUpStop); }
void RdmSetGroupUpStopCountAtIndex(int h, int i, long v) { SetCount(h, i, cUpStop, v); }
long RdmGetGroupDownCountAtIndex(int h, int i) { return Count(h, i, cDown); }
long RdmGetGroupDownCountAtTime(int h, int minute) { return CountAtTime(h, minute, cDown); }
void RdmSetGroupDownCountAtIndex(int h, int i, long v) { SetCount(h, i, cDown, v); }
long RdmGetGroupDownStopCountAtIndex(int h, int i) { return Count(h, i, cDownStop); }
long RdmGetGroupDownStopCountAtTime(int h, int minute) { return CountAtTime(h, minute, cDownStop); }
void RdmSetGroupDownStopCountAtIndex(int h, int i, long v) { SetCount(h, i, cDownStop, v); }
long RdmGetGroupEquCountAtIndex(int h, int i) { return Count(h, i, cEqu); }
long RdmGetGroupEquCountAtTime(int h, int minute) { return CountAtTime(h, minute, cEqu); }
void RdmSetGroupEquCountAtIndex(int h, int i, long v) { SetCount(h, i, cEqu, v); }
long RdmGetGroupUnExecCountAtIndex(int h, int i) { return Count(h, i, cUnExec); }
long RdmGetGroupUnExecCountAtTime(int h, int minute) { return CountAtTime(h, minute, cUnExec); }
void RdmSetGroupUnExecCountAtIndex(int h, int i, long v) { SetCount(h, i, cUnExec, v); }
// Stock-wide counts, independent of the minute rows.
long RdmGetGroupUpCount(int h) { return Current(h, cUp); }
void RdmSetGroupUpCount(int h, long v) { SetCurrent(h, cUp, v); }
long RdmGetGroupUpStopCount(int h) { return Current(h, cUpStop); }
void RdmSetGroupUpStopCount(int h, long v) { SetCurrent(h, cUpStop, v); }
long RdmGetGroupDownCount(int h) { return Current(h, cDown); }
void RdmSetGroupDownCount(int h, long v) { SetCurrent(h, cDown, v); }
long RdmGetGroupDownStopCount(int h) { return Current(h, cDownStop); }
void RdmSetGroupDownStopCount(int h, long v) { SetCurrent(h, cDownStop, v); }
long RdmGetGroupEquCount(int h) { return Current(h, cEqu); }
void RdmSetGroupEquCount(int h, long v) { SetCurrent(h, cEqu, v); }
long RdmGetGroupUnExecCount(int h) { return Current(h, cUnExec); }
void RdmSetGroupUnExecCount(int h, long v) { SetCurrent(h, cUnExec, v); }
long RdmGetGroupBidCount(int h) { return Current(h, cBid); }
void RdmSetGroupBidCount(int h, long v) { SetCurrent(h, cBid, v); }
long RdmGetGroupBidStopCount(int h) { return Current(h, cBidStop); }
void RdmSetGroupBidStopCount(int h, long v) { SetCurrent(h, cBidStop, v); }
long RdmGetGroupAskedCount(int h) { return Current(h, cAsked); }
void RdmSetGroupAskedCount(int h, long v) { SetCurrent(h, cAsked, v); }
long RdmGetGroupAskedStopCount(int h) { return Current(h, cAskedStop); }
void RdmSetGroupAskedStopCount(int h, long v) { SetCurrent(h, cAskedStop, v); }

// Unlike ValueAtTime, this checks neither the stamp nor the row's time, so an unwritten row inside
// the table returns whatever value it was initialised with.
long RdmGetStockLastAtTick(int h, int minute) {
  long v = 0;
  WithContext(h, [&](Context& c) {
    if (const GroupRow* row = GroupRowAt(c, minute - c.openTime)) v = row->v[gLast];
  });
  return v;
}
// The opening time is read in its own call before SingleValue takes the lock again, so the two
// reads are not one locked step.
long RdmGetStockSingleVolAtTick(int h, int minute) {
  return SingleValue(h, minute - RdmGetStockOpenTime(h), gExecVol);
}
long RdmGetStockSingleAmtAtTick(int h, int minute) {
  return SingleValue(h, minute - RdmGetStockOpenTime(h), gExecAmt);
}

// The number of ring entries in use, as set by the last write.
unsigned long RdmGetGroup5SecIndexCount(int h) {
  unsigned long n = 0;
  WithContext(h, [&](Context& c) {
    if (c.intraday) n = c.intraday->ringCount;
  });
  return n;
}
// Entries at or past ringCount read 0.
long RdmGetGroup5SecTimeAtIndex(int h, int i) {
  long v = 0;
  WithContext(h, [&](Context& c) {
    if (c.intraday && i >= 0 && static_cast<uint32_t>(i) < c.intraday->ringCount) v = c.intraday->ring[static_cast<size_t>(i)].time;
  });
  return v;
}
long RdmGetGroup5SecIndexAtIndex(int h, int i) {
  long v = 0;
  WithContext(h, [&](Context& c) {
    if (c.intraday && i >= 0 && static_cast<uint32_t>(i) < c.intraday->ringCount) v = c.intraday->ring[static_cast<size_t>(i)].value;
  });
  return v;
}
// Negative steps are ignored, and the ring is zeroed on first use. Each step fills slot step
// modulo the ring size and is stamped 33300 + 5 × step, so step 2 is stamped 33310. ringCount
// becomes slot + 1, so a write to a lower slot shortens the visible entries: step 3 and then step
// 1 leave 2.
void RdmSetGroup5SecIndexAtTime(int h, int step, long value) {
  if (step < 0) return;
  WithContext(h, [&](Context& c) {
    Intraday& in = c.Series();
    if (!in.ringMade) {
      in.ring.fill(RingEntry{});
      in.ringCount = 0;
      in.ringMade = true;
    }
    size_t slot = static_cast<size_t>(step) % in.ring.size();
    if (slot == 0) {  // a new lap: the last entry of the old one becomes entry 0
      in.ring[0] = in.ring[60];
      // The step that lands on slot 0 is written to slot 1, which the next step then overwrites.
      slot = 1;
    }
    in.ring[slot].value = static_cast<uint32_t>(value);
    in.ring[slot].time = static_cast<uint16_t>(33300 + 5 * static_cast<long>(step));
    in.ringCount = static_cast<uint32_t>(slot + 1);
  });
}

// Exports for the bid and asked order-volume detail lists.
unsigned long RdmGetBidVolDetailCount(int h) { return VolCount(h, true); }
unsigned long RdmGetAskedVolDetailCount(int h) { return VolCount(h, false); }
long RdmGetBidVolDetailAtIndex(int h, int i) { return VolAt(h, i, true); }
long RdmGetAskedVolDetailAtIndex(int h, int i) { return VolAt(h, i, false); }
void RdmSetBidVolDetailAtIndex(int h, int i, long volume) { SetVolAt(h, i, volume, true); }
void RdmSetAskedVolDetailAtIndex(int h, int i, long volume) { SetVolAt(h, i, volume, false); }
void RdmRemoveAllBidVolDetail(int h) { RemoveVols(h, true); }
void RdmRemoveAllAskedVolDetail(int h) { RemoveVols(h, false); }
}  // extern "C"
