// RdmMergeToStockTickerTape over arbitrary bytes: the first byte picks the kind.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quarry/quarry.h"

namespace {
int Stock() {
  static const int handle = [] {
    std::vector<unsigned char> r(444, 0);
    const char id[] = "600000K";
    for (size_t i = 0; i < sizeof id - 1; ++i) r[i] = static_cast<unsigned char>(id[i]);
    r[83] = 1;                     // stock number 1
    r[425] = 9, r[426] = 30;      // open 09:30
    r[427] = 15, r[428] = 0;      // close 15:00
    RdmntohStkQuo(r.data());
    return RdmAddStockContext(r.data());
  }();
  return handle;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int h = Stock();
  if (size < 1) return 0;
  static const unsigned long kinds[] = {1, 2, 3, 9, 4};
  // The first byte picks one of five kinds; for example, byte 8 gives index 3, which is kind 9.
  const unsigned long kind = kinds[data[0] % 5];
  std::vector<uint8_t> records(data + 1, data + size);
  const unsigned long length = static_cast<unsigned long>(records.size());
  const unsigned long merged =
      RdmMergeToStockTickerTape("600000K", kind, records.empty() ? nullptr : records.data(), length);
  const unsigned long recordSize = quarry::tape::RecordSize(kind);
  // Only whole records merge. With a record size of 12, 50 bytes give 4; an empty input or a
  // record size of 0 gives 0.
  if (merged != (recordSize && !records.empty() ? length / recordSize : 0)) __builtin_trap();
  const unsigned long count = RdmGetStockTickerTapeCount(h);
  // The tape starts empty for each input, so it cannot hold more than this merge added.
  if (count > merged) __builtin_trap();
  for (unsigned long i = 0; i < count; ++i) {
    RdmGetStockTickerTapeSingleVolAtIter(h, static_cast<int>(i));
    RdmGetStockTickerTapeTickAtIter(h, static_cast<int>(i));
  }
  // Walks the derived tables so their getters run on what the merge produced.
  for (unsigned long i = 0; i < RdmGetStockPriVsVolCount(h); ++i) RdmGetStockPriVsVolVolAtIter(h, static_cast<int>(i));
  for (unsigned long i = 0; i < RdmGetGroupInfoCount(h); ++i) RdmGetGroupSingleExecVolAtIndex(h, static_cast<int>(i));
  RdmZeroStockTradeQuote(h);  // each input starts from an empty tape
  return 0;
}
