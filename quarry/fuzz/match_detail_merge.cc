// RdmMergeToStockExecMatchDetail over arbitrary bytes: the first byte picks the tick.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quarry/quarry.h"

namespace {
// Registers one 444-byte stock record once per process; every input reuses the handle. The record
// holds the ID at its start and the bytes set below, and everything else is zero. RdmntohStkQuo
// converts it in place before RdmAddStockContext takes it.
int Stock() {
  static const int handle = [] {
    std::vector<unsigned char> r(444, 0);
    const char id[] = "600000K";
    for (size_t i = 0; i < sizeof id - 1; ++i) r[i] = static_cast<unsigned char>(id[i]);
    r[83] = 1;
    r[425] = 9, r[426] = 30, r[427] = 15;
    RdmntohStkQuo(r.data());
    return RdmAddStockContext(r.data());
  }();
  return handle;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int h = Stock();
  // An empty input has no selector byte.
  if (size < 1) return 0;
  // A small tape so that per-tick merges and the tick look-ups have something to find.
  unsigned char tape[48] = {0x02, 0x3B, 0, 1, 0, 0, 0, 9, 0, 0, 0, 11, 0, 0, 0, 10, 0, 0, 0, 100, 0, 0, 0, 5,
                            0x02, 0x3C, 0, 2, 0, 0, 0, 9, 0, 0, 0, 11, 0, 0, 0, 10, 0, 0, 0, 200, 0, 0, 0, 9};
  // The same tape is merged for every input, with kind 1.
  RdmMergeToStockTickerTape("600000K", 1, tape, sizeof tape);
  // Example: byte 7 gives 7 % 4 = 3, minus 1 = 2. Byte 0 gives -1, so a negative tick is tried
  // too.
  const long tick = static_cast<long>(data[0] % 4) - 1;  // -1 .. 2
  // The copy holds exactly the record bytes, so reads past them leave the allocation.
  std::vector<uint8_t> records(data + 1, data + size);
  RdmMergeToStockExecMatchDetail("600000K", tick, records.empty() ? nullptr : records.data(),
                                 static_cast<unsigned long>(records.size()));
  for (unsigned long i = 0; i < RdmGetStockMatchDetailCount(h); ++i) {
    RdmGetStockMatchDetailTypeAtIter(h, static_cast<int>(i));
    RdmGetStockMatchDetailVolAtIter(h, static_cast<int>(i));
  }
  // Ticks 0 to 3 reach one beyond the largest tick chosen.
  for (long t = 0; t <= 3; ++t)
    for (unsigned long i = 0; i < RdmGetStockMatchDetailCountAtTickTape(h, t); ++i)
      RdmGetStockMatchDetailBidAtIterAtTickTape(h, t, static_cast<int>(i));
  // Clears the stock's trade data so inputs do not pile up.
  RdmZeroStockTradeQuote(h);
  return 0;
}
