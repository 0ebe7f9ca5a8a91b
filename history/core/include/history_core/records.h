// Records of the history files and their byte layout.
//
// A history file is a 28-byte header (code[16], tag u32, count u32, record size u32) followed by
// `count` records of `record size` bytes, little-endian, oldest first. Bar records are 64, 72 or
// 88 bytes; margin records 68; foreign-holding records 40. The decoders here read one record at
// fixed offsets from a buffer the caller has checked to hold at least the record's size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "rivez/coding.h"

namespace history_core {

// Format tags; also the history type numbers requested from the server.
enum FormatTag : uint32_t {
  kTagMargin = 4,    // .hbo, 68-byte records
  kTagForeign = 8,   // .twf, 40-byte records
  kTagDayV1 = 16,    // .day, 64-byte records (stored, never interpreted)
  kTagMinV1 = 32,    // .min, 64-byte records (stored, never interpreted)
  kTagDayV2 = 64,    // .day, 72-byte records
  kTagMin1V2 = 128,  // .min, 72-byte one-minute records
  kTagDayV3 = 256,   // .day, 88-byte records
};

inline constexpr size_t kHeaderSize = 28;
inline constexpr size_t kCodeSize = 16;
inline constexpr size_t kBarSize = 72;  // the bar fields every table reads
inline constexpr size_t kBarV1Size = 64;
inline constexpr size_t kBarV3Size = 88;  // kBarSize plus four pass-through fields
inline constexpr size_t kMarginSize = 68;
inline constexpr size_t kForeignSize = 40;

struct FileHeader {
  char code[kCodeSize + 1] = {};  // always terminated
  uint32_t tag = 0;
  uint32_t count = 0;
  uint32_t recordSize = 0;
};

// A day or minute bar.
struct Bar {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0;
  uint8_t symbol = 0;    // passed through
  uint8_t divRight = 0;  // 1 or 2: a dividend or rights event takes effect on this bar
  int32_t open = 0, high = 0, low = 0, close = 0;
  int32_t vol = 0, rec = 0, amt = 0;
  int32_t ropen = 0, rhigh = 0, rlow = 0, rclose = 0;  // dividend-adjusted prices
  int32_t ref = 0;                                     // ex-right reference price
  int32_t extra[4] = {};                               // the third version's trailing fields, carried unread
};

enum MarginField : int {
  kAcmBuy,
  kAcmSell,
  kCashPay,
  kAcmBal,
  kCredit,
  kBonSell,
  kBonBuy,
  kBonPay,
  kBonBal,
  kAcmBank,
  kBonBank,
  kOffset,
  kMarginFieldCount
};
struct MarginRecord {
  uint16_t year = 0;
  uint8_t month = 0, day = 0;
  int32_t v[kMarginFieldCount] = {};
};

enum ForeignField : int { kRemTotRate, kFiiHoldRate, kQfiiRem, kQfiiHold, kForeHold, kForeignFieldCount };
struct ForeignRecord {
  uint16_t year = 0;
  uint8_t month = 0, day = 0;
  int32_t v[kForeignFieldCount] = {};
};

// A signed little-endian 32-bit field.
inline int32_t LoadLE32s(const uint8_t* p) { return static_cast<int32_t>(rivez::Load32LE(p)); }

// Header of a file image of at least kHeaderSize bytes.
FileHeader DecodeHeader(const uint8_t* p);
void EncodeHeader(const FileHeader& h, uint8_t* p);

// Bar record of recordSize bytes (at least kBarSize); the trailing fields are read when
// recordSize is at least kBarV3Size.
Bar DecodeBar(const uint8_t* p, size_t recordSize);
MarginRecord DecodeMargin(const uint8_t* p);
ForeignRecord DecodeForeign(const uint8_t* p);

// Bytes of a code field: at most kCodeSize, up to the first NUL.
std::string CodeText(const char* p, size_t max = kCodeSize);

}  // namespace history_core
