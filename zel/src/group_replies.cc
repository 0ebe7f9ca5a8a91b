// Replies made of group records: rise/fall counts (1010) and per-minute order-book totals (1040).
// Each record: 32 bytes not read, +32 stock number, +34 entry count n (16-bit), n entries. A
// record that would run past the end ends the walk; records of unknown stocks are skipped.
#include <algorithm>
#include <cstring>

#include "quarry/quote_store.h"
#include "quarry/tape_store.h"
#include "store_math.h"
#include "rivez/coding.h"
#include "zel/resolver.h"
#include "rivez/results.h"

namespace {
constexpr size_t kRecordHeader = 36;
constexpr size_t kCountEntry = 12;  // six 16-bit counts
constexpr size_t kBookEntry = 32;   // time and seven 32-bit values

// Calls visit(handle, entries, n) for every whole record of a known stock.
template <class Visit>
void WalkGroups(unsigned char* p, unsigned long length, size_t entrySize, Visit visit) {
  size_t offset = 0;
  while (length - offset >= kRecordHeader) {
    unsigned char* record = p + offset;
    size_t n = rivez::Load16(record + 34);
    size_t size = kRecordHeader + entrySize * n;
    if (size > length - offset) break;
    int h = RdmGetStockCtxByNo(rivez::Load16(record + 32));
    if (h != -1) visit(h, record + kRecordHeader, n);
    offset += size;
  }
}

using IndexSetter = void (*)(int, int, long);
using ValueSetter = void (*)(int, long);

// The seven values of an order-book entry, in wire order, and where they go.
constexpr IndexSetter kBookSetters[7] = {&RdmSetGroupBidVolAtIndex,  &RdmSetGroupAskedVolAtIndex,
                                         &RdmSetGroupExecVolAtIndex, &RdmSetGroupBidRecAtIndex,
                                         &RdmSetGroupAskedRecAtIndex, &RdmSetGroupExecRecAtIndex,
                                         &RdmSetGroupExecAmtAtIndex};
}  // namespace

int CZelResolver::ZelPlusMinus(void* buffer, unsigned long length, void* extra) {
  if (!buffer) return static_cast<int>(rivez::kErrBadArgument);
  uint32_t selector = 0;
  if (extra) std::memcpy(&selector, extra, sizeof selector);
  // Entry order: up, unchanged-untraded, down, limit-up, unchanged, limit-down.
  static constexpr IndexSetter kAtIndex[6] = {&RdmSetGroupUpCountAtIndex,     &RdmSetGroupUnExecCountAtIndex,
                                              &RdmSetGroupDownCountAtIndex,   &RdmSetGroupUpStopCountAtIndex,
                                              &RdmSetGroupEquCountAtIndex,    &RdmSetGroupDownStopCountAtIndex};
  static constexpr ValueSetter kCurrent[6] = {&RdmSetGroupUpCount,   &RdmSetGroupUnExecCount,
                                              &RdmSetGroupDownCount, &RdmSetGroupUpStopCount,
                                              &RdmSetGroupEquCount,  &RdmSetGroupDownStopCount};
  WalkGroups(static_cast<unsigned char*>(buffer), length, kCountEntry, [&](int h, unsigned char* e, size_t n) {
    for (size_t i = 0; i < n; ++i, e += kCountEntry) {
      for (int k = 0; k < 6; ++k) {
        uint16_t count = rivez::NetToHost16(e + 2 * k);
        if (selector != 0)
          kAtIndex[k](h, static_cast<int>(i), count);
        else
          kCurrent[k](h, count);
      }
    }
  });
  return 0;
}

// Each entry's slot is its minute less the stock's open; the slots between two entries carry the
// earlier entry's values.
int CZelResolver::ZelBigBoardBSD(void* buffer, unsigned long length, void*) {
  if (!buffer) return static_cast<int>(rivez::kErrBadArgument);
  WalkGroups(static_cast<unsigned char*>(buffer), length, kBookEntry, [](int h, unsigned char* e, size_t n) {
    int open = RdmGetStockOpenTime(h);
    int rows = zel::GroupRows(h);
    uint32_t previous[7] = {};
    int previousSlot = 0;
    for (size_t i = 0; i < n; ++i, e += kBookEntry) {
      uint32_t time = rivez::NetToHost32(e);
      int slot = static_cast<int>(time / 10000 * 60 + time / 100 % 100) - open;
      uint32_t values[7];
      for (int k = 0; k < 7; ++k) values[k] = rivez::NetToHost32(e + 4 + 4 * k);
      if (i > 0) {
        int from = std::max(previousSlot + 1, 0);
        int to = std::min(slot, rows);
        for (int s = from; s < to; ++s)
          for (int k = 0; k < 7; ++k) kBookSetters[k](h, s, previous[k]);
      }
      for (int k = 0; k < 7; ++k) kBookSetters[k](h, slot, values[k]);
      std::memcpy(previous, values, sizeof previous);
      previousSlot = slot;
    }
  });
  return 0;
}
