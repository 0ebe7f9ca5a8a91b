#include "rivezd/feed_records.h"

#include <algorithm>
#include <cstring>

#include "rivez/coding.h"
#include "rivezd/clock.h"

namespace rivezd {
namespace {
void Begin(uint8_t* r, char code) {
  std::memset(r, 0, kSmallRecordSize);
  r[1] = static_cast<uint8_t>(code);
}
void Stock(uint8_t* r, char code, uint16_t no) {
  Begin(r, code);
  rivez::Store16(r + 2, no);
}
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
  Stock(r, 's', no);
  Value24(r, price);
  r[7] = static_cast<uint8_t>((kind << 4) | kUnitTwoDecimals);
}

void EncodeVolume(uint8_t* r, uint16_t no, VolumeKind kind, uint32_t value) {
  Stock(r, 'V', no);
  value = std::min(value, kMax28);
  r[4] = static_cast<uint8_t>(value);
  r[5] = static_cast<uint8_t>(value >> 8);
  r[6] = static_cast<uint8_t>(value >> 16);
  r[7] = static_cast<uint8_t>(((value >> 24) << 4) | kind);
}

void EncodeTradeTime(uint8_t* r, uint16_t no, int sec) {
  Stock(r, 'V', no);
  r[4] = static_cast<uint8_t>(sec / 3600);
  r[5] = static_cast<uint8_t>(sec / 60 % 60);
  r[6] = static_cast<uint8_t>(sec % 60);
  r[7] = kVolTime;
}

void EncodeLimitUp(uint8_t* r, uint16_t no, uint32_t price) {
  Stock(r, 'A', no);
  rivez::Store32(r + 4, price);
}

void EncodeLimitDown(uint8_t* r, uint16_t no, uint32_t price) {
  Stock(r, 'a', no);
  rivez::Store32(r + 4, price);
}

void EncodeBestPrice(uint8_t* r, uint16_t no, bool ask, int level, uint32_t price) {
  Stock(r, 'f', no);
  Value24(r, price);
  const int o = level < 4 ? 2 * level + (ask ? 1 : 0) : 16 + 2 * (level - 4) + (ask ? 1 : 0);
  r[7] = static_cast<uint8_t>((o << 2) | kUnitTwoDecimals);
}

void EncodeBestVolume(uint8_t* r, uint16_t no, bool ask, int level, uint32_t volume) {
  Stock(r, 'v', no);
  Value24(r, volume);
  r[7] = static_cast<uint8_t>(level < 4 ? 4 + 2 * level + (ask ? 1 : 0) : 16 + 2 * (level - 4) + (ask ? 1 : 0));
}

void EncodeFirstVolume(uint8_t* r, uint16_t no, bool ask, uint32_t volume) {
  Stock(r, 'v', no);
  Value24(r, volume);
  r[7] = ask ? 1 : 0;
}

void EncodeTotal(uint8_t* r, uint16_t no, TotalCode code, uint32_t value) {
  Stock(r, 'v', no);
  Value24(r, value);
  r[7] = code;
}

void EncodeVirtual(uint8_t* r, uint16_t no, VirtualKind kind, uint32_t value) {
  Stock(r, 'Z', no);
  Value24(r, value);
  r[7] = static_cast<uint8_t>((kind << 4) | kUnitTwoDecimals);
}

void EncodeTradeDate(uint8_t* r, int year, int month, int day) {
  Begin(r, 'D');
  r[2] = static_cast<uint8_t>(year - 1911 + 11);
  r[4] = static_cast<uint8_t>(month);
  r[6] = static_cast<uint8_t>(day);
}

void EncodeClock(uint8_t* r, int sec) {
  Begin(r, 't');
  r[2] = static_cast<uint8_t>(sec / 3600);
  r[4] = static_cast<uint8_t>(sec / 60 % 60);
  r[6] = static_cast<uint8_t>(sec % 60);
}

void EncodeSession(uint8_t* r, uint8_t statusCode) {
  Begin(r, 'T');
  r[6] = 'D';  // 240 trading minutes
  r[7] = statusCode;
}

void EncodeMarketState(uint8_t* r, uint8_t kind, uint8_t market) {
  Begin(r, 'm');
  r[2] = kind;
  r[3] = market;
}

void EncodeBreadth(uint8_t* r, uint8_t selector, uint16_t first, uint16_t second) {
  Begin(r, 'X');
  r[2] = selector;
  r[3] = static_cast<uint8_t>(first);
  r[4] = static_cast<uint8_t>(first >> 8);
  r[5] = static_cast<uint8_t>(second);
  r[6] = static_cast<uint8_t>(second >> 8);
}

void EncodeFiveSecond(uint8_t* r, char code, uint8_t selector, uint32_t value, uint16_t slot) {
  Begin(r, code);
  const uint32_t whole = std::min<uint32_t>(value / 100, 0xFFFF);
  r[2] = static_cast<uint8_t>(whole);
  r[3] = static_cast<uint8_t>(whole >> 8);
  r[4] = static_cast<uint8_t>(value % 100);
  r[5] = selector;
  r[6] = static_cast<uint8_t>(slot);
  r[7] = static_cast<uint8_t>(slot >> 8);
}

void EncodeNewsStart(uint8_t* r, const char tag[3], uint16_t length, uint8_t type) {
  Begin(r, 'L');
  std::memcpy(r + 2, tag, 3);
  rivez::Store16(r + 5, length);
  r[7] = type;
}

void EncodeNewsPiece(uint8_t* r, const uint8_t* text, size_t n) {
  Begin(r, 'l');
  std::memcpy(r + 2, text, std::min<size_t>(n, 6));
}

void EncodeNewsEnd(uint8_t* r, uint8_t type) {
  Begin(r, 'L');
  std::memcpy(r + 2, "999", 3);
  r[7] = type;
}

void EncodeClear(uint8_t* r) { Begin(r, '*'); }

void EncodeMatchFrame(uint8_t* f, uint16_t no, int sec, uint32_t price, uint32_t volume, uint32_t matchNo) {
  std::memset(f, 0, kBigFrameSize);
  f[0] = 's';
  rivez::Store16(f + 1, no);
  Put24(f + 3, Hhmmss(sec));
  rivez::Store32(f + 6, price);
  f[10] = 2;  // decimals of the price
  rivez::Store32(f + 11, volume);
  rivez::Store32(f + 16, matchNo);
}

void EncodeQueueFrame(uint8_t* f, uint16_t no, bool ask, uint8_t wanted, uint8_t first, uint8_t count,
                      const uint32_t* entries) {
  std::memset(f, 0, kBigFrameSize);
  f[0] = 'v';
  rivez::Store16(f + 1, no);
  f[3] = ask ? 33 : 1;
  rivez::Store16(f + 4, wanted);
  f[6] = wanted;
  f[7] = first;
  count = std::min<uint8_t>(count, 9);
  f[8] = count;
  for (uint8_t i = 0; i < count; ++i) Put24(f + 9 + 3 * i, entries[i]);
}

void EncodeAlertFrame(uint8_t* f, uint16_t no, int sec, uint32_t price, uint8_t type, uint32_t volume,
                      uint32_t bid, uint32_t ask, std::string_view code) {
  std::memset(f, 0, kBigFrameSize);
  f[0] = 'V';
  rivez::Store16(f + 1, no);
  Put24(f + 3, Hhmmss(sec));
  rivez::Store32(f + 6, price);
  f[10] = static_cast<uint8_t>(((type & 7) << 3) | 2);
  rivez::Store32(f + 11, volume);
  rivez::Store32(f + 15, bid);
  rivez::Store32(f + 19, ask);
  std::memset(f + 23, ' ', 12);
  std::memcpy(f + 23, code.data(), std::min<size_t>(code.size(), 12));
}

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
