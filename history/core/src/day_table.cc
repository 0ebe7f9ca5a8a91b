#include <algorithm>
#include <cmath>

#include "grouping.h"
#include "history_core/dates.h"
#include "history_core/tables.h"

namespace history_core {
namespace {

bool IsDividendBar(const Bar& b) { return b.divRight == 1 || b.divRight == 2; }

// p x factor + 0.5, truncated, kept inside the 32-bit range.
int32_t Scale(int32_t p, double factor) {
  double v = static_cast<double>(p) * factor + 0.5;
  if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

bool SameWeekBar(const Bar& g, const Bar& b) { return SameWeek(g.year, g.month, g.day, b.year, b.month, b.day); }
bool SameMonthBar(const Bar& g, const Bar& b) { return SameMonth(g.year, g.month, b.year, b.month); }

// A later day joins its group; the group is dated by its last day.
void JoinDay(Bar& g, const Bar& b) {
  g.year = b.year;
  g.month = b.month;
  g.day = b.day;
  g.high = std::max(g.high, b.high);
  g.low = std::min(g.low, b.low);
  g.close = b.close;
  g.vol = WrapAdd(g.vol, b.vol);
  g.rec = WrapAdd(g.rec, b.rec);
  g.amt = WrapAdd(g.amt, b.amt);
  g.rhigh = std::max(g.rhigh, b.rhigh);
  g.rlow = std::min(g.rlow, b.rlow);
  g.rclose = b.rclose;
  g.ref = b.ref;
}

}  // namespace

bool CDayTable::Load(std::string_view dir, std::string_view code, int period, Adjust adjust) {
  dir_ = std::string(dir);
  std::vector<uint8_t> bytes;
  if (!ReadFile(dir, code, ".day", bytes)) bytes.clear();
  bool ok = LoadImage(bytes, code, period, adjust);
  fromFile_ = true;
  return ok;
}

bool CDayTable::LoadImage(std::span<const uint8_t> bytes, std::string_view code, int period, Adjust adjust) {
  requested_ = std::string(code);
  fromFile_ = false;
  adjust_ = adjust;
  bars_.clear();
  fileCount_ = 0;
  hasSaved_ = false;
  combined_ = false;
  period_ = 0;
  ImageView view;
  bool usable = Accept(bytes, code, kBarSize, view);
  if (period < 1 || period > 3) return false;
  period_ = period;
  if (usable) {
    bars_.reserve(view.count + 1);  // room for today's bar
    for (size_t i = 0; i < view.count; ++i)
      bars_.push_back(DecodeBar(view.records + i * view.recordSize, view.recordSize));
  }
  if (adjust_ == Adjust::Recompute) AdjustPrices();
  Group();
  fileCount_ = bars_.size();
  if (fileCount_ > 0) {
    saved_ = bars_.back();
    hasSaved_ = true;
  }
  return true;
}

// Backward adjustment, newest bar first: every bar is scaled by the product of Ref / previous
// close of the dividend bars newer than it; a dividend bar adds its factor only for the bars
// before it. A factor whose Ref or previous close is not positive has no meaning and is skipped.
void CDayTable::AdjustPrices() {
  double factor = 1.0;
  for (size_t i = bars_.size(); i-- > 0;) {
    Bar& b = bars_[i];
    b.ropen = Scale(b.open, factor);
    b.rhigh = Scale(b.high, factor);
    b.rlow = Scale(b.low, factor);
    b.rclose = Scale(b.close, factor);
    if (IsDividendBar(b) && i > 0) {
      int32_t prevClose = bars_[i - 1].close;
      if (b.ref > 0 && prevClose > 0) factor = factor * b.ref / prevClose;
    }
  }
}

void CDayTable::Group() {
  if (period_ == 2) GroupInPlace(bars_, SameWeekBar, JoinDay);
  if (period_ == 3) GroupInPlace(bars_, SameMonthBar, JoinDay);
}

bool CDayTable::CombineRealtime(const IRealtimeSource& rt) {
  if (period_ < 1 || period_ > 3) return false;
  RealtimeDay t;
  if (!rt.Today(code_, t) || t.last == 0) return false;
  // Drop today's bar of an earlier run, appended or merged.
  bars_.resize(fileCount_);
  if (hasSaved_) bars_.back() = saved_;

  Bar today;
  today.year = t.year;
  today.month = t.month;
  today.day = t.day;
  today.open = today.ropen = t.open;
  today.high = today.rhigh = t.high;
  today.low = today.rlow = t.low;
  today.close = today.rclose = t.last;
  today.vol = t.vol;
  today.amt = t.amt;
  today.rec = static_cast<int32_t>(t.ticks & 0xFFFF);

  bool merge =
      hasSaved_ && ((period_ == 2 && SameWeekBar(saved_, today)) || (period_ == 3 && SameMonthBar(saved_, today)));
  if (merge) {
    Bar& b = bars_.back();
    b.high = std::max(b.high, today.high);
    b.low = std::min(b.low, today.low);
    b.rhigh = std::max(b.rhigh, today.high);
    b.rlow = std::min(b.rlow, today.low);
    b.vol = WrapAdd(b.vol, today.vol);
    b.amt = WrapAdd(b.amt, today.amt);
    b.rec = WrapAdd(b.rec, today.rec);
    b.close = b.rclose = today.close;
    b.year = today.year;
    b.month = today.month;
    b.day = today.day;
  } else {
    bars_.push_back(today);
  }
  combined_ = true;
  return true;
}

void CDayTable::Revert(const IRealtimeSource* rt) {
  bool combined = combined_;
  if (fromFile_ && (period_ == 2 || period_ == 3)) {
    const std::string dir = dir_, code = requested_;  // Load replaces both
    Load(dir, code, period_, Adjust::Recompute);
  }
  if (combined && rt != nullptr) CombineRealtime(*rt);
}

}  // namespace history_core
