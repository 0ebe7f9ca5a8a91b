/*
 * Builds the menu items for each quote list source and lists the stocks behind them. Each kind
 * owns a block of command numbers from FirstCommand up to CommandLimit, and each builder hands out
 * numbers in order, stopping when the block is used up. Stock types come from the store's type
 * table, while industries and smart groups are parsed by ParseGroupLines from files in the system
 * folder. StocksOfType and CodesOfGroupReply turn a chosen source into stock codes.
 */
#include "quotes/core/source_catalog.h"

#include <cstring>

#include "quarry/stock_table.h"
#include "quotes/core/text_file.h"
#include "shell/core/config.h"
#include "shell/core/user_info.h"

namespace pelicart::quotes {
namespace {
constexpr size_t kDirectoryFileLimit = size_t{4} << 20;

std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

bool ReadItems(const char* file, SourceKind kind, std::string_view low, std::string_view high,
               std::vector<SourceItem>& out) {
  std::string text;
  // On a failed read `out` keeps its contents; on success it is replaced, even by an empty list.
  if (!ReadSmallFile(config::SysDir() + file, kDirectoryFileLimit, text)) return false;
  out = ParseGroupLines(text, kind, low, high);
  return true;
}
}  // namespace

int FirstCommand(SourceKind kind) {
  switch (kind) {
    case SourceKind::kSelfGroup: return 10300;
    case SourceKind::kSseType: return 10400;
    case SourceKind::kSzseType: return 10500;
    case SourceKind::kExchangeType: return 10600;
    case SourceKind::kSmart: return 10700;
    case SourceKind::kIndustry: return 10800;
  }
  return 0;
}

int CommandLimit(SourceKind kind) {
  if (kind == SourceKind::kIndustry) return 11801;
  if (kind == SourceKind::kSmart) return kCmdScreeningResult;  // the last one shows the screening result
  return FirstCommand(kind) + 100;
}

std::vector<SourceItem> StockTypeItems() {
  std::vector<SourceItem> items;
  // Each exchange slot keeps its own running command number, so Shanghai, Shenzhen and other types
  // each count from their own first command.
  int next[3] = {FirstCommand(SourceKind::kSseType), FirstCommand(SourceKind::kSzseType),
                 FirstCommand(SourceKind::kExchangeType)};
  const int rows = static_cast<int>(RdmGetCountOfStkType());
  for (int row = 0; row < rows; ++row) {
    if (!RdmIsStkTypeAvailableAtRow(row)) continue;
    char type[32] = {}, name[64] = {};
    RdmGetStkTypeAtRow(row, type, sizeof type);
    RdmGetStkTypeNameAtRow(row, name, sizeof name);
    int slot;
    SourceKind kind;
    if (type[0] == 'C' || type[0] == 'c') slot = 0, kind = SourceKind::kSseType;
    else if (type[0] == 'D' || type[0] == 'd') slot = 1, kind = SourceKind::kSzseType;
    else if (type[0] >= 's' && type[0] <= 'y') slot = 2, kind = SourceKind::kExchangeType;
    else continue;
    // When a slot reaches its limit, further types of that exchange are skipped, but the other
    // slots keep going.
    if (next[slot] >= CommandLimit(kind)) continue;
    items.push_back({kind, next[slot]++, name, type});
  }
  return items;
}

std::vector<SourceItem> ParseGroupLines(std::string_view text, SourceKind kind, std::string_view low,
                                        std::string_view high) {
  std::vector<SourceItem> items;
  int command = FirstCommand(kind);
  bool first = true;
  size_t start = 0;
  // Stops when either the text or the kind's command block runs out.
  while (start < text.size() && command < CommandLimit(kind)) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimLine(text.substr(start, end - start));
    start = end + 1;
    if (first) {
      first = false;
      continue;
    }
    // The code ends at the first comma or blank; a line with neither, or one that starts with a
    // comma, is skipped.
    const size_t cut = line.find_first_of(", ");
    if (cut == std::string_view::npos || cut == 0) continue;
    const std::string_view code = line.substr(0, cut);
    const std::string_view name = TrimLine(line.substr(cut + 1));
    // The bounds compare as text, not as numbers: "70000" lies between "7000" and "7999" and is
    // kept, while "800" is not.
    if (code < low || code > high || name.empty()) continue;
    items.push_back({kind, command++, std::string(name), std::string(code)});
  }
  return items;
}

bool IndustryItems(std::vector<SourceItem>& out) {
  return ReadItems("stk000.dat", SourceKind::kIndustry, "7000", "7999", out);
}

bool SmartItems(std::vector<SourceItem>& out) {
  return ReadItems("stk001.dat", SourceKind::kSmart, "0", "99999", out);
}

std::vector<std::string> StocksOfType(const std::string& typeCode) {
  std::vector<std::string> codes;
  const int rows = static_cast<int>(RdmGetCountOfAllStocks());
  for (int row = 0; row < rows; ++row) {
    char type[32] = {};
    if (RdmGetStkTblTypeAtRow(row, type, sizeof type) == 0 || typeCode != type) continue;
    char code[32] = {};
    if (RdmGetStkTblIDAtRow(row, code, sizeof code) > 1) codes.emplace_back(code);
  }
  return codes;
}

std::vector<std::string> CodesOfGroupReply(const unsigned char* reply, unsigned long length) {
  std::vector<std::string> codes;
  if (!reply) return codes;
  // Each record is 16 bytes; with length 40, the records at 0 and 16 are read and the last 8 bytes
  // are ignored.
  for (unsigned long at = 0; at + 16 <= length; at += 16) {
    const char* text = reinterpret_cast<const char*>(reply + at);
    const size_t n = strnlen(text, 16);
    // An empty record, or one with no NUL in its 16 bytes, gives no code.
    if (n > 0 && n < 16) codes.emplace_back(text, n);
  }
  return codes;
}

}  // namespace pelicart::quotes
