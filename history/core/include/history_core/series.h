// A read-only view of a table's bars for the indicators: one column per price, volume and
// amount, each a strided view into the table's records, plus the table's typical-price rule.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "history_core/records.h"

namespace history_core {

class Column {
 public:
  Column() = default;
  Column(const void* first, size_t stride) : base_(static_cast<const uint8_t*>(first)), stride_(stride) {}
  int32_t operator[](size_t i) const {
    int32_t v;
    std::memcpy(&v, base_ + i * stride_, sizeof v);
    return v;
  }

 private:
  const uint8_t* base_ = nullptr;
  size_t stride_ = 0;
};

enum class TypicalRule {
  Rounded,  // day tables: (O + H + L + C) * 0.25 + 0.5, truncated
  Shift,    // minute tables: (O + H + L + C) >> 2
};

struct BarSeries {
  Column open, high, low, close, vol, amt;
  size_t count = 0;
  TypicalRule typical = TypicalRule::Rounded;

  int32_t Typical(size_t i) const {
    int64_t sum = int64_t{open[i]} + high[i] + low[i] + close[i];
    if (typical == TypicalRule::Shift) return static_cast<int32_t>(sum >> 2);
    return static_cast<int32_t>((sum + 2) / 4);  // sum x 0.25 + 0.5, truncated
  }

  // The raw or the dividend-adjusted prices of bars[0 .. count).
  static BarSeries Of(const Bar* bars, size_t count, bool adjusted, TypicalRule rule) {
    BarSeries s;
    if (count == 0) return s;
    const size_t stride = sizeof(Bar);
    const Bar& b = bars[0];
    s.open = Column(adjusted ? &b.ropen : &b.open, stride);
    s.high = Column(adjusted ? &b.rhigh : &b.high, stride);
    s.low = Column(adjusted ? &b.rlow : &b.low, stride);
    s.close = Column(adjusted ? &b.rclose : &b.close, stride);
    s.vol = Column(&b.vol, stride);
    s.amt = Column(&b.amt, stride);
    s.count = count;
    s.typical = rule;
    return s;
  }
};

}  // namespace history_core
