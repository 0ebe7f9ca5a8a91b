// Arbitrary bytes as a history file: opened as every table kind and period, every field read,
// every indicator computed, today's bar combined. The first 14 bytes choose the parameters.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "history_core/indicators.h"
#include "history_core/tables.h"

using namespace history_core;

namespace {

// A realtime source that hands back the trading hours and today's bar set from the fuzz input, and
// always reports success.
class Source : public IRealtimeSource {
 public:
  int open = 0, close = 0;
  RealtimeDay today;
  bool TradingHours(std::string_view, int& o, int& c) const override {
    o = open;
    c = close;
    return true;
  }
  bool Today(std::string_view, RealtimeDay& out) const override {
    out = today;
    return true;
  }
};

volatile int64_t sink;

// Runs every indicator on one series into shared scratch arrays, which later calls overwrite. Only
// a and b are summed into sink, which keeps the calls from being dropped.
void AllIndicators(const BarSeries& s, int n, int m, int kind, int w) {
  std::vector<int32_t> a(s.count), b(s.count), c(s.count), d(s.count), e(s.count);
  MA(s, kind, n, w, a.data());
  VolMA(s, n, a.data());
  AmtMA(s, m, a.data());
  KD(s, n, a.data(), b.data(), c.data(), d.data(), e.data());
  RSI(s, n, a.data());
  AveRSI(s, n, a.data());
  WMSR(s, n, a.data());
  AR(s, n, a.data());
  BR(s, n, a.data());
  BIAS(s, n, a.data());
  // MACD's third period is raised to at least 1; the other indicators get n and m unchanged,
  // negatives included.
  MACD(s, n, m, w < 1 ? 1 : w, a.data(), b.data(), c.data(), d.data());
  OBV(s, n, a.data(), b.data());
  PSY(s, n, a.data());
  MTM(s, n, m, a.data(), b.data());
  ROC(s, n, m, a.data(), b.data());
  DMI(s, n, a.data(), b.data(), c.data());
  SAR(s, 0, a.data());
  SAR(s, 1, b.data());
  int64_t sum = 0;
  for (size_t i = 0; i < s.count; ++i) sum += int64_t{a[i]} + b[i] + s.Typical(i);
  sink = sum;
}

void ReadDates(const CHisTable& t) {
  int64_t sum = 0;
  for (size_t i = 0; i < t.Count(); ++i)
    sum += int64_t{t.YearAt(i)} + t.MonthAt(i) + t.DayAt(i) + t.HourAt(i) + t.MinuteAt(i);
  sink = sum;
}

void ReadBars(const std::vector<Bar>& bars) {
  int64_t sum = 0;
  for (const Bar& b : bars)
    sum += int64_t{b.open} + b.high + b.low + b.close + b.vol + b.rec + b.amt + b.ropen + b.rhigh + b.rlow + b.rclose +
           b.ref + b.symbol + b.divRight + b.extra[0] + b.extra[3];
  sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first 14 bytes are the parameters; shorter input has no image to load.
  if (size < 14) return 0;
  // Periods of either sign and up to 2^15, so long periods and their wide arithmetic are reached.
  const int n = static_cast<int16_t>(data[0] | (data[1] << 8));
  const int m = static_cast<int16_t>(data[2] | (data[3] << 8));
  // kind 0 to 11; w -128 to 127.
  const int kind = data[4] % 12;
  const int w = static_cast<int8_t>(data[5]);
  const int minutes = data[6];  // minute period 0 .. 255
  Source rt;
  // open 0 to 1530, and close lies 0 to 765 after it, so close is never before open.
  rt.open = data[7] * 6;
  rt.close = rt.open + data[8] * 3;
  rt.today.year = static_cast<uint16_t>(2000 + data[9]);
  // Months 0 to 13 and days 0 to 32 include invalid dates on purpose.
  rt.today.month = data[10] % 14;
  rt.today.day = data[11] % 33;
  // The last price ranges over -128 to 127, so zero and negative prices are reached.
  rt.today.last = data[12] - 128;
  rt.today.high = data[13] * 1000;
  std::span<const uint8_t> image(data + 14, size - 14);

  // Periods 0 to 4 go one past each end of the 1 to 3 range named for the public day, margin and
  // foreign tables.
  for (int period = 0; period <= 4; ++period) {
    CDayTable day;
    // Odd periods recompute the adjustment; even ones keep the stored values.
    day.LoadImage(image, "FUZZ", period, (period & 1) ? CDayTable::Adjust::Recompute : CDayTable::Adjust::AsStored);
    day.CombineRealtime(rt);
    // The second combine runs on a table that already holds today's bar.
    day.CombineRealtime(rt);
    ReadDates(day);
    ReadBars(day.Bars());
    AllIndicators(day.Series(false), n, m, kind, w);
    AllIndicators(day.Series(true), n, m, kind, w);
    // Revert gets the source so it can combine today's bar again.
    day.Revert(&rt);

    CMarginTable margin;
    margin.LoadImage(image, "FUZZ", period);
    ReadDates(margin);
    for (size_t i = 0; i < margin.Count(); ++i)
      for (int f = 0; f < kMarginFieldCount; ++f) sink = margin.ValueAt(i, static_cast<MarginField>(f));

    CForeignTable foreign;
    foreign.LoadImage(image, "FUZZ", period);
    ReadDates(foreign);
    for (size_t i = 0; i < foreign.Count(); ++i)
      for (int f = 0; f < kForeignFieldCount; ++f) sink = foreign.ValueAt(i, static_cast<ForeignField>(f));
  }

  // The second minute period comes from data[6] and may be 0 or above 135.
  for (int period : {1, minutes}) {
    CMinTable min;
    min.LoadImage(image, "FUZZ", period, &rt);
    ReadDates(min);
    ReadBars(min.Bars());
    AllIndicators(min.Series(), n, m, kind, w);
  }
  return 0;
}
