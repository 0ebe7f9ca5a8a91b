/*
 * Holds the stock table's codes, names and name initials, and ranks them against typed text.
 * FromStockTable reads the table row by row through Add, which computes the initials once per
 * entry. Match then scans every entry on each call.
 */
#include "shell/core/stock_search.h"

#include <algorithm>

#include "quarry/stock_table.h"
#include "shell/core/pinyin_initials.h"

namespace pelicart {
namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

void StockSearch::Add(std::string code, std::string name) {
  std::string initials = PinyinInitials(name);
  entries_.push_back(StockEntry{std::move(code), std::move(name), std::move(initials)});
}

std::vector<const StockEntry*> StockSearch::Match(std::string_view typed, size_t limit) const {
  std::vector<const StockEntry*> out;
  const std::string key = Upper(typed);
  if (key.empty() || limit == 0) return out;
  // Ranks 0..3: code prefix, initials prefix, name prefix, anything containing the text.
  std::vector<const StockEntry*> ranked[4];
  for (const StockEntry& e : entries_) {
    const std::string code = Upper(e.code);
    // Each entry goes to the first rank it meets. Typing "60" puts code "600000K" in rank 0 even
    // if its initials also match. Names are compared with the text as typed, not upper-cased.
    if (StartsWith(code, key)) ranked[0].push_back(&e);
    else if (StartsWith(e.initials, key)) ranked[1].push_back(&e);
    else if (StartsWith(e.name, typed)) ranked[2].push_back(&e);
    else if (code.find(key) != std::string::npos || e.initials.find(key) != std::string::npos ||
             e.name.find(typed) != std::string::npos)
      ranked[3].push_back(&e);
  }
  for (const auto& rank : ranked)
    for (const StockEntry* e : rank) {
      // Ranks are emptied best first, so if rank 0 alone fills the limit, every later rank is
      // dropped.
      if (out.size() >= limit) return out;
      out.push_back(e);
    }
  return out;
}

StockSearch StockSearch::FromStockTable() {
  StockSearch search;
  const unsigned long count = RdmGetCountOfAllStocks();
  char code[32], name[128];
  for (unsigned long row = 0; row < count; ++row) {
    if (!RdmGetStkTblIDAtRow(static_cast<int>(row), code, sizeof code)) continue;
    // A row with a code but no readable name is kept, with an empty name.
    if (!RdmGetStkTblNameAtRow(static_cast<int>(row), name, sizeof name)) name[0] = 0;
    search.Add(code, name);
  }
  return search;
}

}  // namespace pelicart
