// Appends little-endian fields to a byte vector: the byte order of the workbook file format.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "rivez/coding.h"

namespace history::xls {

class ByteSink {
 public:
  explicit ByteSink(std::vector<uint8_t>& out) : out_(out) {}

  void Put8(uint8_t v) { out_.push_back(v); }
  void Put16(uint16_t v) {
    const size_t at = Grow(2);
    rivez::Store16LE(&out_[at], v);
  }
  void Put32(uint32_t v) {
    const size_t at = Grow(4);
    rivez::Store32LE(&out_[at], v);
  }
  // An IEEE 754 double, as the file stores it (little-endian).
  void PutDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(static_cast<uint32_t>(bits));
    Put32(static_cast<uint32_t>(bits >> 32));
  }
  void PutBytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  void PutZeros(size_t count) { out_.insert(out_.end(), count, 0); }

  size_t size() const { return out_.size(); }
  // Overwrites a 32-bit field written earlier (an offset known only later).
  void Patch32(size_t at, uint32_t v) { rivez::Store32LE(&out_[at], v); }

 private:
  size_t Grow(size_t n) {
    const size_t at = out_.size();
    out_.resize(at + n);
    return at;
  }

  std::vector<uint8_t>& out_;
};

}  // namespace history::xls
