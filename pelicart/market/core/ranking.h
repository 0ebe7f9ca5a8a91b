// Exchange rankings: the server ranks stocks by order book figures under group IDs 501..512 and
// answers the group query (kind 6) with 68-byte records, numbers big-endian:
//   0 (20) unused   20 name, UTF-8, NUL-terminated (32)   52 first value   56 second   60 third
//   64 (4) unused
// 501-504 total order quantity: name, quantity, volume, value (thousands, as an amount)
// 505-508 last withdrawn order: name, entry time HHMMSS, quantity, price (thousandths)
// 509-512 total withdrawn:      name, quantity, the quantity again as an amount
// The first and third ID of each range draw their quantity in the rise colour, the others in the
// fall colour. Colours are 0x00BBGGRR.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelicart::market {
inline constexpr size_t kRankingRecordSize = 68;
inline constexpr uint32_t kYellow = 0x66FFFF, kRise = 0x5050FF, kFall = 0x66FF66, kWhite = 0xFFFFFF;

struct RankingRecord {
  std::string name;
  uint32_t first = 0, second = 0, third = 0;
};
// Count = bytes / 68; a cut record at the end is not read.
std::vector<RankingRecord> DecodeRankings(std::string_view data);

enum class RankingRange { TotalOrder, LastWithdrawn, TotalWithdrawn, Other };
RankingRange RangeOf(int group);

struct Cell {
  std::string text;
  uint32_t colour = kWhite;
};
struct AmountUnits {
  std::string hundredMillion, tenThousand;
};
// v in thousands: "%.2f" with the hundred-million unit from 100000 up, the ten-thousand unit from
// 10 up, else plain.
std::string AmountText(double v, const AmountUnits& units);
// The row of one record under ranking `group` (no cells for groups outside 501..512).
std::vector<Cell> RankingRow(int group, const RankingRecord& r, const AmountUnits& units);

// The rankings the directory file sys/stk000.dat offers: from the second line on, lines whose first
// comma-separated token is three characters beginning with '5'; the second token is the name.
struct RankingEntry {
  int group = 0;
  std::string name;
};
std::vector<RankingEntry> ParseRankingList(std::string_view file);
// "501-name" as the combo list shows it.
std::string RankingLabel(const RankingEntry& e);
}  // namespace pelicart::market
