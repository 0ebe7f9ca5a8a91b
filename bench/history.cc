// History tables and indicators over 10,000 day bars.
//   BM_OpenDayWeek: open a day file with dividend adjustment and week grouping (file read, decode,
//                   adjust, group), reported as bars per second.
//   BM_AllIndicators: every indicator once over the day table, through the exported functions;
//   BM_Indicator/<i>: each one alone.
#include "history/history.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "rivez/coding.h"

namespace {

constexpr int kBars = 10000;

void PutBE32(std::string& s, size_t at, uint32_t v) { rivez::Store32(reinterpret_cast<uint8_t*>(&s[at]), v); }

// A server block of kBars weekday bars from 1985 on: a random walk with a dividend every 250 bars.
std::string Block() {
  // The block is a 4-byte count followed by kBars 72-byte records, so it ends up 4 + 72 × 10,000 =
  // 720,004 bytes long.
  std::string block(4, '\0');
  PutBE32(block, 0, kBars);
  std::mt19937 rng(7);
  int32_t close = 1000;
  // Weekdays run from Sunday = 1 to Saturday = 7, and nextDay keeps the weekday in step with the
  // calendar date.
  int y = 1985, m = 1, d = 1, weekday = 2;  // 1985-01-01 was a Tuesday (Sunday = 1)
  auto nextDay = [&] {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February's length comes from the four-year rule alone.
    int len = days[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0);
    // The day rolls over into the month and then the month into the year, so 31 December becomes 1
    // January of the next year.
    if (++d > len) d = 1, ++m;
    if (m > 12) m = 1, ++y;
    // This cycles 7 back to 1, so Saturday (7) is followed by Sunday (1).
    weekday = weekday % 7 + 1;
  };
  for (int i = 0; i < kBars; ++i) {
    while (weekday == 1 || weekday == 7) nextDay();
    std::string r(72, '\0');
    std::memcpy(r.data(), "600000K", 7);
    int32_t open = close;
    // rng() % 41 gives 0..40, so each close moves by −20..+20 and is floored at 100.
    close = std::max<int32_t>(100, close + static_cast<int32_t>(rng() % 41) - 20);
    // High and low extend past the larger and smaller of open and close by 0..9, so low ≤ open,
    // close ≤ high always holds.
    int32_t high = std::max(open, close) + static_cast<int32_t>(rng() % 10);
    int32_t low = std::min(open, close) - static_cast<int32_t>(rng() % 10);
    // Bars 250, 500, …, 9,750 are flagged, which makes 39 dividends; bar 0 is never flagged.
    bool dividend = i > 0 && i % 250 == 0;
    r[17] = dividend ? 1 : 0;
    // The year takes two bytes, high byte first, at offsets 18 and 19; the month and day follow at
    // 20 and 21.
    r[18] = static_cast<char>(y >> 8);
    r[19] = static_cast<char>(y);
    r[20] = static_cast<char>(m);
    r[21] = static_cast<char>(d);
    std::string f(48, '\0');
    uint32_t fields[12] = {static_cast<uint32_t>(open),
                           static_cast<uint32_t>(high),
                           static_cast<uint32_t>(low),
                           static_cast<uint32_t>(close),
                           static_cast<uint32_t>(100000u + rng() % 50000),
                           1000,
                           static_cast<uint32_t>(5000000u + rng() % 100000),
                           0,
                           0,
                           0,
                           0,
                           static_cast<uint32_t>(dividend ? open - 20 : 0)};
    // The twelve fields fill bytes 24..71, exactly the rest of the 72-byte record.
    for (int k = 0; k < 12; ++k) PutBE32(r, 24 + 4 * k, fields[k]);
    block += r;
    // The calendar advances after every bar, so no two bars share a date.
    nextDay();
  }
  return block;
}

class Fixture {
 public:
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-history-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in pattern's own buffer, which is why pattern.data() is passed;
    // the trailing '/' is kept in every path handed to the history calls.
    dir_ = std::string(::mkdtemp(pattern.data())) + "/";
    std::string block = Block();
    // A failed conversion aborts the whole run, so no benchmark ever times an open of missing
    // files.
    if (hisDayV2HisToDS("600000K", block.data(), static_cast<uint32_t>(block.size()), dir_.c_str()) != 0) std::abort();
  }
  ~Fixture() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if the removal fails.
    std::filesystem::remove_all(dir_, ec);
  }
  const char* dir() const { return dir_.c_str(); }

 private:
  std::string dir_;
};

Fixture& Files() {
  // The fixture is built on first use and shared by all three benchmarks, so the block is
  // converted once per process and its directory is removed at exit.
  static Fixture f;
  return f;
}

void BM_OpenDayWeek(benchmark::State& state) {
  const char* dir = Files().dir();
  for (auto _ : state) {
    // The open and close sit inside the loop, so each iteration pays for the file read as well as
    // the decoding.
    HISTABLE t = hisOpenStockDayTable(dir, "600000K", 2);
    benchmark::DoNotOptimize(hisGetRecordCount(t));
    hisCloseTable(t);
  }
  // Items count the source day bars, not the records of the week table.
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_OpenDayWeek)->Unit(benchmark::kMicrosecond);

using Vec = std::vector<int32_t>;
using Indicator = void (*)(HISTABLE, Vec&, Vec&, Vec&, Vec&, Vec&);
// Each lambda fits one exported function to a shared five-buffer signature and ignores the buffers
// it doesn't use. An entry's position is its BM_Indicator argument: 0 is MA and 17 is SAREx.
const std::pair<const char*, Indicator> kIndicators[] = {
    {"MA", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayMA(t, 4, 20, 0, a.data()); }},
    {"VolMA", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayVolMA(t, 5, a.data()); }},
    {"AmtMA", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayAmtMA(t, 5, a.data()); }},
    {"KD", [](HISTABLE t, Vec& a, Vec& b, Vec& c, Vec& d,
              Vec& e) { hisGetStockDayKD(t, 9, a.data(), b.data(), c.data(), d.data(), e.data()); }},
    {"RSI", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayRSI(t, 6, a.data()); }},
    {"AveRSI", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayAveRSI(t, 14, a.data()); }},
    {"WMSR", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayWMSR(t, 10, a.data()); }},
    {"AR", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayAR(t, 26, a.data()); }},
    {"BR", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayBR(t, 26, a.data()); }},
    {"BIAS", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayBIAS(t, 6, a.data()); }},
    {"MACD", [](HISTABLE t, Vec& a, Vec& b, Vec& c, Vec& d,
                Vec&) { hisGetStockDayMACD(t, 12, 26, 9, a.data(), b.data(), c.data(), d.data()); }},
    {"OBV", [](HISTABLE t, Vec& a, Vec& b, Vec&, Vec&, Vec&) { hisGetStockDayOBV(t, 10, a.data(), b.data()); }},
    {"PSY", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDayPSY(t, 12, a.data()); }},
    {"MTM", [](HISTABLE t, Vec& a, Vec& b, Vec&, Vec&, Vec&) { hisGetStockDayMTM(t, 12, 6, a.data(), b.data()); }},
    {"ROC", [](HISTABLE t, Vec& a, Vec& b, Vec&, Vec&, Vec&) { hisGetStockDayROC(t, 12, 6, a.data(), b.data()); }},
    {"DMI",
     [](HISTABLE t, Vec& a, Vec& b, Vec& c, Vec&, Vec&) { hisGetStockDayDMI(t, 14, a.data(), b.data(), c.data()); }},
    {"SAR", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDaySAR(t, a.data()); }},
    {"SAREx", [](HISTABLE t, Vec& a, Vec&, Vec&, Vec&, Vec&) { hisGetStockDaySAREx(t, 1, a.data()); }},
};

void BM_AllIndicators(benchmark::State& state) {
  HISTABLE t = hisOpenStockDayTable(Files().dir(), "600000K", 1);
  // The buffers below hold kBars values each, so a table of any other size aborts before any
  // indicator writes into them.
  if (hisGetRecordCount(t) != kBars) std::abort();
  Vec a(kBars), b(kBars), c(kBars), d(kBars), e(kBars);
  for (auto _ : state) {
    for (const auto& [name, f] : kIndicators) f(t, a, b, c, d, e);
    // ClobberMemory keeps the writes into the buffers from being optimised away.
    benchmark::ClobberMemory();
  }
  hisCloseTable(t);
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_AllIndicators)->Unit(benchmark::kMicrosecond);

void BM_Indicator(benchmark::State& state) {
  HISTABLE t = hisOpenStockDayTable(Files().dir(), "600000K", 1);
  Vec a(kBars), b(kBars), c(kBars), d(kBars), e(kBars);
  // DenseRange passes 0..17, one index into kIndicators per run, and the label shows that entry's
  // name.
  Indicator f = kIndicators[state.range(0)].second;
  state.SetLabel(kIndicators[state.range(0)].first);
  for (auto _ : state) {
    f(t, a, b, c, d, e);
    benchmark::ClobberMemory();
  }
  hisCloseTable(t);
}
// DenseRange includes both ends, hence the size minus one.
BENCHMARK(BM_Indicator)->DenseRange(0, std::size(kIndicators) - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
