/*
 * Parses a text list of indices and stocks into a Universe, classifies codes by board and price
 * limit, and pads a universe with generated stocks. ParseUniverse reads line by line, strips #
 * comments, splits with Tokens and checks each entry with IsValidCode and ParsePrice, placing
 * indices ahead of stocks. AddGeneratedStocks draws code prefixes by weight from an Rng seeded
 * from seed and gives each new stock a serial name and an industry from Industries.
 */
#include "rivezd/universe.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "rivezd/rng.h"

namespace rivezd {
namespace {

// Spaces, tabs and carriage returns all separate tokens, and runs of them yield no empty tokens,
// so "  a\tb\r" gives a and b.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// "12.34" -> 1234; false for anything but digits with at most two decimals.
bool ParsePrice(std::string_view t, int32_t& cents) {
  // The whole part is capped at 1000000 while digits are read, which keeps whole * 100 + frac
  // within int32.
  int64_t whole = 0;
  int frac = 0, fracDigits = 0;
  size_t i = 0, digits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
    whole = whole * 10 + (t[i] - '0');
    if (whole > 1000000) return false;
  }
  if (digits == 0) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      if (++fracDigits > 2) return false;
      frac = frac * 10 + (t[i] - '0');
    }
    if (fracDigits == 0) return false;
  }
  // Trailing text such as "12.3x" fails here; a leading sign already failed on zero digits.
  if (i != t.size()) return false;
  // One decimal means tenths: "12.5" gives frac 5, scaled to 50, so cents is 1250.
  if (fracDigits == 1) frac *= 10;
  cents = static_cast<int32_t>(whole * 100 + frac);
  // A zero price such as "0.00" is rejected.
  return cents > 0;
}

}  // namespace

size_t Universe::StockCount() const {
  return static_cast<size_t>(
      std::count_if(securities.begin(), securities.end(), [](const Security& s) { return !s.isIndex(); }));
}

// Six digits and then K or J; for example 600000K passes and 60000K fails on length.
bool IsValidCode(std::string_view code) {
  if (code.size() != 7) return false;
  for (size_t i = 0; i < 6; ++i)
    if (code[i] < '0' || code[i] > '9') return false;
  return code[6] == 'K' || code[6] == 'J';
}

Board BoardOfCode(std::string_view code) {
  std::string_view p = code.substr(0, 3);
  // For K codes only 688 and 689 mean Star; for other codes only 300 and 301 mean ChiNext, so a K
  // code starting 300 is main board.
  if (code.size() > 6 && code[6] == 'K') return (p == "688" || p == "689") ? Board::kStar : Board::kMain;
  return (p == "300" || p == "301") ? Board::kChiNext : Board::kMain;
}

bool IsSpecialTreatment(std::string_view name) {
  return name.substr(0, 2) == "ST" || name.substr(0, 3) == "*ST";
}

// ChiNext and Star get 20 whatever the name, so only a main-board ST name gets 5.
int LimitPercent(const Security& s) {
  if (s.isIndex()) return 0;
  if (s.board == Board::kChiNext || s.board == Board::kStar) return 20;
  if (IsSpecialTreatment(s.name)) return 5;
  return 10;
}

const std::vector<std::string>& Industries() {
  static const std::vector<std::string> list = {
      "银行", "证券", "保险", "房地产", "食品饮料", "医药", "电子", "计算机",
      "通信", "电力设备", "电力", "公用事业", "汽车", "家用电器", "机械", "国防军工",
      "有色金属", "钢铁", "煤炭", "石油石化", "化工", "建材", "建筑", "交通运输",
      "商贸零售", "传媒", "农林牧渔", "美容护理", "纺织服饰", "轻工制造", "环保", "社会服务"};
  return list;
}

bool ParseUniverse(std::string_view text, Universe& out, std::string& error) {
  // Built locally and moved into out only on success, so out is untouched on any error.
  Universe u;
  std::set<std::string> codes;
  enum { kNone, kIndices, kStocks } section = kNone;
  size_t lineNo = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  std::vector<Security> indices, stocks;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // On a last line without a newline pos becomes size + 1, which ends the loop.
    pos = end + 1;
    // Counted before any skip, so blank and comment lines still advance the number that fail
    // reports.
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto tokens = Tokens(line);
    if (tokens.empty()) continue;
    // A header must stand alone on its line; with more tokens it is read as an entry and fails the
    // code check.
    if (tokens.size() == 1 && tokens[0] == "[indices]") {
      section = kIndices;
      continue;
    }
    if (tokens.size() == 1 && tokens[0] == "[stocks]") {
      section = kStocks;
      continue;
    }
    if (section == kNone) return fail("entry before [indices] or [stocks]");
    if (tokens.size() < 2 || tokens.size() > 4) return fail("expected CODE NAME [PRICE [INDUSTRY]]");
    Security s;
    s.code = std::string(tokens[0]);
    if (!IsValidCode(s.code)) return fail("bad code " + s.code);
    s.name = std::string(tokens[1]);
    if (s.name.size() > kMaxNameBytes) return fail("name longer than 15 bytes: " + s.name);
    // The price is optional; without it refPrice keeps its default.
    if (tokens.size() >= 3 && !ParsePrice(tokens[2], s.refPrice)) return fail("bad price " + std::string(tokens[2]));
    if (tokens.size() == 4) s.industry = std::string(tokens[3]);
    s.exchange = s.code[6] == 'K' ? Exchange::kShanghai : Exchange::kShenzhen;
    s.board = section == kIndices ? Board::kIndex : BoardOfCode(s.code);
    // Duplicates are checked across both sections, so a code can appear once in total.
    if (!codes.insert(s.code).second) return fail("duplicate code " + s.code);
    (section == kIndices ? indices : stocks).push_back(std::move(s));
  }
  if (stocks.size() > kMaxStocks) {
    error = "more than 5000 stocks";
    return false;
  }
  if (stocks.size() + indices.size() > 0xFFFE) {
    error = "too many securities";
    return false;
  }
  // Indices come first, each group in file order.
  u.securities = std::move(indices);
  for (auto& s : stocks) u.securities.push_back(std::move(s));
  out = std::move(u);
  return true;
}

void AddGeneratedStocks(Universe& universe, size_t stocks, uint64_t seed) {
  // Only stocks count toward the target, and nothing is removed when there are already enough.
  stocks = std::min(stocks, kMaxStocks);
  size_t have = universe.StockCount();
  if (have >= stocks) return;
  std::set<std::string> used;
  for (const auto& s : universe.securities) used.insert(s.code);
  struct Range {
    const char* prefix;
    char market;
    int weight;
  };
  static const Range ranges[] = {{"600", 'K', 10}, {"601", 'K', 6}, {"603", 'K', 10}, {"605", 'K', 3},
                                 {"688", 'K', 10}, {"000", 'J', 8}, {"002", 'J', 18}, {"001", 'J', 3},
                                 {"003", 'J', 2},  {"300", 'J', 20}, {"301", 'J', 10}};
  int totalWeight = 0;
  for (const auto& r : ranges) totalWeight += r.weight;
  Rng rng(Mix(seed, 0x67656E6572617465ull));  // "generate"
  const auto& industries = Industries();
  size_t serial = 0;
  while (have < stocks) {
    // With the weights summing to 100, a pick of 12 skips 600 (weight 10) and lands in 601 because
    // 12 - 10 = 2 is below 6.
    int pick = static_cast<int>(rng.Below(static_cast<uint32_t>(totalWeight)));
    const Range* range = &ranges[0];
    for (const auto& r : ranges) {
      if (pick < r.weight) {
        range = &r;
        break;
      }
      pick -= r.weight;
    }
    char code[8];
    std::snprintf(code, sizeof code, "%s%03u%c", range->prefix, rng.Below(1000), range->market);
    // A code already present or drawn earlier is redrawn; the loop keeps drawing until enough new
    // codes are found.
    if (!used.insert(code).second) continue;
    Security s;
    s.code = code;
    // Counts only accepted codes, and names take it modulo 10000, so serial 10000 is named 0000
    // again.
    ++serial;
    char name[32];
    // About one in fifty draws gets an ST prefix, which LimitPercent turns into a 5 limit on the
    // main board.
    const bool st = rng.Below(50) == 0;
    std::snprintf(name, sizeof name, "%s模拟%04zu", st ? "ST" : "", serial % 10000);
    s.name = name;
    s.industry = industries[rng.Below(static_cast<uint32_t>(industries.size()))];
    s.exchange = range->market == 'K' ? Exchange::kShanghai : Exchange::kShenzhen;
    s.board = BoardOfCode(s.code);
    s.generated = true;
    universe.securities.push_back(std::move(s));
    ++have;
  }
}

}  // namespace rivezd
