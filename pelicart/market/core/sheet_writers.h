// Writing a table (a header row and data rows of text cells) as a spreadsheet file: .xls through
// the sheet interface of libhistory, .xlsx with libxlsxwriter, .csv as UTF-8 with RFC 4180
// quoting. Every writer builds the file beside the target and renames it over the target only
// when it is complete: a failure or a cancel leaves the target as it was.
//
// - .xls: an existing workbook is read first; its other sheets keep their values, the rows go to
//   the named sheet after the rows it already has (its header row is replaced). Formatting of an
//   existing workbook is not kept. An empty cell is written as one blank (the interface's field
//   lists end at an empty field).
// - .xlsx and .csv replace the whole file; in .xlsx the cells of numeric columns that hold a
//   number are numbers (two decimals shown when the text has them), all others text.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "market/core/close_quote_sheet.h"

namespace pelicart::market {

struct SheetData {
  std::string name = "Sheet1";
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> numeric;  // per column; missing entries are text
};

// Called after each row written; returning false cancels the write.
using RowProgress = std::function<bool(size_t written, size_t total)>;

struct SheetResult {
  enum Status { kOk, kFailed, kCancelled } status = kOk;
  std::string error;  // kFailed: what went wrong (the sheet interface's text for .xls)
};

SheetResult WriteXls(const std::string& path, const SheetData& data, const RowProgress& progress);
SheetResult WriteXlsx(const std::string& path, const SheetData& data, const RowProgress& progress);
SheetResult WriteCsv(const std::string& path, const SheetData& data, const RowProgress& progress);
SheetResult WriteSheet(SheetFormat format, const std::string& path, const SheetData& data, const RowProgress& progress);

// One CSV field: quoted (inner quotes doubled) when it holds a comma, a quote, CR or LF, or
// starts or ends with a blank; else as it is.
std::string CsvField(std::string_view text);

}  // namespace pelicart::market
