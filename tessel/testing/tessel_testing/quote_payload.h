// Realistic reply payloads for the codec's tests and benchmark: 444-byte quote records as a server
// sends them, big-endian, with prices that follow random walks.
#pragma once
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace tessel_testing {

inline constexpr size_t kQuoteRecordSize = 444;

inline void StoreBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// `records` quote records cycling over `stocks` stocks. Each record: stock code text (16 bytes,
// NUL-padded), stock number, trade time, previous close, open, high, low, last price, volume and
// amount counters, five bid and five ask levels (price and volume), then zero padding.
// Prices of a stock walk in steps of -2..+2 ticks; volumes only grow.
inline std::vector<uint8_t> QuotePayload(size_t records, unsigned stocks = 40, uint32_t seed = 1) {
  struct Stock {
    uint32_t last, open, high, low, close, volume, amount;
  };
  std::mt19937 rng(seed);
  std::vector<Stock> book(stocks);
  for (auto& s : book) {
    s.close = 500 + rng() % 30000;
    s.last = s.open = s.high = s.low = s.close;
    s.volume = rng() % 1000;
    s.amount = s.volume * s.close;
  }
  std::vector<uint8_t> out(records * kQuoteRecordSize, 0);
  uint32_t time = 93000;
  for (size_t r = 0; r < records; ++r) {
    const unsigned n = static_cast<unsigned>(r % stocks);
    Stock& s = book[n];
    const int step = static_cast<int>(rng() % 5) - 2;
    if (step < 0 && s.last < 10) s.last += 5; else s.last += static_cast<uint32_t>(step);
    if (s.last > s.high) s.high = s.last;
    if (s.last < s.low) s.low = s.last;
    const uint32_t traded = rng() % 50;
    s.volume += traded;
    s.amount += traded * s.last;
    if (n == 0 && ++time % 100 == 60) time += 40;

    uint8_t* p = &out[r * kQuoteRecordSize];
    std::snprintf(reinterpret_cast<char*>(p), 16, "%06u%c", n < stocks / 2 ? 600000 + n : n, n < stocks / 2 ? 'K' : 'J');
    p[16] = static_cast<uint8_t>(n >> 8);
    p[17] = static_cast<uint8_t>(n);
    StoreBe32(p + 20, time);
    StoreBe32(p + 24, s.close);
    StoreBe32(p + 28, s.open);
    StoreBe32(p + 32, s.high);
    StoreBe32(p + 36, s.low);
    StoreBe32(p + 40, s.last);
    StoreBe32(p + 44, s.volume);
    StoreBe32(p + 48, s.amount);
    for (int level = 0; level < 5; ++level) {
      StoreBe32(p + 52 + 4 * level, s.last - static_cast<uint32_t>(level + 1));
      StoreBe32(p + 72 + 4 * level, rng() % 5000);
      StoreBe32(p + 92 + 4 * level, s.last + static_cast<uint32_t>(level + 1));
      StoreBe32(p + 112 + 4 * level, rng() % 5000);
    }
  }
  return out;
}

}  // namespace tessel_testing
