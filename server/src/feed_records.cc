/*
 * Builds the 8-byte real-time records and the larger frames that the feed packs. Every encoder
 * clears its buffer first, through Begin or memset, so bytes it does not write are 0. Stock
 * records carry the record code and the stock number ahead of a value in bytes 4 to 7. Values too
 * large for their field are clamped to the field's maximum rather than wrapped.
 */
#include "rivezd/feed_records.h"

#include <algorithm>
#include <cstring>

#include "rivez/coding.h"
#include "rivezd/clock.h"

namespace rivezd {
namespace {
void Begin(uint8_t* r, char code) {
  std::memset(r, 0, rivez::kRtRecordSize);
  r[rivez::kRecCode] = static_cast<uint8_t>(code);
}
void Stock(uint8_t* r, char code, uint16_t no) {
  Begin(r, code);
  rivez::Store16(r + rivez::kRecStockNo, no);
}
// Writes a big-endian 24-bit value into bytes 4 to 6, clamped to kMax24; Put24 below writes the
// same layout at any pointer.
void Value24(uint8_t* r, uint32_t v) {
  v = std::min(v, kMax24);
  r[4] = static_cast<uint8_t>(v >> 16);
  r[5] = static_cast<uint8_t>(v >> 8);
  r[6] = static_cast<uint8_t>(v);
}
void Put24(uint8_t* p, uint32_t v) {
  v = std::min(v, kMax24);
  p[0] = static_cast<uint8_t>(v >> 16);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v);
}
}  // namespace

void EncodePrice(uint8_t* r, uint16_t no, PriceKind kind, uint32_t price) {
  Stock(r, rivez::kRecPrice, no);
  Value24(r, price);
  // Byte 7 holds the price kind in the high nibble and the unit code in the low nibble.
  r[7] = static_cast<uint8_t>((kind << 4) | kUnitTwoDecimals);
}

void EncodeVolume(uint8_t* r, uint16_t no, VolumeKind kind, uint32_t value) {
  Stock(r, rivez::kRecVolume, no);
  // A 28-bit value is split up: the low 24 bits go into bytes 4 to 6, least significant first, and
  // the top 4 bits go into the high nibble of byte 7 beside the kind. For example, 0x1234567 gives
  // bytes 0x67, 0x45 and 0x23, and 0x1 in the high nibble.
  value = std::min(value, kMax28);
  r[4] = static_cast<uint8_t>(value);
  r[5] = static_cast<uint8_t>(value >> 8);
  r[6] = static_cast<uint8_t>(value >> 16);
  r[7] = static_cast<uint8_t>(((value >> 24) << 4) | kind);
}

void EncodeTradeTime(uint8_t* r, uint16_t no, int sec) {
  // This reuses the volume record code, with kVolTime in byte 7 and hour, minute and second in
  // bytes 4 to 6. For example, sec 34200 gives 9, 30, 0.
  Stock(r, rivez::kRecVolume, no);
  r[4] = static_cast<uint8_t>(sec / 3600);
  r[5] = static_cast<uint8_t>(sec / 60 % 60);
  r[6] = static_cast<uint8_t>(sec % 60);
  r[7] = kVolTime;
}

void EncodeLimitUp(uint8_t* r, uint16_t no, uint32_t price) {
  Stock(r, rivez::kRecLimitUp, no);
  rivez::Store32(r + 4, price);
}

void EncodeLimitDown(uint8_t* r, uint16_t no, uint32_t price) {
  Stock(r, rivez::kRecLimitDown, no);
  rivez::Store32(r + 4, price);
}

void EncodeBestPrice(uint8_t* r, uint16_t no, bool ask, int level, uint32_t price) {
  Stock(r, rivez::kRecBestPrice, no);
  Value24(r, price);
  // Levels 0 to 3 map to slots 0 to 7 and level 4 onward to slot 16 onward, with bid even and ask
  // odd. For example, level 2 ask is slot 5 and level 5 bid is slot 18. The slot is shifted left 2
  // bits to leave room for the unit code.
  const int o = level < 4 ? 2 * level + (ask ? 1 : 0) : 16 + 2 * (level - 4) + (ask ? 1 : 0);
  r[7] = static_cast<uint8_t>((o << 2) | kUnitTwoDecimals);
}

void EncodeBestVolume(uint8_t* r, uint16_t no, bool ask, int level, uint32_t volume) {
  Stock(r, rivez::kRecBestVolume, no);
  Value24(r, volume);
  // The volume slots are unshifted: levels 0 to 3 use 4 to 11 and level 4 onward uses 16 onward.
  // Best volumes, first volumes and totals all share kRecBestVolume and differ only in byte 7.
  r[7] = static_cast<uint8_t>(level < 4 ? 4 + 2 * level + (ask ? 1 : 0) : 16 + 2 * (level - 4) + (ask ? 1 : 0));
}

void EncodeFirstVolume(uint8_t* r, uint16_t no, bool ask, uint32_t volume) {
  Stock(r, rivez::kRecBestVolume, no);
  Value24(r, volume);
  r[7] = ask ? 1 : 0;
}

void EncodeTotal(uint8_t* r, uint16_t no, TotalCode code, uint32_t value) {
  Stock(r, rivez::kRecBestVolume, no);
  Value24(r, value);
  r[7] = code;
}

void EncodeVirtual(uint8_t* r, uint16_t no, VirtualKind kind, uint32_t value) {
  Stock(r, rivez::kRecVirtual, no);
  Value24(r, value);
  r[7] = static_cast<uint8_t>((kind << 4) | kUnitTwoDecimals);
}

void EncodeTradeDate(uint8_t* r, int year, int month, int day) {
  Begin(r, rivez::kRecTradeDate);
  // For example, year 2024 stores 124. Hour, minute and second in EncodeClock use the same
  // even-byte layout, with the odd bytes left at 0.
  r[2] = static_cast<uint8_t>(year - 1911 + 11);
  r[4] = static_cast<uint8_t>(month);
  r[6] = static_cast<uint8_t>(day);
}

void EncodeClock(uint8_t* r, int sec) {
  Begin(r, rivez::kRecClock);
  r[2] = static_cast<uint8_t>(sec / 3600);
  r[4] = static_cast<uint8_t>(sec / 60 % 60);
  r[6] = static_cast<uint8_t>(sec % 60);
}

void EncodeSession(uint8_t* r, uint8_t statusCode) {
  Begin(r, rivez::kRecSession);
  r[6] = 'D';  // 240 trading minutes
  r[7] = statusCode;
}

void EncodeMarketState(uint8_t* r, uint8_t kind, uint8_t market) {
  Begin(r, rivez::kRecMarketState);
  r[2] = kind;
  r[3] = market;
}

// Both counts are written little-endian: first in bytes 3 and 4, second in bytes 5 and 6.
void EncodeBreadth(uint8_t* r, uint8_t selector, uint16_t first, uint16_t second) {
  Begin(r, rivez::kRecBreadth);
  r[2] = selector;
  r[3] = static_cast<uint8_t>(first);
  r[4] = static_cast<uint8_t>(first >> 8);
  r[5] = static_cast<uint8_t>(second);
  r[6] = static_cast<uint8_t>(second >> 8);
}

void EncodeFiveSecond(uint8_t* r, char code, uint8_t selector, uint32_t value, uint16_t slot) {
  Begin(r, code);
  // The value is in hundredths. Its whole part, capped at 0xFFFF, goes little-endian into bytes 2
  // and 3, and the remainder into byte 4. For example, 123456 gives 1234 and 56.
  const uint32_t whole = std::min<uint32_t>(value / 100, 0xFFFF);
  r[2] = static_cast<uint8_t>(whole);
  r[3] = static_cast<uint8_t>(whole >> 8);
  r[4] = static_cast<uint8_t>(value % 100);
  r[5] = selector;
  r[6] = static_cast<uint8_t>(slot);
  r[7] = static_cast<uint8_t>(slot >> 8);
}

// A news item travels as this start mark, then text records of six bytes each from
// EncodeNewsPiece, then an end mark with the tag "999". A piece shorter than 6 bytes leaves zeros
// after its text.
void EncodeNewsStart(uint8_t* r, const char tag[3], uint16_t length, uint8_t type) {
  Begin(r, rivez::kRecNewsMark);
  std::memcpy(r + 2, tag, 3);
  rivez::Store16(r + 5, length);
  r[7] = type;
}

void EncodeNewsPiece(uint8_t* r, const uint8_t* text, size_t n) {
  Begin(r, rivez::kRecNewsText);
  std::memcpy(r + 2, text, std::min<size_t>(n, 6));
}

void EncodeNewsEnd(uint8_t* r, uint8_t type) {
  Begin(r, rivez::kRecNewsMark);
  std::memcpy(r + 2, "999", 3);
  r[7] = type;
}

void EncodeClear(uint8_t* r) { Begin(r, rivez::kRecClear); }

void EncodeMatchFrame(uint8_t* f, uint16_t no, int sec, uint32_t price, uint32_t volume, uint32_t matchNo) {
  namespace m = rivez::match_frame;
  std::memset(f, 0, kBigFrameSize);
  f[rivez::kFrameCode] = rivez::kFrameMatch;
  rivez::Store16(f + rivez::kFrameStockNo, no);
  Put24(f + m::kTime, Hhmmss(sec));
  rivez::Store32(f + m::kPrice, price);
  f[m::kDecimals] = 2;
  rivez::Store32(f + m::kVolume, volume);
  rivez::Store32(f + m::kMatchNo, matchNo);
}

void EncodeQueueFrame(uint8_t* f, uint16_t no, bool ask, uint8_t wanted, uint8_t first, uint8_t count,
                      const uint32_t* entries) {
  namespace q = rivez::queue_frame;
  std::memset(f, 0, kBigFrameSize);
  f[rivez::kFrameCode] = rivez::kFrameQueue;
  rivez::Store16(f + rivez::kFrameStockNo, no);
  f[q::kSide] = ask ? q::kAskSide : q::kBidSide;
  // The wanted count is written twice, as 16 bits and as 8 bits. count is clamped to kMaxEntries,
  // and each entry takes 3 bytes.
  rivez::Store16(f + q::kWanted16, wanted);
  f[q::kWanted8] = wanted;
  f[q::kFirst] = first;
  count = std::min<uint8_t>(count, q::kMaxEntries);
  f[q::kCount] = count;
  for (uint8_t i = 0; i < count; ++i) Put24(f + q::kEntries + 3 * i, entries[i]);
}

void EncodeAlertFrame(uint8_t* f, uint16_t no, int sec, uint32_t price, uint8_t type, uint32_t volume,
                      uint32_t bid, uint32_t ask, std::string_view code) {
  namespace a = rivez::alert_frame;
  std::memset(f, 0, kBigFrameSize);
  f[rivez::kFrameCode] = rivez::kFrameAlert;
  rivez::Store16(f + rivez::kFrameStockNo, no);
  Put24(f + a::kTime, Hhmmss(sec));
  rivez::Store32(f + a::kPrice, price);
  // The type's low 3 bits go into bits 3 to 5, and bit 1 is always set.
  f[a::kFlags] = static_cast<uint8_t>(((type & 7) << 3) | 2);
  rivez::Store32(f + a::kVolume, volume);
  rivez::Store32(f + a::kBid, bid);
  rivez::Store32(f + a::kAsk, ask);
  // The text field is filled with spaces first, so a short code ends up space-padded and a long
  // one is cut at kTextSize.
  std::memset(f + a::kText, ' ', a::kTextSize);
  std::memcpy(f + a::kText, code.data(), std::min<size_t>(code.size(), a::kTextSize));
}

// Emits whole big frames: an 'F' start frame with the code and the length, one 'f' frame for each
// 18-byte piece at offset 18, then an 'F' end frame with '9'. For example, a length of 40 gives
// pieces of 18, 18 and 4, five frames in all. Each pointer the lambda returns is used before the
// next resize can move out.
void EncodeLongText(std::vector<uint8_t>& out, const char code[6], const uint8_t* text, size_t length) {
  constexpr size_t kPiece = 18, kTextAt = 18;
  length = std::min<size_t>(length, 0xFFFF);
  auto frame = [&out](char letter) {
    out.resize(out.size() + kBigFrameSize, 0);
    uint8_t* f = out.data() + out.size() - kBigFrameSize;
    f[0] = static_cast<uint8_t>(letter);
    return f;
  };
  uint8_t* start = frame('F');
  std::memcpy(start + 1, code, 6);
  start[18] = '0';
  rivez::Store16(start + 19, static_cast<uint16_t>(length));
  for (size_t at = 0; at < length; at += kPiece) {
    uint8_t* piece = frame('f');
    std::memcpy(piece + kTextAt, text + at, std::min(kPiece, length - at));
  }
  frame('F')[18] = '9';
}

}  // namespace rivezd
