// Replies that are only turned to host order in place for the caller: the ticker tape (1007),
// the match detail (1029) and the after-trade record (1013). Only whole records are converted.
#include <algorithm>

#include "rivez/coding.h"
#include "zel/resolver.h"
#include "rivez/results.h"

namespace {
constexpr unsigned long kHeaderSize = 16;
constexpr size_t kTickSize = 24;    // tick number (16-bit), 2 bytes as received, five 32-bit values
constexpr size_t kDetailSize = 16;  // time, a fourth value, price, volume
constexpr size_t kAfterTradeWords = 14;
}  // namespace

int CZelResolver::ZelStkTickerTape(void* buffer, unsigned long length, void*) {
  if (!buffer || length < kHeaderSize) return static_cast<int>(rivez::kErrBadArgument);
  unsigned char* record = static_cast<unsigned char*>(buffer) + kHeaderSize;
  for (size_t n = (length - kHeaderSize) / kTickSize; n > 0; --n, record += kTickSize) {
    // The tick number counts from 1 on the wire; from 0 after conversion.
    rivez::StoreHost16(record, static_cast<uint16_t>(rivez::Load16(record) - 1));
    for (size_t k = 0; k < 5; ++k) rivez::NetToHost32(record + 4 + 4 * k);
  }
  return 0;
}

int CZelResolver::ZelStkMatchDetail(void* buffer, unsigned long length, void*) {
  if (!buffer || length < kHeaderSize) return static_cast<int>(rivez::kErrBadArgument);
  unsigned char* record = static_cast<unsigned char*>(buffer) + kHeaderSize;
  for (size_t n = (length - kHeaderSize) / kDetailSize; n > 0; --n, record += kDetailSize)
    for (size_t k = 0; k < 4; ++k) rivez::NetToHost32(record + 4 * k);
  return 0;
}

int CZelResolver::ZelAfterTrans(void* buffer, unsigned long length, void*) {
  if (!buffer) return static_cast<int>(rivez::kErrBadArgument);
  auto* p = static_cast<unsigned char*>(buffer);
  size_t words = std::min<size_t>(kAfterTradeWords, length / 4);
  for (size_t k = 0; k < words; ++k) rivez::NetToHost32(p + 4 * k);
  return 0;
}
