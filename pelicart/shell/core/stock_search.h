// The type-ahead stock search: matches what the user typed against the codes, names and name
// initials of the stock table. Order of the results: code prefix, initials prefix, name prefix,
// then code, initials or name containing the text; within each, table order. Letters match
// without case.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pelicart {

struct StockEntry {
  std::string code;      // "600000K"
  std::string name;      // UTF-8
  std::string initials;  // "PFYH"
};

class StockSearch {
 public:
  void Add(std::string code, std::string name);  // computes the initials
  size_t size() const { return entries_.size(); }
  // At most `limit` entries (indices into the table order), best first.
  std::vector<const StockEntry*> Match(std::string_view typed, size_t limit = 20) const;
  // The stock table of the store (codes, names from RdmGetStkTblIDAtRow / NameAtRow).
  static StockSearch FromStockTable();

 private:
  std::vector<StockEntry> entries_;
};

}  // namespace pelicart
