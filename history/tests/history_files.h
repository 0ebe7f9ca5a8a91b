// Test helpers: bars written as server blocks (network order) or as file images (little-endian),
// and a real-time source with fixed figures.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "history_core/realtime.h"
#include "history_core/records.h"

namespace history_test {

using history_core::Bar;

// A bar with a date and OHLC; the rest zero.
inline Bar MakeBar(int y, int m, int d, int32_t o, int32_t h, int32_t l, int32_t c, int32_t vol = 0) {
  Bar b;
  b.year = static_cast<uint16_t>(y);
  b.month = static_cast<uint8_t>(m);
  b.day = static_cast<uint8_t>(d);
  b.open = o;
  b.high = h;
  b.low = l;
  b.close = c;
  b.vol = vol;
  return b;
}

inline Bar MakeMinute(int y, int m, int d, int hh, int mm, int32_t o, int32_t h, int32_t l, int32_t c, int32_t vol) {
  Bar b = MakeBar(y, m, d, o, h, l, c, vol);
  b.hour = static_cast<uint8_t>(hh);
  b.minute = static_cast<uint8_t>(mm);
  return b;
}

inline void PutBE32(std::string& s, size_t at, uint32_t v) { rivez::Store32(reinterpret_cast<uint8_t*>(&s[at]), v); }
inline void PutLE32(std::string& s, size_t at, uint32_t v) {
  rivez::Store32LE(reinterpret_cast<uint8_t*>(&s[at]), v);
}

// One bar record of `size` bytes (64, 72 or 88), in network order when bigEndian.
inline std::string BarRecord(const std::string& code, const Bar& b, size_t size, bool bigEndian) {
  std::string r(size, '\0');
  r.replace(0, code.size(), code);
  r[16] = static_cast<char>(b.symbol);
  r[17] = static_cast<char>(b.divRight);
  if (bigEndian) {
    r[18] = static_cast<char>(b.year >> 8);
    r[19] = static_cast<char>(b.year);
  } else {
    r[18] = static_cast<char>(b.year);
    r[19] = static_cast<char>(b.year >> 8);
  }
  r[20] = static_cast<char>(b.month);
  r[21] = static_cast<char>(b.day);
  r[22] = static_cast<char>(b.hour);
  r[23] = static_cast<char>(b.minute);
  const int32_t fields[] = {b.open,  b.high, b.low,    b.close, b.vol,      b.rec,      b.amt,      b.ropen,
                            b.rhigh, b.rlow, b.rclose, b.ref,   b.extra[0], b.extra[1], b.extra[2], b.extra[3]};
  for (size_t i = 0; 24 + 4 * i + 4 <= size && i < 16; ++i) {
    uint32_t v = static_cast<uint32_t>(fields[i]);
    bigEndian ? PutBE32(r, 24 + 4 * i, v) : PutLE32(r, 24 + 4 * i, v);
  }
  return r;
}

// A server block: big-endian count, then the records in network order.
inline std::string BarBlock(const std::string& code, const std::vector<Bar>& bars, size_t size = 72) {
  std::string s(4, '\0');
  PutBE32(s, 0, static_cast<uint32_t>(bars.size()));
  for (const Bar& b : bars) s += BarRecord(code, b, size, true);
  return s;
}

// A margin (68) or foreign-holding (40) record from a date and values, network or file order.
inline std::string FactRecord(const std::string& code, int y, int m, int d, const std::vector<int32_t>& v, size_t size,
                              bool bigEndian) {
  std::string r(size, '\0');
  r.replace(0, code.size(), code);
  if (bigEndian) {
    r[16] = static_cast<char>(y >> 8);
    r[17] = static_cast<char>(y);
  } else {
    r[16] = static_cast<char>(y);
    r[17] = static_cast<char>(y >> 8);
  }
  r[18] = static_cast<char>(m);
  r[19] = static_cast<char>(d);
  for (size_t i = 0; i < v.size() && 20 + 4 * i + 4 <= size; ++i)
    bigEndian ? PutBE32(r, 20 + 4 * i, static_cast<uint32_t>(v[i]))
              : PutLE32(r, 20 + 4 * i, static_cast<uint32_t>(v[i]));
  return r;
}

// A file image: header with the given tag, count and record size, then the records as given.
inline std::vector<uint8_t> FileImage(const std::string& code, uint32_t tag, uint32_t count, uint32_t recordSize,
                                      const std::string& records) {
  std::string s(28, '\0');
  s.replace(0, code.size(), code);
  PutLE32(s, 16, tag);
  PutLE32(s, 20, count);
  PutLE32(s, 24, recordSize);
  s += records;
  return std::vector<uint8_t>(s.begin(), s.end());
}

// A day-file image of bars in the 72-byte (or another) record form, counted exactly.
inline std::vector<uint8_t> DayImage(const std::string& code, const std::vector<Bar>& bars, uint32_t size = 72,
                                     uint32_t tag = 64) {
  std::string recs;
  for (const Bar& b : bars) recs += BarRecord(code, b, size, false);
  return FileImage(code, tag, static_cast<uint32_t>(bars.size()), size, recs);
}

// Real-time figures per stock code.
class FakeRealtime : public history_core::IRealtimeSource {
 public:
  struct Stock {
    int open = 570, close = 900;
    history_core::RealtimeDay today;
  };
  std::map<std::string, Stock> stocks;

  bool TradingHours(std::string_view code, int& open, int& close) const override {
    auto it = stocks.find(std::string(code));
    if (it == stocks.end()) return false;
    open = it->second.open;
    close = it->second.close;
    return true;
  }
  bool Today(std::string_view code, history_core::RealtimeDay& out) const override {
    auto it = stocks.find(std::string(code));
    if (it == stocks.end()) return false;
    out = it->second.today;
    return true;
  }
};

}  // namespace history_test
