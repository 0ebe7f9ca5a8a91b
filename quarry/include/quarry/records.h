// Byte layouts of the records the store reads. Every offset is from the start of the record;
// multi-byte numbers are big-endian on the wire unless a comment says otherwise. The store reads
// them with explicit loads at these offsets, never by casting a struct over the bytes.
#pragma once
#include <cstddef>

#include "rivez/quote.h"

namespace quarry {

// Stock-table record, 84 bytes (the stock directory's import reads a run of them).
// Texts are NUL-terminated within their field.
namespace tsd04 {
inline constexpr size_t kSize = 84;
inline constexpr size_t kID = 0, kIDLen = 16;
inline constexpr size_t kName = 16, kNameLen = 16;
inline constexpr size_t kCatg = 32, kCatgLen = 4;
inline constexpr size_t kExtName = 36, kExtNameLen = 32;
inline constexpr size_t kExPosition = 68, kExPositionLen = 4;
inline constexpr size_t kTypeByExPos = 72, kTypeByExPosLen = 4;
inline constexpr size_t kType = 76, kTypeLen = 4;
inline constexpr size_t kNo = 80;  // unsigned 32-bit; the low 16 bits are the stock number
}  // namespace tsd04

// Quote record, 444 bytes, shared with the quote server (rivez/quote.h). RdmntohStkQuo turns the
// numbers marked "converted" there into host order in place; RdmAddStockContext reads a converted
// record.
namespace stkquo = rivez::stkquo;

// Server parameter record, 632 bytes, as the server sends it (RdmSetSysParam keeps a copy).
namespace params {
inline constexpr size_t kSize = 632;
inline constexpr size_t kStkNameSeq = 0;    // sequence text of the stock name file
inline constexpr size_t kStkTypeSeq = 12;   // sequence text of the stock type file
inline constexpr size_t kSelfStockLimit = 48;  // unsigned 32-bit
inline constexpr size_t kMarketCount = 52;     // unsigned 32-bit N
inline constexpr size_t kMarkets = 56;         // N entries of 22 bytes
inline constexpr size_t kMarketEntrySize = 22;
inline constexpr size_t kMarketNo = 0;     // within an entry: market number (byte)
inline constexpr size_t kMarketValue = 13; // within an entry: 32-bit value
inline constexpr size_t kMarketKind = 17;  // within an entry: 1 -> trade status 1, 2 -> trade status 3
inline constexpr size_t kRTHost = 593, kRTHostLen = 4;
inline constexpr size_t kStk000Date = 609, kStk000DateLen = 9;   // decimal text
inline constexpr size_t kStk001Date = 618, kStk001DateLen = 14;  // decimal text, also stk002
}  // namespace params

// Ticker-tape reply records (RdmMergeToStockTickerTape): every kind starts with a 16-bit tick
// number T (minutes after midnight + 1), a second byte and a type byte, then 32-bit values.
namespace tape {
inline constexpr unsigned long kKind1Size = 24;  // bid, ask, last, cumulative volume, amount
inline constexpr unsigned long kKind2Size = 16;  // last, cumulative volume, amount
inline constexpr unsigned long kKind3Size = 12;  // last, cumulative volume
inline constexpr unsigned long kKind9Size = 20;  // bid, ask, last, cumulative volume
// Record size of a kind, 0 for a kind that merges nothing.
constexpr unsigned long RecordSize(unsigned long kind) {
  return kind == 1 ? kKind1Size : kind == 2 ? kKind2Size : kind == 3 ? kKind3Size : kind == 9 ? kKind9Size : 0;
}
}  // namespace tape

// Match-detail reply records (RdmMergeToStockExecMatchDetail): 16 bytes, four 32-bit values:
// time (HHMMSS), a fourth value, price, volume.
namespace matchdetail {
inline constexpr unsigned long kSize = 16;
}

}  // namespace quarry
