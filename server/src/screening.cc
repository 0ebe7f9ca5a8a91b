/*
 * Screens the market's stocks against up to five numbered conditions and appends the code of each
 * hit to a byte buffer. EncodeScreening gathers one Facts per non-index security with a positive
 * previous close, optionally limited to one exchange. Each Facts is built by Gather from today's
 * live state, plus the day series from DayHistoryCache when some condition needs them. RankOf then
 * orders the gathered stocks by change, volume and amount, and Meets tests each stock against
 * every condition. DayHistoryCache keeps one series per security for the current market date
 * behind a mutex and empties itself when that date changes.
 */
#include "rivezd/screening.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "rivez/coding.h"
#include "rivezd/history_gen.h"

namespace rivezd {
namespace {

// Upper bound for any period taken from a condition value; Get also loads this many trading days
// back, plus two.
constexpr int kMaxPeriod = 250;
constexpr int kRsiPeriod = 14;

// What the conditions read of one stock: the day series (oldest first) with today appended.
struct Facts {
  // Points into the market's securities, so a Facts must not outlive them.
  const SecurityState* s = nullptr;
  std::vector<int32_t> close, high, low;
  std::vector<int64_t> vol;
  // The last trade price, or the previous close when nothing has traded yet.
  int32_t cur = 0;          // today's close so far
  int64_t change = 0;       // today's change, hundredths of a percent
  int64_t turnover = 0;     // hundredths of a percent
  int64_t amplitude = 0;    // hundredths of a percent
  // Today's volume over the volume the 5-day average predicts for the minutes elapsed; stays 0
  // with fewer than 5 past days or a zero average.
  double volumeRatio = 0;
  size_t days() const { return close.size(); }  // today included
  // Close `back` days before today (0: today); nullopt when the series is shorter.
  std::optional<int32_t> CloseBack(int back) const {
    // Back 0 is the last element, which is today's appended close.
    if (back < 0 || static_cast<size_t>(back) >= close.size()) return std::nullopt;
    return close[close.size() - 1 - static_cast<size_t>(back)];
  }
  // Average close of the `n` days ending `back` days before today.
  std::optional<double> Average(int n, int back) const {
    // Needs n + back closes: n 5 and back 1 reads backs 1 to 5, so at least 6 closes.
    if (n <= 0 || static_cast<size_t>(n + back) > close.size()) return std::nullopt;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += *CloseBack(back + i);
    return sum / n;
  }
};

// Appends n zero bytes and returns a pointer to them; a later resize of out can invalidate that
// pointer.
uint8_t* Grow(Bytes& out, size_t n) {
  out.resize(out.size() + n, 0);
  return out.data() + out.size() - n;
}

// A non-positive value selects the fallback and larger ones are capped: 0 gives the fallback, 300
// gives 250.
int Period(int32_t v, int fallback) { return v <= 0 ? fallback : std::min(v, kMaxPeriod); }

// Result is in hundredths of a percent: part 150 of whole 1000 gives 1500, meaning 15.00%; a
// non-positive whole gives 0, and integer division truncates toward zero.
int64_t Percent(int64_t part, int64_t whole) { return whole > 0 ? part * 10000 / whole : 0; }

// Counts only seconds inside the two sessions: before the morning open gives 0, the midday break
// counts the morning alone, and after the close the whole day counts; the sum is floored to
// minutes.
int TradingMinutesSoFar(int sec) {
  const int morning = std::clamp(sec, kMorningOpen, kMorningClose) - kMorningOpen;
  const int afternoon = std::clamp(sec, kAfternoonOpen, kClose) - kAfternoonOpen;
  return (morning + afternoon) / 60;
}

// With no history, today only.
Facts Gather(const Market& m, const SecurityState& s, const DayHistoryCache::Days* history) {
  // Copies the cached series so that appending today leaves the cache untouched.
  Facts f;
  f.s = &s;
  if (history) {
    f.close = history->close;
    f.high = history->high;
    f.low = history->low;
    f.vol = history->vol;
  }
  f.cur = s.last > 0 ? s.last : s.yst;
  f.close.push_back(f.cur);
  // An untraded stock gets a flat day at its previous close for high and low.
  f.high.push_back(s.last > 0 ? s.high : s.yst);
  f.low.push_back(s.last > 0 ? s.low : s.yst);
  f.vol.push_back(s.vol);
  f.change = Percent(int64_t{f.cur} - s.yst, s.yst);
  f.turnover = Percent(s.vol, s.floatShares);
  // Amplitude is the high-low range over the previous close, and 0 before the first trade.
  f.amplitude = s.last > 0 ? Percent(int64_t{s.high} - s.low, s.yst) : 0;
  // n counts the past days, excluding today's appended volume.
  const size_t n = f.vol.size() - 1;
  if (n >= 5) {
    double average = 0;
    // Averages the five days just before today.
    for (size_t i = n - 5; i < n; ++i) average += static_cast<double>(f.vol[i]);
    average /= 5;
    // Forcing at least one minute avoids dividing by zero at or before the open.
    const int minutes = std::max(1, TradingMinutesSoFar(m.now()));
    // With a quarter of kTradingMinutes gone and a 5-day average of 1,000,000, the expected volume
    // is 250,000, so 500,000 traded gives a ratio of 2.0.
    if (average > 0) f.volumeRatio = static_cast<double>(s.vol) / (average * minutes / kTradingMinutes);
  }
  return f;
}

// Each of the last n days (today included) moved in `dir` against the day before.
bool Run(const std::vector<int64_t>& series, int n, int dir) {
  // Needs n + 1 values for n day-to-day comparisons; a flat day fails the run, so for series 10,
  // 11, 12 and n 2, dir 1 holds but dir -1 fails.
  if (static_cast<size_t>(n) + 1 > series.size()) return false;
  for (size_t i = series.size() - static_cast<size_t>(n); i < series.size(); ++i)
    if ((series[i] - series[i - 1]) * dir <= 0) return false;
  return true;
}
// Widens closes to 64 bits so closes and volumes share Run.
std::vector<int64_t> Wide(const std::vector<int32_t>& v) { return std::vector<int64_t>(v.begin(), v.end()); }

// Today's value is the n-day extreme (dir 1 highest, -1 lowest) of the series.
bool AtExtreme(const std::vector<int32_t>& series, int n, int dir) {
  // The window of n values includes today and ties with today still count, so today equal to the
  // 20-day high passes.
  if (static_cast<size_t>(n) > series.size() || n <= 0) return false;
  const int32_t today = series.back();
  for (size_t i = series.size() - static_cast<size_t>(n); i < series.size(); ++i)
    if ((series[i] - today) * dir > 0) return false;
  return true;
}
// Today's value beyond every value of the n days before it.
bool NewExtreme(const std::vector<int32_t>& series, int n, int dir) {
  // The window is the n days before today, and today must be strictly beyond each of them.
  if (static_cast<size_t>(n) + 1 > series.size() || n <= 0) return false;
  const int32_t today = series.back();
  for (size_t i = series.size() - 1 - static_cast<size_t>(n); i + 1 < series.size(); ++i)
    if ((today - series[i]) * dir <= 0) return false;
  return true;
}

bool ChangeOver(const Facts& f, int n, int64_t atLeast) {
  auto then = f.CloseBack(n);
  // Needs a positive close n days back; with that close at 1000 and today at 1100, the change is
  // 1000, which is 10.00%.
  return then && *then > 0 && Percent(int64_t{f.cur} - *then, *then) >= atLeast;
}

// Sums absolute rises and falls over the last n day-to-day differences; rises of 6 and falls of 2
// give 75, and a flat series gives 50.
std::optional<double> Rsi(const Facts& f, int n) {
  if (static_cast<size_t>(n) + 1 > f.days()) return std::nullopt;
  double gain = 0, loss = 0;
  for (int i = 0; i < n; ++i) {
    const double d = *f.CloseBack(i) - *f.CloseBack(i + 1);
    (d > 0 ? gain : loss) += std::fabs(d);
  }
  if (gain + loss == 0) return 50.0;
  return 100 * gain / (gain + loss);
}

// Rank of a stock among all (0 = the largest) by a measure, as a fraction of the count.
struct Ranks {
  // Each value is a rank fraction, with 0 for the largest.
  std::vector<double> byChange, byVolume, byAmount;  // indexed like the facts
};

// Condition values carry different units: 20xx percentage conditions compare hundredths of a
// percent directly, 107x take whole percents, 111x are scaled by 100 into price units and 102x
// count ten-thousands of yuan. Ids not listed never match.
bool Meets(const Facts& f, const Ranks& ranks, size_t row, const Condition& c) {
  const SecurityState& s = *f.s;
  const int32_t v = c.value;
  const bool traded = s.last > 0;
  switch (c.id) {
    // Compares today's close with the close Period days back, and fails when the series is shorter
    // than that.
    case 2011: return f.CloseBack(Period(v, 5)) && f.cur > *f.CloseBack(Period(v, 5));
    case 2012: return f.change >= v;
    case 2021: { auto a = f.Average(Period(v, 5), 0); return a && f.cur > *a; }
    // Rising average: today's n-day average above the one ending yesterday.
    case 2022: { auto a = f.Average(Period(v, 5), 0), b = f.Average(Period(v, 5), 1); return a && b && *a > *b; }
    case 2031: { auto a = f.Average(Period(v, 5), 0); return a && f.cur < *a; }
    case 2032: { auto a = f.Average(Period(v, 5), 0), b = f.Average(Period(v, 5), 1); return a && b && *a < *b; }
    case 2041: return Run(Wide(f.close), Period(v, 3), 1);
    case 2042: return traded && Run(f.vol, Period(v, 3), 1);
    case 2043: return AtExtreme(f.close, Period(v, 20), 1);
    case 2044: return f.turnover >= v;
    case 2051: return Run(Wide(f.close), Period(v, 3), -1);
    case 2052: return traded && Run(f.vol, Period(v, 3), -1);
    case 2053: return AtExtreme(f.close, Period(v, 20), -1);
    case 2054: return f.amplitude >= v;
    case 2061: return traded && NewExtreme(f.high, Period(v, 20), 1);
    case 2066: return traded && NewExtreme(f.low, Period(v, 20), -1);
    // f.high[f.days() - 2] is the day before today, so this tests an opening gap above yesterday's
    // high.
    case 2071: return traded && f.days() >= 2 && s.open > f.high[f.days() - 2];
    case 2072: return traded && f.days() >= 2 && s.open < f.low[f.days() - 2];
    case 2073: {
      const bool up = traded && s.last >= s.up, down = traded && s.last <= s.dn;
      // Value 1 selects the upper limit only, 2 the lower limit only, and any other value either
      // of them.
      return v == 1 ? up : v == 2 ? down : up || down;
    }
    // The ratio is scaled by 100, so value 150 means a ratio of at least 1.5.
    case 2081: return f.volumeRatio * 100 >= v;
    case 2082: return f.volumeRatio * 100 <= v;
    case 2091: return traded && Percent(s.outVol, s.vol) >= v;
    case 2092: return traded && Percent(s.inVol, s.vol) >= v;
    case 2101:
    case 2102: {
      const int64_t bid = s.totals.bidVol, ask = s.totals.askVol;
      if (bid + ask == 0) return false;
      // The order imbalance is in hundredths of a percent between -10000 and 10000; with 2102 and
      // value 3000, asks must exceed bids by at least 30.00%.
      const int64_t ratio = (bid - ask) * 10000 / (bid + ask);
      return c.id == 2101 ? ratio >= v : ratio <= -int64_t{v};
    }
    case 2111: return int64_t{f.cur} >= int64_t{v} * 100;
    case 2112: return int64_t{f.cur} <= int64_t{v} * 100;
    case 2113: return int64_t{s.vol} >= v;
    case 2121: return traded && s.open > 0 && Percent(int64_t{s.last} - s.open, s.open) >= v;
    case 2122: return traded && s.open > 0 && Percent(int64_t{s.open} - s.last, s.open) >= v;
    case 2131: return traded && Percent(int64_t{s.high} - s.last, s.high) >= v;
    case 2132: return traded && Percent(int64_t{s.last} - s.low, s.low) >= v;
    case 2141: return ChangeOver(f, 5, v);
    case 2142: return ChangeOver(f, 20, v);
    case 2151: {
      // Ten differences need eleven closes; the loop counts strict rises only.
      if (f.days() < 11) return false;
      int rises = 0;
      for (int i = 0; i < 10; ++i) rises += *f.CloseBack(i) > *f.CloseBack(i + 1);
      return rises >= v;
    }
    case 2161: { auto r = Rsi(f, kRsiPeriod); return r && *r >= v; }
    case 1011: return int64_t{s.floatShares} <= int64_t{v} * 100;  // lots of 100 shares
    case 1012: return int64_t{s.floatShares} >= int64_t{v} * 100;
    case 1021: return s.amountYuan >= int64_t{v} * 10000;
    case 1022: return s.amountYuan <= int64_t{v} * 10000;
    case 1051:
      return (v == 1 && s.security->board == Board::kMain) || (v == 2 && s.security->board == Board::kChiNext) ||
             (v == 3 && s.security->board == Board::kStar);
    case 1061: {
      const auto& list = Industries();
      // The value is a 1-based index into Industries().
      return v >= 1 && static_cast<size_t>(v) <= list.size() && s.security->industry == list[static_cast<size_t>(v - 1)];
    }
    case 1071: return f.turnover >= int64_t{v} * 100;
    case 1072: return f.change >= int64_t{v} * 100;
    case 1073: return f.amplitude >= int64_t{v} * 100;
    // Value v keeps the top v percent: among 100 stocks, v 10 keeps ranks 0.00 through 0.09.
    case 1081: return ranks.byChange[row] * 100 < v;
    case 1082: return traded && ranks.byVolume[row] * 100 < v;
    case 1083: return traded && ranks.byAmount[row] * 100 < v;
    default: return false;
  }
}

// Fraction of the stocks ranked before each one by `key` (largest first).
template <class Key>
std::vector<double> RankOf(const std::vector<Facts>& facts, Key key) {
  // Sorts positions largest first, with ties keeping gathering order; position i of count gets i /
  // count, so 4 stocks rank 0, 0.25, 0.5 and 0.75.
  std::vector<size_t> order(facts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(facts[a]) > key(facts[b]); });
  std::vector<double> rank(facts.size());
  for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<double>(i) / static_cast<double>(order.size());
  return rank;
}

}  // namespace

// Lookups and the date check happen under the lock, but the series is built outside it, so two
// callers may build one security at once. emplace keeps the entry already stored and the later
// caller returns its own copy. A series built across a date change is returned but not cached.
std::shared_ptr<const DayHistoryCache::Days> DayHistoryCache::Get(const Market& m, const SecurityState& s) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!(date_ == m.date())) {
      days_.clear();
      date_ = m.date();
    }
    auto it = days_.find(s.no);
    if (it != days_.end()) return it->second;
  }
  Date oldest = m.date();
  // Walks back kMaxPeriod + 2 trading days to find where the series starts.
  for (int i = 0; i < kMaxPeriod + 2; ++i) oldest = PreviousTradingDay(oldest);
  auto days = std::make_shared<Days>();
  for (const HistoryBar& b : DayBars(m, s, oldest)) {
    days->close.push_back(b.close);
    days->high.push_back(b.high);
    days->low.push_back(b.low);
    days->vol.push_back(b.vol);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (date_ == m.date()) days_.emplace(s.no, days);
  return days;
}

void EncodeScreening(const Market& m, DayHistoryCache& history, uint16_t group, bool reverse,
                     const Condition conditions[5], Bytes& out) {
  // Takes the thousands digit, so group 2005 gives area 2.
  const int area = (group / 1000) % 10;  // 1 all, 2 Shanghai, 3 Shenzhen
  bool any = false;
  bool needsHistory = false;
  for (int i = 0; i < 5; ++i) {
    if (conditions[i].id == 0) continue;
    any = true;
    needsHistory |= conditions[i].id / 1000 == 2 && conditions[i].id != 2012;  // 20xx read the day series
  }
  if (!any) return;  // nothing asked: nothing meets it

  std::vector<Facts> facts;
  for (const auto& s : m.securities()) {
    // A non-positive previous close is skipped because the percentages divide by it.
    if (s.isIndex() || s.yst <= 0) continue;
    if (area == 2 && s.security->exchange != Exchange::kShanghai) continue;
    if (area == 3 && s.security->exchange != Exchange::kShenzhen) continue;
    // The shared pointer keeps the cached series alive while Gather copies it.
    const auto days = needsHistory ? history.Get(m, s) : nullptr;
    facts.push_back(Gather(m, s, days.get()));
  }
  // Ranks are taken over the whole market, whatever the area.
  Ranks ranks;
  ranks.byChange = RankOf(facts, [](const Facts& f) { return f.change; });
  ranks.byVolume = RankOf(facts, [](const Facts& f) { return int64_t{f.s->vol}; });
  ranks.byAmount = RankOf(facts, [](const Facts& f) { return f.s->amountYuan; });

  std::vector<const Facts*> hits;
  for (size_t row = 0; row < facts.size(); ++row) {
    bool meets = true;
    // Conditions combine with AND, empty slots are skipped, and checking stops at the first
    // failure.
    for (int i = 0; i < 5 && meets; ++i)
      if (conditions[i].id != 0) meets = Meets(facts[row], ranks, row, conditions[i]);
    // With reverse set, the stocks that fail are kept instead.
    if (meets != reverse) hits.push_back(&facts[row]);
  }
  // A stable sort keeps gathering order among equal changes.
  std::stable_sort(hits.begin(), hits.end(), [](const Facts* a, const Facts* b) { return a->change > b->change; });
  if (hits.size() > kMaxScreeningResults) hits.resize(kMaxScreeningResults);
  // Each code fills a zeroed 16-byte slot.
  for (const Facts* f : hits) rivez::StoreText(Grow(out, 16), 16, f->s->security->code.c_str());
}

}  // namespace rivezd
