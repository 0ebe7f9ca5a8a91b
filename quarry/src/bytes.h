// Explicit loads and stores of fixed-width numbers at a byte offset, in a named byte order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace quarry::bytes {
inline uint32_t LoadBE32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t LoadBE16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t LoadLE32(const unsigned char* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}
inline uint16_t LoadLE16(const unsigned char* p) { return uint16_t(p[1] << 8 | p[0]); }
inline void StoreLE32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}
inline void StoreLE16(unsigned char* p, uint16_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }

// Host order is the order of the machine: a converted record is read with a plain copy.
inline uint32_t LoadHost32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void StoreHost32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint16_t LoadHost16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void StoreHost16(unsigned char* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Network (big-endian) to host order in place.
inline void NetToHost32(unsigned char* p) { StoreHost32(p, LoadBE32(p)); }
inline void NetToHost16(unsigned char* p) { StoreHost16(p, LoadBE16(p)); }

// The text of a fixed field: up to the first NUL, never past the field.
inline std::string FieldText(const unsigned char* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}
}  // namespace quarry::bytes
