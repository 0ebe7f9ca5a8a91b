// Memory block helpers of the market data store.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tessel/helpers.h"

extern "C" unsigned AlignMemSize(unsigned size, unsigned unit) {
  if (unit == 0) return size;
  const uint64_t aligned = (static_cast<uint64_t>(size) + unit - 1) / unit * unit;
  return aligned > UINT32_MAX ? 0 : static_cast<unsigned>(aligned);
}

extern "C" int ReAllocMem(void** block, unsigned oldSize, unsigned newSize) {
  if (!block) return 0;
  // malloc(0) and realloc(p, 0) may return null; one byte keeps "null" meaning failure.
  const size_t bytes = newSize ? newSize : 1;
  if (!*block) {
    void* fresh = std::malloc(bytes);
    if (!fresh) return 0;
    *block = fresh;
    return 1;
  }
  void* grown = std::realloc(*block, bytes);
  if (!grown) return 0;
  if (newSize > oldSize) std::memset(static_cast<char*>(grown) + oldSize, 0, newSize - oldSize);
  *block = grown;
  return 1;
}
