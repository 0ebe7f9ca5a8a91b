// Explicit byte-order load/store at a byte address. Every wire field is read and written with
// these, never by casting a structure over a buffer. Big-endian (network order) unless the name
// says otherwise; the "Host" forms keep the machine's own order (fields a caller has converted).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace rivez {

inline void Store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void Store32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t Load24(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | static_cast<uint32_t>(p[2]);
}
inline uint32_t Load32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline void Store16LE(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Store32LE(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline uint16_t Load16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Load32LE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint16_t LoadHost16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint32_t LoadHost32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreHost16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
inline void StoreHost32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// Converts the big-endian field at p to host order in place and returns the value (and back: the
// swap is its own inverse).
inline uint16_t NetToHost16(uint8_t* p) {
  const uint16_t v = Load16(p);
  StoreHost16(p, v);
  return v;
}
inline uint32_t NetToHost32(uint8_t* p) {
  const uint32_t v = Load32(p);
  StoreHost32(p, v);
  return v;
}
inline void HostToNet16(uint8_t* p) { Store16(p, LoadHost16(p)); }
inline void HostToNet32(uint8_t* p) { Store32(p, LoadHost32(p)); }

// A NUL-padded text field of `size` bytes: copies at most `size` bytes of text (a text of exactly
// `size` characters loses its terminator) and zero-fills the rest. A null text leaves zeros.
inline void StoreText(uint8_t* p, size_t size, const char* text) {
  size_t n = 0;
  if (text)
    while (n < size && text[n] != '\0') ++n;
  std::memcpy(p, text ? text : "", n);
  std::memset(p + n, 0, size - n);
}
// Reads a text field of `size` bytes into out (capacity size + 1), always terminated.
inline void LoadText(const uint8_t* p, size_t size, char* out) {
  size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  std::memcpy(out, p, n);
  out[n] = '\0';
}
// Length of the text in a field: up to its first NUL or the field's end.
inline size_t TextLength(const uint8_t* p, size_t size) {
  size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  return n;
}
// The text of a field: up to its first NUL, never past the field's end.
inline std::string FieldText(const uint8_t* p, size_t size) {
  return std::string(reinterpret_cast<const char*>(p), TextLength(p, size));
}

}  // namespace rivez
