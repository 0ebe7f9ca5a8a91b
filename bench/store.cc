// The market data store with 5,000 stocks: context look-ups by number, code and name (beside a
// plain linear search over context-sized rows, the way the store was first specified), a mixed
// write load like the resolver's (a look-up by number and one setter per record), and the merge
// of a full day's ticker tape (4,800 ticks of kind 1) for one stock, and reading every row the way
// a quote list does: one whole-row read per stock against the same values through the getters.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "quarry/quarry.h"

namespace {
constexpr int kStocks = 5000;

std::string Format(const char* pattern, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, pattern, i);
  return buf;
}
std::string Code(int i) { return Format("%06dK", 600000 + i); }
std::string Name(int i) { return Format("N%d", i); }
uint16_t Number(int i) { return static_cast<uint16_t>(1 + i * 7); }

void PutBE32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// Fills the store once: 5,000 stocks, open 09:30, close 15:00.
void Fill() {
  static const bool filled = [] {
    RdmClearStockContext();
    for (int i = 0; i < kStocks; ++i) {
      std::vector<unsigned char> r(444, 0);
      std::memcpy(&r[0], Code(i).data(), Code(i).size());
      std::memcpy(&r[16], Name(i).data(), Name(i).size());
      r[32] = '1';
      PutBE32(&r[80], Number(i));
      PutBE32(&r[152], 1000);
      r[424] = 2, r[425] = 9, r[426] = 30, r[427] = 15, r[428] = 0;
      RdmntohStkQuo(r.data());
      RdmAddStockContext(r.data());
    }
    return true;
  }();
  benchmark::DoNotOptimize(filled);
}

// A shuffled order of stock indexes, so that look-ups do not walk memory in order.
const std::vector<int>& Order() {
  static const std::vector<int> order = [] {
    std::vector<int> v(kStocks);
    for (int i = 0; i < kStocks; ++i) v[i] = i;
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
  }();
  return order;
}

void BM_LookupByNo(benchmark::State& state) {
  Fill();
  std::vector<uint16_t> keys;
  for (int i : Order()) keys.push_back(Number(i));
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RdmGetStockCtxByNo(keys[k]));
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupByNo);

void BM_LookupByID(benchmark::State& state) {
  Fill();
  std::vector<std::string> keys;
  for (int i : Order()) keys.push_back(Code(i));
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RdmGetStockCtxByID(keys[k].c_str()));
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupByID);

void BM_LookupByName(benchmark::State& state) {
  Fill();
  std::vector<std::string> keys;
  for (int i : Order()) keys.push_back(Name(i));
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RdmGetStockCtxByName(keys[k].c_str()));
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupByName);

// The linear search the look-ups replace: a locked scan over 5,000 context rows of the store's
// row size, first match wins.
void BM_LinearSearchByNo(benchmark::State& state) {
  struct Row {
    uint16_t no;
    char id[16], name[16], rest[96];
  };
  std::vector<Row> rows(kStocks);
  for (int i = 0; i < kStocks; ++i) rows[i].no = Number(i);
  std::recursive_mutex lock;
  std::vector<uint16_t> keys;
  for (int i : Order()) keys.push_back(Number(i));
  size_t k = 0;
  for (auto _ : state) {
    std::lock_guard guard(lock);
    int found = -1;
    for (int r = 0; r < kStocks; ++r)
      if (rows[r].no == keys[k]) {
        found = r | 0x20000000;
        break;
      }
    benchmark::DoNotOptimize(found);
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinearSearchByNo);

// One resolver record: find the stock by number, then write one field (price, volume, a group
// series value or a best level in turn).
void BM_MixedWrites(benchmark::State& state) {
  Fill();
  std::vector<uint16_t> keys;
  for (int i : Order()) keys.push_back(Number(i));
  size_t k = 0;
  long v = 0;
  for (auto _ : state) {
    const int h = RdmGetStockCtxByNo(keys[k]);
    switch (v & 3) {
      case 0: RdmSetStockLast(h, v); break;
      case 1: RdmSetStockVol(h, v); break;
      case 2: RdmSetGroupExecVolAtIndex(h, static_cast<int>(v % 240), v); break;
      default: RdmSetStockBidVol(h, v); break;
    }
    ++v;
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MixedWrites);

// What a quote list or a single-stock panel shows of a stock, through the separate getters.
struct GetterRow {
  char code[17], name[17], catg[5], exPosition[5];
  unsigned char decimals;
  unsigned long status;
  long values[40];
  uint32_t levels[4][9];
};

void ReadThroughGetters(int h, GetterRow& r) {
  unsigned long size = sizeof r.code;
  RdmGetStockID(h, r.code, &size);
  size = sizeof r.name;
  RdmGetStockName(h, r.name, &size);
  size = sizeof r.catg;
  RdmGetStockCatg(h, r.catg, &size);
  size = sizeof r.exPosition;
  RdmGetStockExChangePos(h, r.exPosition, &size);
  r.decimals = RdmGetStockDeciPoint(h);
  r.status = RdmGetStockStatus(h);
  static constexpr long (*kGetters[])(int) = {
      RdmGetStockBid, RdmGetStockAsked, RdmGetStockLast, RdmGetStockVol, RdmGetStockSingleVol, RdmGetStockAmt,
      RdmGetStockInVol, RdmGetStockOutVol, RdmGetStockFirstOptmBidVol, RdmGetStockFirstOptmAskedVol,
      RdmGetStockOpen, RdmGetStockHigh, RdmGetStockLow, RdmGetStockUpStop, RdmGetStockDnStop, RdmGetStockYst,
      RdmGetStockYstVol, RdmGetStockFixVol, RdmGetStockShortInt, RdmGetStockStlmnt, RdmGetStockChange,
      RdmGetStockBidVol, RdmGetStockAskedVol, RdmGetStockLastBuyRec, RdmGetStockLastSellRec, RdmGetStockOddLotBid,
      RdmGetStockOddLotAsked, RdmGetStockOddLotLast, RdmGetStockOddLotVol, RdmGetStockAvgBid, RdmGetStockAvgAsked,
      RdmGetStockVirtualLastTime, RdmGetStockVirtualLast, RdmGetStockVirtualVol, RdmGetStockVirtualBidVol,
      RdmGetStockVirtualAskedVol, RdmGetStockShare, RdmGetStockCurrencyShare, RdmGetStock5MAVol,
      RdmGetStockLastTime};
  static_assert(std::size(kGetters) == std::size(GetterRow{}.values));
  for (size_t i = 0; i < std::size(kGetters); ++i) r.values[i] = kGetters[i](h);
  static constexpr int (*kLevels[])(int, void*, unsigned long*) = {RdmGetStockOptmBid, RdmGetStockOptmAsked,
                                                                   RdmGetStockOptmBidVol, RdmGetStockOptmAskedVol};
  for (size_t i = 0; i < 4; ++i) {
    size = sizeof r.levels[i];
    kLevels[i](h, r.levels[i], &size);
  }
}

// All 5,000 rows, once with ReadStockRow and once through the getters per iteration; the counters
// give each one's time per row and the ratio of the two, in this thread's CPU time (so that other
// work on the machine does not tilt the ratio).
double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

void BM_ReadAllRows(benchmark::State& state) {
  Fill();
  std::vector<int> handles;
  for (int i = 0; i < kStocks; ++i) handles.push_back(RdmGetStockCtxByIter(i));
  std::vector<quarry::StockRow> rows(kStocks);
  std::vector<GetterRow> viaGetters(kStocks);
  double rowTime = 0, getterTime = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuNs();
    for (int i = 0; i < kStocks; ++i) quarry::ReadStockRow(handles[i], rows[i]);
    const double t1 = ThreadCpuNs();
    for (int i = 0; i < kStocks; ++i) ReadThroughGetters(handles[i], viaGetters[i]);
    const double t2 = ThreadCpuNs();
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(viaGetters.data());
    rowTime += t1 - t0;
    getterTime += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations()) * kStocks;
  const double rowNs = rowTime / n;
  const double getterNs = getterTime / n;
  state.counters["row_read_ns"] = rowNs;
  state.counters["getters_ns"] = getterNs;
  state.counters["ratio"] = getterNs / rowNs;
  state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_ReadAllRows)->Unit(benchmark::kMillisecond);

// A full day's tape of one stock: 4,800 kind-1 ticks over the 240 trading minutes.
void BM_TapeMergeDay(benchmark::State& state) {
  Fill();
  const int h = RdmGetStockCtxByID(Code(0).c_str());
  constexpr int kTicks = 4800;
  std::vector<unsigned char> wire(24 * kTicks);
  for (int i = 0; i < kTicks; ++i) {
    unsigned char* p = &wire[24 * i];
    const int minute = 570 + (i * 240) / kTicks + ((i * 240) / kTicks >= 120 ? 90 : 0);  // lunch break
    p[0] = uint8_t((minute + 1) >> 8), p[1] = uint8_t(minute + 1), p[2] = uint8_t(i % 60), p[3] = uint8_t(1 + i % 2);
    PutBE32(p + 4, 999), PutBE32(p + 8, 1001), PutBE32(p + 12, 1000 + i % 7);
    PutBE32(p + 16, uint32_t(100 * (i + 1))), PutBE32(p + 20, uint32_t(100000 * (i + 1)));
  }
  std::vector<unsigned char> copy(wire.size());
  for (auto _ : state) {
    state.PauseTiming();
    RdmZeroStockTradeQuote(h);
    copy = wire;  // the merge converts in place
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        RdmMergeToStockTickerTape(Code(0).c_str(), 1, copy.data(), static_cast<unsigned long>(copy.size())));
  }
  state.SetItemsProcessed(state.iterations() * kTicks);
  state.counters["ticks"] = static_cast<double>(RdmGetStockTickerTapeCount(h));
}
BENCHMARK(BM_TapeMergeDay)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
