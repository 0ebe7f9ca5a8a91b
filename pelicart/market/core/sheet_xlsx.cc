// .xlsx through libxlsxwriter: one worksheet, the header row in bold, text cells as shared
// strings, numeric columns as numbers.
#include <xlsxwriter.h>

#include <cstdlib>

#include "market/core/sheet_staging.h"
#include "market/core/sheet_writers.h"

namespace pelicart::market {
namespace {

// XML 1.0 has no place for control characters other than tab, CR and LF.
std::string XmlSafe(const std::string& text) {
  std::string s = text;
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) c = ' ';
  }
  return s;
}

// A cell text that is a plain decimal number ("-12.35", "1200"); its value in value.
bool PlainNumber(const std::string& text, double& value, bool& decimals) {
  if (text.empty() || text.size() > 24) return false;
  size_t digits = 0, dots = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++dots;
    else if (!(c == '-' && i == 0)) return false;
  }
  if (digits == 0 || dots > 1) return false;
  value = std::strtod(text.c_str(), nullptr);
  decimals = dots == 1;
  return true;
}

}  // namespace

SheetResult WriteXlsx(const std::string& path, const SheetData& data, const RowProgress& progress) {
  SheetResult result;
  SheetStaging staging(path);
  if (!staging.ok()) return {SheetResult::kFailed, staging.error()};
  lxw_workbook* book = workbook_new(staging.file().c_str());
  if (!book) return {SheetResult::kFailed, "cannot create the workbook"};
  lxw_worksheet* sheet = workbook_add_worksheet(book, data.name.c_str());
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* twoDecimals = workbook_add_format(book);
  format_set_num_format(twoDecimals, "0.00");
  lxw_error error = sheet ? LXW_NO_ERROR : LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED;
  // Wide enough for a code, a Chinese short name or a price without the user widening them.
  if (sheet && !data.header.empty())
    error = worksheet_set_column(sheet, 0, static_cast<lxw_col_t>(data.header.size() - 1), 12, nullptr);
  for (size_t c = 0; sheet && c < data.header.size() && error == LXW_NO_ERROR; ++c)
    error = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), XmlSafe(data.header[c]).c_str(), bold);
  const size_t total = data.rows.size();
  for (size_t r = 0; sheet && r < total && error == LXW_NO_ERROR; ++r) {
    const auto& row = data.rows[r];
    for (size_t c = 0; c < row.size() && error == LXW_NO_ERROR; ++c) {
      const auto rowIndex = static_cast<lxw_row_t>(r + 1);
      const auto column = static_cast<lxw_col_t>(c);
      double value = 0;
      bool decimals = false;
      if (c < data.numeric.size() && data.numeric[c] && PlainNumber(row[c], value, decimals))
        error = worksheet_write_number(sheet, rowIndex, column, value, decimals ? twoDecimals : nullptr);
      else if (!row[c].empty())
        error = worksheet_write_string(sheet, rowIndex, column, XmlSafe(row[c]).c_str(), nullptr);
    }
    if (progress && !progress(r + 1, total)) result.status = SheetResult::kCancelled;
    if (result.status == SheetResult::kCancelled) break;
  }
  const lxw_error closed = workbook_close(book);  // also frees the workbook
  if (result.status == SheetResult::kCancelled) return result;
  if (error == LXW_NO_ERROR) error = closed;
  if (error != LXW_NO_ERROR) return {SheetResult::kFailed, lxw_strerror(error)};
  if (!staging.Commit()) return {SheetResult::kFailed, staging.error()};
  return result;
}

}  // namespace pelicart::market
