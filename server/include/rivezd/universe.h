// The securities the simulator quotes: the shipped list of real listed codes (share/simulator/
// universe.txt, compiled in) or a file given on the command line, plus generated stocks for
// scale (--stocks N).
//
// Universe text: '#' starts a comment; "[indices]" and "[stocks]" open the two sections; each
// line is "CODE NAME [PRICE [INDUSTRY]]" separated by blanks: CODE is six digits and K
// (Shanghai) or J (Shenzhen), NAME a UTF-8 short name of at most 15 bytes, PRICE yesterday's
// close in currency units (two decimals at most; absent = chosen by the model), INDUSTRY a
// UTF-8 word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rivezd {

// The market number is also the exchange position of a stock ("1" or "2").
enum class Exchange : uint8_t { kShanghai = 1, kShenzhen = 2 };
enum class Board : uint8_t { kIndex, kMain, kChiNext, kStar };

struct Security {
  std::string code;
  std::string name;
  std::string industry;
  Exchange exchange = Exchange::kShanghai;
  Board board = Board::kMain;
  int32_t refPrice = 0;  // 0.01 units; 0 = the model chooses
  bool generated = false;
  bool isIndex() const { return board == Board::kIndex; }
};

struct Universe {
  std::vector<Security> securities;  // indices first, then stocks, in file order
  size_t StockCount() const;
};

inline constexpr size_t kMaxNameBytes = 15;
inline constexpr size_t kMaxStocks = 5000;

// Parses a universe text; false with a message naming the line on any malformed entry or a
// duplicated code.
bool ParseUniverse(std::string_view text, Universe& out, std::string& error);
// Adds deterministic generated stocks (codes not yet used, names "模拟NNNN", a few "ST模拟NNNN")
// until the universe holds `stocks` stocks; never more than kMaxStocks.
void AddGeneratedStocks(Universe& universe, size_t stocks, uint64_t seed);

bool IsValidCode(std::string_view code);
Board BoardOfCode(std::string_view code);
// Names of specially treated stocks begin with "ST" or "*ST".
bool IsSpecialTreatment(std::string_view name);
// Daily price limit in percent of yesterday's close: 20 for the ChiNext (300xxx, 301xxx) and
// STAR (688xxx, 689xxx) boards, else 5 for specially treated names, else 10; 0 for indices.
int LimitPercent(const Security& s);
// The industries of the simulator, in the order of their directory codes (7201 upward).
const std::vector<std::string>& Industries();

// The shipped universe and demo accounts (share/simulator), compiled into the program.
std::string_view ShippedUniverse();
std::string_view ShippedAccounts();
std::string_view ShippedVersionRecord();
std::string_view ShippedNewsText();

}  // namespace rivezd
