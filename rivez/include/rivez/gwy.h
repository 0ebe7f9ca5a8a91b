// The gateway (GWY) text exchange: the client sends its request bytes as they are (no RIVEZ
// header) and the gateway answers with a 17-character text header and the data.
//
//   bytes 0-2   reply code, three characters (G10, G11, G12, G13, G30)
//   bytes 3-4   status, two decimal digits (0 = success)
//   bytes 5-8   record count, four decimal digits
//   bytes 9-16  record size, eight characters: a decimal number, -1 for a chunked reply
//
// A chunked reply (G12 with record size -1) is a series of chunks, each after a 12-character
// header "%04d%08d": the last-chunk flag (1 on the last chunk) and the chunk's length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace rivez {
inline constexpr size_t kGwyHeaderSize = 17;
inline constexpr size_t kGwyChunkHeaderSize = 12;

struct GwyHeader {
  char code[4] = {};  // three characters and a terminator
  int status = 0;
  int count = 0;
  long size = 0;      // -1: chunked
};

// Parses a decimal field of n characters: optional blanks, an optional '-', digits, optional
// trailing blanks. False for anything else (no digits, stray characters).
inline bool ParseGwyNumber(const char* p, size_t n, long& value) {
  size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  bool negative = false;
  if (i < n && p[i] == '-') negative = true, ++i;
  size_t digits = 0;
  long v = 0;
  for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i, ++digits) v = v * 10 + (p[i] - '0');
  while (i < n && p[i] == ' ') ++i;
  if (digits == 0 || i != n) return false;
  value = negative ? -v : v;
  return true;
}

// Reads the 17-byte header; false when a field is not a number.
inline bool ParseGwyHeader(const uint8_t* in, GwyHeader& h) {
  const char* p = reinterpret_cast<const char*>(in);
  long status = 0, count = 0, size = 0;
  if (!ParseGwyNumber(p + 3, 2, status) || !ParseGwyNumber(p + 5, 4, count) ||
      !ParseGwyNumber(p + 9, 8, size) || status < 0 || count < 0)
    return false;
  std::memcpy(h.code, p, 3);
  h.code[3] = '\0';
  h.status = static_cast<int>(status);
  h.count = static_cast<int>(count);
  h.size = size;
  return true;
}

// Writes a header (the gateway's side); out holds 17 bytes, no terminator.
// Values beyond their field are clamped into it.
inline void FormatGwyHeader(const char* code, int status, int count, long size, uint8_t* out) {
  char text[64];
  if (size > 99999999) size = 99999999;
  if (size < -9999999) size = -9999999;
  std::snprintf(text, sizeof text, "%-3.3s%02d%04d%08ld", code, status % 100, count % 10000, size);
  std::memcpy(out, text, kGwyHeaderSize);
}

struct GwyChunkHeader {
  int last = 0;
  long length = 0;
};
inline bool ParseGwyChunkHeader(const uint8_t* in, GwyChunkHeader& c) {
  const char* p = reinterpret_cast<const char*>(in);
  long last = 0, length = 0;
  if (!ParseGwyNumber(p, 4, last) || !ParseGwyNumber(p + 4, 8, length) || length < 0) return false;
  c.last = static_cast<int>(last);
  c.length = length;
  return true;
}
inline void FormatGwyChunkHeader(int last, long length, uint8_t* out) {
  char text[64];
  if (length < 0) length = 0;
  std::snprintf(text, sizeof text, "%04d%08ld", last % 10000, length % 100000000);
  std::memcpy(out, text, kGwyChunkHeaderSize);
}
}  // namespace rivez
