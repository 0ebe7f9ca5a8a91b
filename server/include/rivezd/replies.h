// Reply payloads the simulator builds, laid out as the client reads them. Where the client only
// passes bytes through (or leaves a layout to the server), the layout chosen here is stated.
// All numbers big-endian unless said otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "rivezd/market.h"

namespace rivezd {

using Bytes = std::vector<uint8_t>;

// ---- quotes ----
// Service 1006 reply: a 16-byte header (registration id, then the three record counts of the
// request: all records are counted in the first) followed by 444-byte quote records.
inline constexpr size_t kQuoteReplyHeaderSize = 16;
// The 444-byte quote record of a security (quarry's layout; the status word at +316 is written
// little-endian, as the store reads it).
void EncodeQuoteRecord(const Market& m, const SecurityState& s, uint8_t* out);
// The 84-byte stock-table record (service 1030 kind 4, and the first 84 bytes of a quote record).
void EncodeTsd04(const SecurityState& s, uint8_t* out);
// Service 1002: 12 bytes (year, month, day, hour, minute, second, status code, trading minutes,
// day-off flag 0).
void EncodeTradeStatus(const Market& m, uint8_t* out);

// Service 1016, 68 bytes: +0 code (16), +16 name (16), +32 up count (16-bit), +34 down count
// (16-bit), then eight 32-bit values from +36: yesterday's close, open, high, low, last, volume,
// amount (thousands), time (HHMMSS).
inline constexpr size_t kIndexInfoSize = 68;
void EncodeIndexInfo(const SecurityState& s, uint8_t* out);
// Service 1024, 128 bytes: four 32-byte entries for 000001K, 399001J, 399106J, 000300K:
// +0 code (8), +8 last, +12 yesterday's close, +16 volume, +20 amount (thousands), +24 up count
// (16-bit), +26 down count (16-bit), +28 unchanged count (16-bit), +30 zero.
void EncodeMarketSummary(const Market& m, uint8_t* out);
// Service 1013, 56 bytes, fourteen 32-bit words: trade date, time, status code, number of
// stocks, of stocks traded, rising, falling, unchanged, limit-up, limit-down, Shanghai amount and
// Shenzhen amount (thousands), Shanghai and Shenzhen volume.
void EncodeFixTran(const Market& m, uint8_t* out);
// Service 1035, 83 bytes per group: +0 group id (16-bit), +2 type (8), +10 exchange position (4),
// +14 type by exchange position (4), +18 used, +19 available (bytes), +29 real-time number
// (16-bit), +31 name (32), +68 number of member stocks (32-bit).
void EncodeStockTypeRecord(const Market& m, uint16_t group, uint8_t* out);

// ---- intraday detail ----
// Service 1007: tick records of the requested kind (1: 24 bytes bid, ask, last, volume, amount;
// 2: 16 bytes last, volume, amount; 3: 12 bytes last, volume; 9: 20 bytes bid, ask, last,
// volume), each after a 16-bit tick number (minutes after midnight + 1), a second byte and the
// type byte; volumes and amounts cumulative. No header. Ticks `first` onwards (0-based), at most
// `count` of them (0 = all). False for an unknown kind.
bool EncodeTicks(const Market& m, const SecurityState& s, uint8_t kind, uint32_t first, uint32_t count, Bytes& out);
// Service 1029: 16-byte records (time HHMMSS, match number, price, volume). tick = 0: the day's
// matches; tick = n: those of the n-th tick (1-based). No header.
void EncodeMatches(const Market& m, const SecurityState& s, uint32_t tick, Bytes& out);
// Service 1041: bid count, ask count, 50 bid volumes, 50 ask volumes (408 bytes).
inline constexpr size_t kOrderDetailSize = 408;
void EncodeOrderDetail(const Market& m, const SecurityState& s, uint8_t* out);
// Service 1040: per security a record of 32 bytes (code 16, name 16), stock number (16-bit),
// entry count n (16-bit) and n entries of 32 bytes, one per minute from 09:30 to now: time
// HHMM00, bid volume total, ask volume total, traded volume, bid orders, ask orders, trade
// reports, traded amount (thousands); traded values cumulative.
void EncodeGroupDetail(const Market& m, const SecurityState& s, Bytes& out);
// Service 1010: per security a record of 32 bytes (code 16, name 16), stock number, entry count
// n and n entries of six 16-bit counts (up, untraded, down, limit-up, unchanged, limit-down):
// one entry (now) with selector 0, else one per minute from 09:30. Stocks that are no index have
// no breadth: n = 0.
void EncodeUpDown(const Market& m, const SecurityState& s, uint32_t selector, Bytes& out);
// Service 1030 kind 6: 68-byte ranking records: +0 code (16), +16 four zero bytes, +20 name
// (32), +52 first, +56 second, +60 third value, +64 the stock number. 501-504: order total,
// volume, amount (thousands); 505-508: withdrawn lots, price in thousandths, entry time HHMMSS;
// 509-512: total withdrawn lots, withdrawn order count, zero. Twenty records, largest first.
inline constexpr size_t kRankingSize = 68;
bool EncodeRanking(const Market& m, uint16_t ranking, Bytes& out);

// ---- news ----
// Service 1015: kind 4 one item as text; other kinds the day's items, each an 8-byte key, a
// 32-bit length and the text.
void EncodeNews(const Market& m, uint8_t kind, Bytes& out);

}  // namespace rivezd
