// A reader of the feed records as the client's resolver interprets them, for checking what the
// simulator sends (only the codes the simulator uses).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "rivez/coding.h"
#include "rivezd/feed.h"

namespace rivezd_test {

inline uint32_t Value24(const uint8_t* r) { return (uint32_t{r[4]} << 16) | (uint32_t{r[5]} << 8) | r[6]; }
// The resolver's price scaling for a stock with two decimals: unit code u gives dv decimals
// (0 -> 3, 1 -> 0, 2 -> 1, 3 -> 2); k = 2 - dv multiplies by 10^k for k = 1..3.
inline uint32_t Scaled(uint32_t v, uint8_t u) {
  const int dv = u == 0 ? 3 : u == 1 ? 0 : u == 2 ? 1 : 2;
  const int k = 2 - dv;
  return k == 1 ? v * 10 : k == 2 ? v * 100 : k == 3 ? v * 1000 : v;
}
inline uint32_t Volume28(const uint8_t* r) {
  return ((uint32_t{r[7]} >> 4) << 24) | (uint32_t{r[6]} << 16) | (uint32_t{r[5]} << 8) | r[4];
}

// Per-stock values the resolver would store from 's' and 'V' records.
struct StockView {
  int32_t last = 0, open = 0, high = 0, low = 0, yst = 0, bid = 0, ask = 0;
  uint32_t vol = 0, amount = 0;
};

struct FeedView {
  std::map<uint16_t, StockView> stocks;
  std::vector<uint32_t> sequences;
  int tradeHour = -1, tradeMin = -1, tradeSec = -1;
  int statusCode = -1;

  void Record(const uint8_t* r) {
    const uint16_t no = rivez::Load16(r + 2);
    switch (r[1]) {
      case 's': {
        StockView& s = stocks[no];
        const uint32_t v = Scaled(Value24(r), r[7] & 3);
        switch (r[7] >> 4) {
          case 0: case 8: s.last = v; break;
          case 1: s.high = s.last = v; break;
          case 2: s.low = s.last = v; break;
          case 3: s.open = s.low = s.high = s.last = v; break;
          case 4: s.yst = v; break;
          case 9: s.bid = v; break;
          case 10: s.ask = v; break;
          default: break;
        }
        break;
      }
      case 'V': {
        StockView& s = stocks[no];
        if ((r[7] & 15) == 1 || (r[7] & 15) == 2) s.vol = Volume28(r);
        if ((r[7] & 15) == 10) s.amount = Volume28(r);
        break;
      }
      case 't':
        tradeHour = r[2], tradeMin = r[4], tradeSec = r[6];
        break;
      case 'T':
        statusCode = r[7];
        break;
      default:
        break;
    }
  }
  // One 44-byte packet whose leading word is big-endian.
  void Packet(const uint8_t* p) {
    sequences.push_back(rivez::Load32(p));
    if (p[4] == rivez::kRtKindRecords)
      for (uint8_t i = 0; i < p[7] && i < 4; ++i) Record(p + 8 + 9 * i);
  }
};

}  // namespace rivezd_test
