// The sheet made of a closing-quote file: eleven columns (code, name, date, open, high, low,
// close, change, volume, limit-up, limit-down) under captions looked up by the keys below, and
// the rules for the file name the user chose.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "market/core/close_quote_file.h"

namespace pelicart::market {

struct ColumnCaption {
  const char* key;       // key of the caption in the language file
  const char* fallback;  // built-in caption
};
extern const std::array<ColumnCaption, 11> kCloseQuoteColumns;

// v thousandths as a number with two decimals, rounded half away from zero: 12345 -> "12.35",
// -5 -> "-0.01", 0 -> "0.00".
std::string Hundredths(int64_t thousandths);

// The eleven cells of a record: code, name, date and volume as read, the prices and the change
// through Hundredths().
std::vector<std::string> CloseQuoteRow(const CloseQuoteRecord& r);
// Whether a column holds numbers (open to limit-down), for formats that keep numbers as numbers.
bool IsNumericColumn(size_t column);

enum class SheetFormat { kXls, kXlsx, kCsv };
// The file extension of a format, without the dot.
const char* SheetSuffix(SheetFormat format);

struct SheetTarget {
  bool ok = false;  // false: an extension that is none of xls, xlsx, csv
  std::string path;
  SheetFormat format = SheetFormat::kXls;
};
// The file for a chosen name: a name without an extension gets "." and `suffix` (the format
// picked in the save dialog, .xls by default); xls, xlsx and csv are accepted in any case.
SheetTarget ResolveSheetPath(const std::string& chosen, SheetFormat suffix = SheetFormat::kXls);

}  // namespace pelicart::market
