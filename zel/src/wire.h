// Byte-order loads and stores at a byte address, for the wire records the resolver reads.
// Big-endian unless the name says otherwise; "Host" keeps the machine's own order.
#pragma once
#include <cstdint>
#include <cstring>

namespace zel::wire {
inline uint16_t Load16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t Load24(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}
inline uint32_t Load32(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline uint16_t Load16LE(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint16_t LoadHost16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint32_t LoadHost32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void StoreHost16(unsigned char* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }
inline void StoreHost32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

// Converts the big-endian field at p to host order in place; returns the value.
inline uint16_t NetToHost16(unsigned char* p) {
  uint16_t v = Load16(p);
  StoreHost16(p, v);
  return v;
}
inline uint32_t NetToHost32(unsigned char* p) {
  uint32_t v = Load32(p);
  StoreHost32(p, v);
  return v;
}
}  // namespace zel::wire
