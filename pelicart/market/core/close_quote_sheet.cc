/*
 * Turns parsed closing-quote records into sheet rows and resolves the output path and format.
 * Prices held in thousandths are printed with two decimals by integer rounding, while text columns
 * stay as written. The chosen file name decides the format, unless it has no extension, in which
 * case the selected filter's suffix is appended.
 */
#include "market/core/close_quote_sheet.h"

#include <cstdio>

namespace pelicart::market {

// This order is the order of CloseQuoteRow's cells: the first three are text and the rest are
// numeric.
const std::array<ColumnCaption, 11> kCloseQuoteColumns = {{
    {"CODE", "代码"},
    {"NAME", "名称"},
    {"DATE", "日期"},
    {"OPEN", "开盘"},
    {"HIGH", "最高"},
    {"LOW", "最低"},
    {"DEAL", "收盘"},
    {"UPDOWN", "涨跌"},
    {"VOL", "成交量"},
    {"UPPRICE", "涨停价"},
    {"DOWNPRICE", "跌停价"},
}};

std::string Hundredths(int64_t thousandths) {
  // Integer rounding: a double of 12.345 is 12.3449…, which "%.2f" would print as 12.34.
  const bool negative = thousandths < 0;
  // Negating through uint64_t keeps the most negative value in range. Rounding is half away from
  // zero: 12345 becomes 1235 and prints "12.35", while -4 rounds to 0 and prints "0.00" without a
  // sign.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(thousandths) : static_cast<uint64_t>(thousandths);
  const uint64_t h = (magnitude + 5) / 10;
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative && h ? "-" : "", static_cast<unsigned long long>(h / 100),
                static_cast<unsigned long long>(h % 100));
  return text;
}

std::vector<std::string> CloseQuoteRow(const CloseQuoteRecord& r) {
  return {r.code,           r.name,           r.date,     Hundredths(r.open),
          Hundredths(r.high), Hundredths(r.low), Hundredths(r.close), Hundredths(r.change),
          r.volume,         Hundredths(r.up), Hundredths(r.down)};
}

bool IsNumericColumn(size_t column) { return column >= 3 && column < kCloseQuoteColumns.size(); }

const char* SheetSuffix(SheetFormat format) {
  switch (format) {
    case SheetFormat::kXlsx:
      return "xlsx";
    case SheetFormat::kCsv:
      return "csv";
    case SheetFormat::kXls:
      break;
  }
  return "xls";
}

SheetTarget ResolveSheetPath(const std::string& chosen, SheetFormat suffix) {
  SheetTarget t;
  t.path = chosen;
  const size_t slash = chosen.rfind('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = chosen.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string::npos || dot <= nameAt) {
    t.path += '.';
    t.path += SheetSuffix(suffix);
    t.format = suffix;
    t.ok = true;
    return t;
  }
  if (dot + 1 == chosen.size()) {  // "name." : the dot is there, the extension is added
    t.path += SheetSuffix(suffix);
    t.format = suffix;
    t.ok = true;
    return t;
  }
  std::string ext = chosen.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Any other extension, in any case, leaves ok false and the path unchanged.
  for (SheetFormat f : {SheetFormat::kXls, SheetFormat::kXlsx, SheetFormat::kCsv})
    if (ext == SheetSuffix(f)) {
      t.format = f;
      t.ok = true;
    }
  return t;
}

}  // namespace pelicart::market
