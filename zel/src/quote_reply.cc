// The reply to the real-time quote registration: a 16-byte header of four words (the server's id
// for the registration, then three record counts) and 444-byte quote records.
#include <algorithm>
#include <cstring>

#include "quarry/quote_store.h"
#include "quarry/records.h"
#include "rivez/coding.h"
#include "zel/resolver.h"
#include "rivez/results.h"

namespace {
constexpr unsigned long kHeaderSize = 16;
constexpr size_t kRecordSize = quarry::stkquo::kSize;
constexpr size_t kCodeSize = quarry::tsd04::kIDLen;

// Cuts the record's code at its first NUL and of trailing blanks, writes it back NUL-padded and
// returns it as a terminated text.
void TrimCode(unsigned char* record, char (&code)[kCodeSize + 1]) {
  size_t n = 0;
  while (n < kCodeSize && record[n] != 0) ++n;
  while (n > 0 && record[n - 1] == ' ') --n;
  std::memset(record + n, 0, kCodeSize - n);
  std::memcpy(code, record, n);
  code[n] = '\0';
}
}  // namespace

int CZelResolver::ZelStkRtQuote(void* buffer, unsigned long length, void* extra) {
  if (!buffer || length < kHeaderSize) return static_cast<int>(rivez::kErrBadArgument);
  auto* p = static_cast<unsigned char*>(buffer);
  uint32_t netIdOnEntry = 0;
  if (extra) std::memcpy(&netIdOnEntry, extra, sizeof netIdOnEntry);
  uint32_t words[4];
  for (int i = 0; i < 4; ++i) words[i] = rivez::NetToHost32(p + 4 * i);
  if (extra) std::memcpy(extra, &words[0], sizeof words[0]);

  uint64_t announced = static_cast<uint64_t>(words[1]) + words[2] + words[3];
  uint64_t records = std::min<uint64_t>(announced, (length - kHeaderSize) / kRecordSize);
  for (uint64_t i = 0; i < records; ++i) {
    unsigned char* record = p + kHeaderSize + i * kRecordSize;
    char code[kCodeSize + 1];
    TrimCode(record, code);
    RdmntohStkQuo(record);
    if (RdmGetStockCtxByID(code) != -1) RdmDelStockContext(code);
    RdmAddStockContext(record);
  }
  if (records > 0 || netIdOnEntry == 0) Notify(zel::kMsgQuotesLoaded, 0);
  return 0;
}
