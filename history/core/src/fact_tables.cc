// Margin and foreign-holding tables.
#include "grouping.h"
#include "history_core/dates.h"
#include "history_core/tables.h"

namespace history_core {
namespace {

template <class Rec>
bool SameGroup(int period, const Rec& g, const Rec& r) {
  // Callers use this only for periods 2 and 3, so any period other than 2 here means the month
  // rule.
  if (period == 2) return SameWeek(g.year, g.month, g.day, r.year, r.month, r.day);
  return SameMonth(g.year, g.month, r.year, r.month);
}

// A group takes the date of the record that joined it last, so each group is dated by its last
// day.
template <class Rec>
void TakeDate(Rec& g, const Rec& r) {
  g.year = r.year;
  g.month = r.month;
  g.day = r.day;
}

void JoinMargin(MarginRecord& g, const MarginRecord& r) {
  TakeDate(g, r);
  // These nine fields are flows and are summed with wrapping; the other three are balances and
  // take the later day's value.
  for (MarginField f : {kAcmBuy, kAcmSell, kCashPay, kBonSell, kBonBuy, kBonPay, kAcmBank, kBonBank, kOffset})
    g.v[f] = WrapAdd(g.v[f], r.v[f]);
  for (MarginField f : {kAcmBal, kCredit, kBonBal}) g.v[f] = r.v[f];
}

// Every foreign figure is a level, so the whole record, date included, is replaced by the later
// day's.
void JoinForeign(ForeignRecord& g, const ForeignRecord& r) { g = r; }

}  // namespace

bool CMarginTable::Load(std::string_view dir, std::string_view code, int period) {
  std::vector<uint8_t> bytes;
  // A missing or unreadable file becomes an empty image, so the result is an empty table named
  // after the requested code.
  if (!ReadFile(dir, code, ".hbo", bytes)) bytes.clear();
  return LoadImage(bytes, code, period);
}

bool CMarginTable::LoadImage(std::span<const uint8_t> bytes, std::string_view code, int period) {
  recs_.clear();
  period_ = 0;
  ImageView view;
  // Accept runs before the period check, so code and tag are set even when the period is rejected
  // and false is returned.
  bool usable = Accept(bytes, code, kMarginSize, view);
  if (period < 1 || period > 3) return false;
  period_ = period;
  if (!usable) return true;
  recs_.reserve(view.count);
  // Records are stepped by the header's record size, which may be larger than 68 bytes.
  for (size_t i = 0; i < view.count; ++i) recs_.push_back(DecodeMargin(view.records + i * view.recordSize));
  if (period_ > 1)
    GroupInPlace(
        recs_, [p = period_](const MarginRecord& g, const MarginRecord& r) { return SameGroup(p, g, r); }, JoinMargin);
  return true;
}

bool CForeignTable::Load(std::string_view dir, std::string_view code, int period) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(dir, code, ".twf", bytes)) bytes.clear();
  return LoadImage(bytes, code, period);
}

bool CForeignTable::LoadImage(std::span<const uint8_t> bytes, std::string_view code, int period) {
  recs_.clear();
  period_ = 0;
  ImageView view;
  bool usable = Accept(bytes, code, kForeignSize, view);
  if (period < 1 || period > 3) return false;
  period_ = period;
  if (!usable) return true;
  recs_.reserve(view.count);
  for (size_t i = 0; i < view.count; ++i) recs_.push_back(DecodeForeign(view.records + i * view.recordSize));
  if (period_ > 1)
    GroupInPlace(
        recs_, [p = period_](const ForeignRecord& g, const ForeignRecord& r) { return SameGroup(p, g, r); },
        JoinForeign);
  return true;
}

}  // namespace history_core
