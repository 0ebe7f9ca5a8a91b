/*
 * Builds the date-named text path and turns a fetched closing-quote text into a sheet: read,
 * parse, build the header and rows, then write them with WriteSheet. Each failure stops at its
 * stage and maps to one ConvertResult status, so the caller sees only the first stage that failed.
 */
#include "market/core/close_quote_export.h"

#include <cstdio>

#include "market/core/close_quote_file.h"

namespace pelicart::market {

std::string CloseQuoteDate(int year, int month, int day) {
  char text[32];
  // Fields are zero-padded to 4, 2 and 2 digits, so a one-digit month or day still gives eight
  // characters for a four-digit year.
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

std::string CloseQuoteTextPath(const std::string& historyDir, const std::string& date) {
  std::string path = historyDir;
  // A slash is added only when missing; an empty directory yields a bare relative "<date>.txt".
  if (!path.empty() && path.back() != '/') path += '/';
  return path + date + ".txt";
}

ConvertResult ConvertCloseQuotes(const std::string& textPath, const std::string& sheetPath, SheetFormat format,
                                 const std::vector<std::string>& captions, const RowProgress& progress) {
  ConvertResult result;
  std::string text;
  if (!ReadCloseQuoteFile(textPath, text)) {
    result.status = ConvertResult::kCannotOpen;
    return result;
  }
  CloseQuoteFile file = ParseCloseQuotes(text);
  if (!file.ok) {
    result.status = ConvertResult::kBadFile;
    result.errorLine = file.errorLine;
    return result;
  }
  SheetData sheet;
  sheet.header = captions;
  // The header is padded or cut to the eleven columns, so fewer captions leave empty header cells.
  sheet.header.resize(kCloseQuoteColumns.size());
  for (size_t c = 0; c < kCloseQuoteColumns.size(); ++c) sheet.numeric.push_back(IsNumericColumn(c));
  sheet.rows.reserve(file.records.size());
  for (const CloseQuoteRecord& r : file.records) sheet.rows.push_back(CloseQuoteRow(r));
  const SheetResult written = WriteSheet(format, sheetPath, sheet, progress);
  if (written.status == SheetResult::kCancelled) {
    result.status = ConvertResult::kCancelled;
  } else if (written.status == SheetResult::kFailed) {
    result.status = ConvertResult::kSheetFailed;
    result.error = written.error;
  } else {
    // The row count is set only on success; cancel and failure leave it at zero.
    result.rows = sheet.rows.size();
  }
  return result;
}

}  // namespace pelicart::market
