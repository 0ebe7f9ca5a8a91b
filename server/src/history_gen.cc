/*
 * Builds a synthetic price history for a security and packs it into reply records. Generate walks
 * back from the market date using random streams seeded from the security's seed and the date. It
 * produces day bars newest first with at most one dividend or rights event a year, and for the
 * newest kMinuteDays days a minute path whose totals replace the day's high, low and volume.
 * DayBars adjusts backward and reverses to oldest first, and MinuteBars flattens the minute paths
 * oldest day first. Margin and foreign series come from their own seeded walks, and EncodeHistory
 * and EncodeCloseQuotes write count-prefixed byte records.
 */
#include "rivezd/history_gen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rivez/coding.h"

namespace rivezd {
namespace {

// Salts XORed into the security's seed so that each series draws from a separate stream.
constexpr uint64_t kDaySalt = 0x6461797362617273ull;    // "daysbars"
constexpr uint64_t kMinuteSalt = 0x6D696E75746573ull;   // "minutes"
constexpr uint64_t kEventSalt = 0x6576656E7473ull;      // "events"
constexpr uint64_t kFactSalt = 0x6661637473ull;         // "facts"

// Per-security sizes that drive the day and minute walks.
struct Scale {
  double daily;   // daily volatility
  double vol;     // typical day volume (lots)
  double perRec;  // lots per trade report
  double limit;   // daily limit (fraction), 0 for none
};

// For a stock, daily volatility is sigma times the square root of activity * kTradingMinutes * 60.
// An index uses a fixed 0.011 and a volume summed over its constituents, capped at 2e9. Its lots
// per report is the constituent average with a floor of 1, or 1 when there are no constituents,
// and it has no limit.
Scale ScaleOf(const Market& m, const SecurityState& s) {
  Scale c;
  if (!s.isIndex()) {
    c.daily = s.sigma * std::sqrt(s.activity * kTradingMinutes * 60);
    c.vol = s.ystVol;
    c.perRec = std::max(1.0, s.lotScale);
    c.limit = s.limitPct / 100.0;
    return c;
  }
  double vol = 0, perRec = 0;
  for (uint32_t row : s.constituents) vol += m.securities()[row].ystVol, perRec += m.securities()[row].lotScale;
  c.daily = 0.011;
  c.vol = std::min(vol, 2.0e9);
  c.perRec = s.constituents.empty() ? 1.0 : std::max(1.0, perRec / s.constituents.size());
  c.limit = 0;
  return c;
}

// Rounds to the nearest integer but never below 1, so a generated price cannot reach zero or go
// negative; e.g. 0.4 gives 1.
int32_t Cents(double v) { return std::max<int32_t>(1, static_cast<int32_t>(std::llround(v))); }

// Trading days before `date`, newest first, back to `oldest`.
std::vector<Date> DaysBefore(const Date& date, const Date& oldest) {
  std::vector<Date> days;
  for (Date d = PreviousTradingDay(date); !(DaysFromCivil(d) < DaysFromCivil(oldest)); d = PreviousTradingDay(d))
    days.push_back(d);
  return days;
}

// Takes the first of the month `years` back and adds day - 1, so Feb 29 of a leap year lands on
// Mar 1 of a common year.
Date YearsBefore(const Date& d, int years) { return CivilFromDays(DaysFromCivil(Date{d.year - years, d.month, 1}) + d.day - 1); }

// The minute path of one day: open to close, within the day's band.
std::vector<HistoryBar> MinutePath(const SecurityState& s, const HistoryBar& day, const Scale& c) {
  Rng rng(Mix(s.seed ^ kMinuteSalt, Yyyymmdd(day.date)));
  const int n = kTradingMinutes;
  const double lo = c.limit > 0 ? day.prevClose * (1 - c.limit) : 1;
  const double hi = c.limit > 0 ? day.prevClose * (1 + c.limit) : 1e9;
  std::vector<double> w(n + 1, 0.0);
  const double step = c.daily / std::sqrt(double(n)) * day.open;
  for (int k = 1; k <= n; ++k) w[k] = w[k - 1] + step * rng.Normal();
  std::vector<double> x(n + 1);
  for (int k = 0; k <= n; ++k) {
    const double f = double(k) / n;
    x[k] = std::clamp(day.open + (day.close - day.open) * f + (w[k] - f * w[n]), lo, hi);
  }
  x[0] = day.open;
  x[n] = day.close;
  std::vector<double> weight(n);
  double total = 0;
  for (int k = 0; k < n; ++k) {
    // Volume weights form a U shape, heavier near the open and the close, with log-normal noise;
    // at k = 0 the base is 1 + 1.5 * (1 + e^(-(n-1)/20)), about 2.5.
    weight[k] = (1 + 1.5 * (std::exp(-k / 20.0) + std::exp(-(n - 1 - k) / 20.0))) * std::exp(0.3 * rng.Normal());
    total += weight[k];
  }
  std::vector<HistoryBar> bars(n);
  for (int k = 0; k < n; ++k) {
    HistoryBar& b = bars[k];
    b.date = day.date;
    // The first 120 minutes count from kOpenMinute and the rest from 13:00.
    const int minute = k < 120 ? kOpenMinute + k : 13 * 60 + (k - 120);
    b.hour = static_cast<uint8_t>(minute / 60);
    b.minute = static_cast<uint8_t>(minute % 60);
    b.open = Cents(x[k]);
    b.close = Cents(x[k + 1]);
    const double spread = std::abs(rng.Normal()) * step * 0.5;
    // The spread widens high and low within the band. The next two lines force them to include
    // open and close, which clamping or rounding could otherwise cut.
    b.high = Cents(std::min(hi, std::max(b.open, b.close) + spread));
    b.low = Cents(std::max(lo, std::min(b.open, b.close) - spread));
    b.high = std::max({b.high, b.open, b.close});
    b.low = std::min({b.low, b.open, b.close});
    // Each minute gets its weight's share of the day volume; per-minute rounding lets the sum
    // drift slightly from day.vol.
    b.vol = static_cast<int32_t>(std::llround(day.vol * weight[k] / total));
    b.rec = static_cast<int32_t>(std::llround(b.vol / c.perRec));
    // Amount is volume times the mid price over 1000, computed in 64 bits before narrowing.
    b.amt = static_cast<int32_t>((int64_t{b.vol} * (b.open + b.close) / 2) / 1000);
    b.ropen = b.open, b.rhigh = b.high, b.rlow = b.low, b.rclose = b.close;
    // A minute's previous close is the prior minute's close; the first minute uses the day's.
    b.prevClose = k == 0 ? day.prevClose : Cents(x[k]);
  }
  return bars;
}

// The day series newest first (before adjustment), with the minute paths of the newest days.
struct Series {
  std::vector<HistoryBar> days;                   // newest first
  std::vector<std::vector<HistoryBar>> minutes;   // of days[0..kMinuteDays)
};

// The oldest date is clamped to kHistoryYears back. Each bar's close is the newer bar's prevClose,
// starting from s.yst. Every day makes the same five rng calls in the same order, so a shorter
// request reproduces the newest bars of a longer one on the same market date.
Series Generate(const Market& m, const SecurityState& s, Date oldest, bool wantMinutes) {
  Series out;
  const Date first = YearsBefore(m.date(), kHistoryYears);
  if (DaysFromCivil(oldest) < DaysFromCivil(first)) oldest = first;
  const std::vector<Date> dates = DaysBefore(m.date(), oldest);
  const Scale c = ScaleOf(m, s);
  Rng rng(Mix(s.seed ^ kDaySalt, Yyyymmdd(m.date())));
  int32_t close = s.yst;
  int eventYear = 0;
  for (size_t i = 0; i < dates.size(); ++i) {
    const Date& d = dates[i];
    HistoryBar b;
    b.date = d;
    b.close = close;
    // Walking back in time, a faint pull keeps the price level within sight of today's.
    double r = c.daily * rng.Normal() + 0.003 * std::log(double(close) / s.yst);
    // Held to 95% of the limit so the day's move stays inside the band.
    if (c.limit > 0) r = std::clamp(r, -c.limit * 0.95, c.limit * 0.95);
    const double base = close / std::exp(r);  // the day's reference: yesterday's close, or the ex-right price
    // One event a year at most, in summer (dividends) or spring (rights), decided per year.
    double factor = 1;
    if (!s.isIndex() && d.year != eventYear) {
      const uint64_t h = Mix(s.seed ^ kEventSalt, static_cast<uint64_t>(d.year));
      // h % 10 of 0..5 picks June or July, 6 picks March, and 7..9 means no event; exDay is 1..28.
      const int exMonth = h % 10 < 6 ? 6 + int(h >> 8) % 2 : h % 10 < 7 ? 3 : 0;
      const int exDay = 1 + int(h >> 16) % 28;
      if (exMonth && (d.month > exMonth || (d.month == exMonth && d.day >= exDay))) {
        // The event falls on the first trading day of the year on or after the ex-date: the
        // trading day before this one is before the ex-date (or in the year before).
        const Date next = PreviousTradingDay(d);
        const bool nextBefore = next.year != d.year || next.month < exMonth || (next.month == exMonth && next.day < exDay);
        // Recording the year stops any later (older) day of the same year from taking a second
        // event.
        if (nextBefore) {
          eventYear = d.year;
          if (exMonth == 3) {
            b.divRight = 2;  // rights issue: q new shares per share at 70% of the close
            const double q = 0.1 + 0.2 * UnitFromHash(h >> 3);
            // E.g. q = 0.2 gives (1 + 0.14) / 1.2 = 0.95.
            factor = (1 + q * 0.7) / (1 + q);
          } else {
            b.divRight = 1;  // cash dividend of 1-4%
            factor = 1 - (0.01 + 0.03 * UnitFromHash(h >> 5));
          }
        }
      }
    }
    // The pre-event close is the reference divided by the factor; with no event the factor is 1
    // and prevClose equals base.
    b.prevClose = Cents(base / factor);
    // If rounding leaves prevClose no higher than the reference, the event is dropped and the day
    // becomes a plain one.
    if (b.divRight && Cents(base) >= b.prevClose) b.divRight = 0, factor = 1, b.prevClose = Cents(base);
    if (b.divRight) b.ref = Cents(base);
    const double gap = 0.3 * c.daily * rng.Normal();
    double open = base * std::exp(gap);
    if (c.limit > 0) open = std::clamp(open, base * (1 - c.limit), base * (1 + c.limit));
    b.open = Cents(open);
    const double up = std::abs(rng.Normal()) * c.daily * 0.5, down = std::abs(rng.Normal()) * c.daily * 0.5;
    double high = std::max(b.open, b.close) * (1 + up), low = std::min(b.open, b.close) * (1 - down);
    if (c.limit > 0) high = std::min(high, base * (1 + c.limit)), low = std::max(low, base * (1 - c.limit));
    b.high = std::max({Cents(high), b.open, b.close});
    b.low = std::min({Cents(low), b.open, b.close});
    // Volume is log-normal around the scale's volume, capped at 2e9 to fit 32 bits.
    b.vol = static_cast<int32_t>(std::min(2.0e9, c.vol * std::exp(0.4 * rng.Normal())));
    b.rec = static_cast<int32_t>(b.vol / c.perRec);
    b.amt = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{b.vol} * (b.open + b.close) / 2 / 1000));
    // For the newest kMinuteDays days, the high, low, volume, report count and amount are
    // recomputed from the minute path; open and close stay as they are.
    if (i < static_cast<size_t>(kMinuteDays)) {
      std::vector<HistoryBar> path = MinutePath(s, b, c);
      // The day is what its minutes add up to.
      int64_t vol = 0, rec = 0, amt = 0;
      b.high = b.low = b.open;
      for (const auto& mb : path) {
        b.high = std::max(b.high, mb.high);
        b.low = std::min(b.low, mb.low);
        vol += mb.vol, rec += mb.rec, amt += mb.amt;
      }
      b.vol = static_cast<int32_t>(vol);
      b.rec = static_cast<int32_t>(rec);
      b.amt = static_cast<int32_t>(std::min<int64_t>(amt, INT32_MAX));
      // Minute paths are kept only on request, in the same newest-first order as days.
      if (wantMinutes) out.minutes.push_back(std::move(path));
    }
    out.days.push_back(b);
    // The next, older, day closes where this one opened from.
    close = b.prevClose;
  }
  return out;
}

// Backward adjustment, newest to oldest, as the client's day table does it.
void Adjust(std::vector<HistoryBar>& newestFirst) {
  double factor = 1;
  for (size_t i = 0; i < newestFirst.size(); ++i) {
    HistoryBar& b = newestFirst[i];
    auto adj = [factor](int32_t p) { return static_cast<int32_t>(p * factor + 0.5); };
    b.ropen = adj(b.open), b.rhigh = adj(b.high), b.rlow = adj(b.low), b.rclose = adj(b.close);
    if ((b.divRight == 1 || b.divRight == 2) && i + 1 < newestFirst.size())
      factor *= double(b.ref) / newestFirst[i + 1].close;
  }
}

// A zero year on either bound leaves that side open.
bool InRange(const Date& d, const Date& from, const Date& to) {
  const int64_t x = DaysFromCivil(d);
  if (from.year != 0 && x < DaysFromCivil(from)) return false;
  if (to.year != 0 && x > DaysFromCivil(to)) return false;
  return true;
}

// Appends n zeroed bytes and returns a pointer to them; a later resize of out can invalidate it.
uint8_t* Grow(Bytes& out, size_t n) {
  const size_t at = out.size();
  out.resize(at + n, 0);
  return out.data() + at;
}

// A 64-byte record has ten fields, the last three zero; 72 bytes adds the adjusted prices and ref
// (24 + 12 * 4). 88 bytes adds prevClose and three zeros (24 + 16 * 4).
void PutBar(Bytes& out, const SecurityState& s, const HistoryBar& b, size_t size) {
  uint8_t* r = Grow(out, size);
  rivez::StoreText(r, 15, s.security->code.c_str());
  r[16] = 0;  // symbol
  r[17] = b.divRight;
  rivez::Store16(r + 18, static_cast<uint16_t>(b.date.year));
  r[20] = static_cast<uint8_t>(b.date.month);
  r[21] = static_cast<uint8_t>(b.date.day);
  r[22] = b.hour;
  r[23] = b.minute;
  std::vector<int32_t> v;
  if (size == 64)
    v = {b.open, b.high, b.low, b.close, b.vol, b.rec, b.amt, 0, 0, 0};
  else
    v = {b.open, b.high, b.low, b.close, b.vol, b.rec, b.amt, b.ropen, b.rhigh, b.rlow, b.rclose, b.ref};
  if (size == 88) v.insert(v.end(), {b.prevClose, 0, 0, 0});
  for (size_t i = 0; i < v.size(); ++i) rivez::Store32(r + 24 + 4 * i, static_cast<uint32_t>(v[i]));
}

}  // namespace

std::vector<HistoryBar> DayBars(const Market& m, const SecurityState& s, Date oldest) {
  // A zero-year oldest falls back to the full kHistoryYears span.
  Series series = Generate(m, s, oldest.year ? oldest : YearsBefore(m.date(), kHistoryYears), false);
  Adjust(series.days);
  // Reversed to oldest first only after Adjust, which needs newest first.
  std::reverse(series.days.begin(), series.days.end());
  return series.days;
}

std::vector<HistoryBar> MinuteBars(const Market& m, const SecurityState& s) {
  // Only the newest days are needed: generate back to the 30th trading day.
  Date oldest = m.date();
  for (int i = 0; i < kMinuteDays; ++i) oldest = PreviousTradingDay(oldest);
  Series series = Generate(m, s, oldest, true);
  std::vector<HistoryBar> out;
  // Reverse iteration puts the oldest day first; each day's minutes are already in time order.
  for (auto it = series.minutes.rbegin(); it != series.minutes.rend(); ++it) out.insert(out.end(), it->begin(), it->end());
  return out;
}

std::vector<MarginDay> MarginHistory(const Market& m, const SecurityState& s) {
  std::vector<MarginDay> out;
  if (s.isIndex()) return out;
  Date oldest = m.date();
  for (int i = 0; i < kFactDays; ++i) oldest = PreviousTradingDay(oldest);
  const std::vector<Date> dates = DaysBefore(m.date(), oldest);
  // Seeded without the date, so the sequence of values is the same on every market date while the
  // dates they land on move.
  Rng rng(Mix(s.seed ^ kFactSalt, 4));
  double balance = s.floatShares * (s.yst / 1000.0) * (0.02 + 0.05 * rng.Uniform());  // thousands
  double lent = s.floatShares * (0.0005 + 0.002 * rng.Uniform());                      // lots
  // Runs oldest to newest so that the balances evolve forward in time.
  for (auto it = dates.rbegin(); it != dates.rend(); ++it) {
    MarginDay d;
    d.date = *it;
    const double buy = balance * (0.04 + 0.06 * rng.Uniform());
    const double repay = buy * (0.8 + 0.4 * rng.Uniform());
    balance = std::max(0.0, balance + buy - repay);
    const double sell = lent * (0.05 + 0.1 * rng.Uniform());
    const double back = sell * (0.8 + 0.4 * rng.Uniform());
    lent = std::max(0.0, lent + sell - back);
    // Twelve fields derived from the day's flows and balances, each truncated to 32 bits.
    const int32_t v[12] = {int32_t(buy), int32_t(repay), int32_t(repay * 0.02), int32_t(balance), int32_t(balance * 1.3),
                           int32_t(sell), int32_t(back), int32_t(back * 0.01), int32_t(lent), int32_t(balance * 0.6),
                           int32_t(lent * 0.4), int32_t(buy - repay)};
    std::memcpy(d.v, v, sizeof v);
    out.push_back(d);
  }
  return out;
}

std::vector<ForeignDay> ForeignHistory(const Market& m, const SecurityState& s) {
  std::vector<ForeignDay> out;
  if (s.isIndex()) return out;
  Date oldest = m.date();
  for (int i = 0; i < kFactDays; ++i) oldest = PreviousTradingDay(oldest);
  const std::vector<Date> dates = DaysBefore(m.date(), oldest);
  Rng rng(Mix(s.seed ^ kFactSalt, 8));
  double hold = 0.01 + 0.15 * rng.Uniform();  // share of the float held by foreign investors
  for (auto it = dates.rbegin(); it != dates.rend(); ++it) {
    // Clamped at 0.28 so the room against 0.30 in the next fields stays positive.
    hold = std::clamp(hold * std::exp(0.01 * rng.Normal()), 0.0, 0.28);
    ForeignDay d;
    d.date = *it;
    d.v[0] = static_cast<int32_t>((0.30 - hold) * 10000);          // remaining room, hundredths of a percent
    d.v[1] = static_cast<int32_t>(hold * 10000);                   // foreign holding rate
    d.v[2] = static_cast<int32_t>(s.floatShares * (0.30 - hold));  // room in lots
    d.v[3] = static_cast<int32_t>(s.floatShares * hold * 0.2);     // held through QFII
    d.v[4] = static_cast<int32_t>(s.floatShares * hold);           // held in total
    out.push_back(d);
  }
  return out;
}

// Writes a 32-bit count, then records. Kinds 16, 64 and 256 give day bars of 64, 72 or 88 bytes;
// 32 and 128 give minute bars of 64 or 72. Kind 4 gives 68-byte margin records and kind 8 gives
// 40-byte foreign records; any other kind empties out and returns false.
bool EncodeHistory(const Market& m, const SecurityState& s, uint16_t kind, Date from, Date to, Bytes& out) {
  out.assign(4, 0);
  uint32_t count = 0;
  switch (kind) {
    case 16: case 64: case 256: {
      const size_t size = kind == 16 ? 64 : kind == 64 ? 72 : 88;
      // from doubles as the oldest date, so generation stops at the requested start.
      for (const auto& b : DayBars(m, s, from))
        if (InRange(b.date, from, to)) PutBar(out, s, b, size), ++count;
      break;
    }
    case 32: case 128: {
      const size_t size = kind == 32 ? 64 : 72;
      // Minute bars exist only for the newest kMinuteDays days, whatever the range asks for.
      for (const auto& b : MinuteBars(m, s))
        if (InRange(b.date, from, to)) PutBar(out, s, b, size), ++count;
      break;
    }
    case 4:
      for (const auto& d : MarginHistory(m, s)) {
        if (!InRange(d.date, from, to)) continue;
        // Code, then the date at bytes 16..19, then twelve fields from byte 20: 20 + 48 = 68.
        uint8_t* r = Grow(out, 68);
        rivez::StoreText(r, 15, s.security->code.c_str());
        rivez::Store16(r + 16, static_cast<uint16_t>(d.date.year));
        r[18] = static_cast<uint8_t>(d.date.month);
        r[19] = static_cast<uint8_t>(d.date.day);
        for (int i = 0; i < 12; ++i) rivez::Store32(r + 20 + 4 * i, static_cast<uint32_t>(d.v[i]));
        ++count;
      }
      break;
    case 8:
      for (const auto& d : ForeignHistory(m, s)) {
        if (!InRange(d.date, from, to)) continue;
        // Same header as the margin record with five fields: 20 + 20 = 40.
        uint8_t* r = Grow(out, 40);
        rivez::StoreText(r, 15, s.security->code.c_str());
        rivez::Store16(r + 16, static_cast<uint16_t>(d.date.year));
        r[18] = static_cast<uint8_t>(d.date.month);
        r[19] = static_cast<uint8_t>(d.date.day);
        for (int i = 0; i < 5; ++i) rivez::Store32(r + 20 + 4 * i, static_cast<uint32_t>(d.v[i]));
        ++count;
      }
      break;
    default:
      out.clear();
      return false;
  }
  rivez::Store32(out.data(), count);
  return true;
}

// Today's quotes come from live state and past trading dates from generated bars. Future or
// non-trading dates add nothing, leaving a count of 0.
void EncodeCloseQuotes(const Market& m, Date date, const SecurityState* only, Bytes& out) {
  out.assign(4, 0);
  uint32_t count = 0;
  const bool today = date == m.date();
  const bool past = DaysFromCivil(date) < DaysFromCivil(m.date());
  for (const auto& s : m.securities()) {
    if (only && &s != only) continue;
    // Index securities are left out of the market-wide listing but returned when asked for by
    // code.
    if (s.isIndex() && !only) continue;
    // Open, high, low, close, change, volume, limit-up and limit-down; the prices and the change
    // in thousandths (the market keeps hundredths), the change as a signed 32-bit value.
    int32_t open, high, low, close, prev;
    uint32_t vol;
    if (today) {
      // A security with no trade today is left out.
      if (s.last == 0) continue;
      open = s.open, high = s.high, low = s.low, close = s.last, prev = s.yst, vol = s.vol;
    } else if (past && IsTradingDay(date)) {
      // With oldest set to date, the reversed bars start at date when it is a trading day within
      // the history span; otherwise the front differs and the security is skipped.
      const auto bars = DayBars(m, s, date);
      if (bars.empty() || !(bars.front().date == date)) continue;
      const HistoryBar& b = bars.front();
      open = b.open, high = b.high, low = b.low, close = b.close, prev = b.prevClose, vol = uint32_t(b.vol);
    } else {
      continue;
    }
    // Converts hundredths to thousandths (×10), then goes through signed 32 bits so a negative
    // change keeps its two's-complement form.
    const auto milli = [](int64_t hundredths) { return static_cast<uint32_t>(static_cast<int32_t>(hundredths * 10)); };
    // Rounds half up; e.g. prev 1000 with limitPct 10 gives up 1100 and down 900, and down never
    // falls below 1.
    const int64_t up = (int64_t{prev} * (100 + s.limitPct) + 50) / 100;
    const int64_t down = std::max<int64_t>(1, (int64_t{prev} * (100 - s.limitPct) + 50) / 100);
    const uint32_t v[8] = {milli(open), milli(high), milli(low), milli(close), milli(int64_t{close} - prev),
                           vol,         milli(up),   milli(down)};
    uint8_t* r = Grow(out, 68);
    // Code in 16 bytes, name in 15 at byte 16, the date at 32..35, then eight fields from byte 36:
    // 36 + 32 = 68.
    rivez::StoreText(r, 16, s.security->code.c_str());
    rivez::StoreText(r + 16, 15, s.security->name.c_str());
    rivez::Store16(r + 32, static_cast<uint16_t>(date.year));
    r[34] = static_cast<uint8_t>(date.month);
    r[35] = static_cast<uint8_t>(date.day);
    for (int i = 0; i < 8; ++i) rivez::Store32(r + 36 + 4 * i, v[i]);
    ++count;
  }
  rivez::Store32(out.data(), count);
}

}  // namespace rivezd
