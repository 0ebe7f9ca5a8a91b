/*
 * Decodes and encodes the little-endian file layouts at fixed byte offsets: a header of a
 * kCodeSize-byte code followed by tag, count and record size at 16, 20 and 24, and bar, margin and
 * foreign records whose fields start at byte 16.
 */
#include "history_core/records.h"

namespace history_core {

FileHeader DecodeHeader(const uint8_t* p) {
  FileHeader h;
  std::memcpy(h.code, p, kCodeSize);
  // Terminated here so the code is a C string even when all kCodeSize bytes are used.
  h.code[kCodeSize] = '\0';
  h.tag = rivez::Load32LE(p + 16);
  h.count = rivez::Load32LE(p + 20);
  h.recordSize = rivez::Load32LE(p + 24);
  return h;
}

void EncodeHeader(const FileHeader& h, uint8_t* p) {
  std::memset(p, 0, kCodeSize);
  // The code area is zero-filled first; only the bytes up to the first NUL, at most kCodeSize, are
  // copied.
  std::memcpy(p, h.code, strnlen(h.code, kCodeSize));
  rivez::Store32LE(p + 16, h.tag);
  rivez::Store32LE(p + 20, h.count);
  rivez::Store32LE(p + 24, h.recordSize);
}

Bar DecodeBar(const uint8_t* p, size_t recordSize) {
  Bar b;
  b.symbol = p[16];
  b.divRight = p[17];
  b.year = rivez::Load16LE(p + 18);
  b.month = p[20];
  b.day = p[21];
  b.hour = p[22];
  b.minute = p[23];
  b.open = LoadLE32s(p + 24);
  b.high = LoadLE32s(p + 28);
  b.low = LoadLE32s(p + 32);
  b.close = LoadLE32s(p + 36);
  b.vol = LoadLE32s(p + 40);
  b.rec = LoadLE32s(p + 44);
  b.amt = LoadLE32s(p + 48);
  b.ropen = LoadLE32s(p + 52);
  b.rhigh = LoadLE32s(p + 56);
  b.rlow = LoadLE32s(p + 60);
  b.rclose = LoadLE32s(p + 64);
  b.ref = LoadLE32s(p + 68);
  // The four extra fields are read only from records at least kBarV3Size long.
  if (recordSize >= kBarV3Size)
    for (int i = 0; i < 4; ++i) b.extra[i] = LoadLE32s(p + 72 + 4 * i);
  return b;
}

MarginRecord DecodeMargin(const uint8_t* p) {
  MarginRecord r;
  r.year = rivez::Load16LE(p + 16);
  r.month = p[18];
  r.day = p[19];
  for (int i = 0; i < kMarginFieldCount; ++i) r.v[i] = LoadLE32s(p + 20 + 4 * i);
  return r;
}

ForeignRecord DecodeForeign(const uint8_t* p) {
  ForeignRecord r;
  r.year = rivez::Load16LE(p + 16);
  r.month = p[18];
  r.day = p[19];
  for (int i = 0; i < kForeignFieldCount; ++i) r.v[i] = LoadLE32s(p + 20 + 4 * i);
  return r;
}

// Stops at the first NUL or after max bytes, whichever comes first.
std::string CodeText(const char* p, size_t max) { return std::string(p, strnlen(p, max)); }

}  // namespace history_core
