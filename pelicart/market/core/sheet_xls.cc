// .xls through the sheet interface of libhistory (espOpenExcelSheet … espCloseExcelSheet), on a
// staged copy of the workbook so that a cancel or a failure leaves the target untouched.
#include <string_view>

#include "history/esp.h"
#include "market/core/sheet_staging.h"
#include "market/core/sheet_writers.h"

namespace pelicart::market {
namespace {

std::string LastSheetError() {
  char text[256] = {};
  uint32_t length = 0;
  espGetLastErrorMsg(text, sizeof text, &length);
  return std::string(text, length);
}

// A field list: each field ended by a NUL, the list by one more. The list ends at an empty field,
// so an empty cell goes as one blank.
std::string FieldList(const std::vector<std::string>& fields) {
  std::string list;
  for (const std::string& f : fields) {
    const std::string_view cell(f.c_str());  // a NUL inside would end the field there anyway
    list += cell.empty() ? std::string_view(" ") : cell;
    list += '\0';
  }
  list += '\0';
  return list;
}

}  // namespace

SheetResult WriteXls(const std::string& path, const SheetData& data, const RowProgress& progress) {
  SheetStaging staging(path);
  if (!staging.ok()) return {SheetResult::kFailed, staging.error()};
  if (!staging.CopyTarget()) return {SheetResult::kFailed, staging.error()};
  const ESPSHEET sheet = espOpenExcelSheet(staging.file().c_str(), data.name.c_str());
  if (!sheet) return {SheetResult::kFailed, LastSheetError()};
  SheetResult result;
  if (!espAddHeader(sheet, FieldList(data.header).c_str())) {
    result = {SheetResult::kFailed, LastSheetError()};
  } else {
    const size_t total = data.rows.size();
    for (size_t r = 0; r < total; ++r) {
      if (!espAddRow(sheet, FieldList(data.rows[r]).c_str())) {
        result = {SheetResult::kFailed, LastSheetError()};
        break;
      }
      if (progress && !progress(r + 1, total)) {
        result.status = SheetResult::kCancelled;
        break;
      }
    }
  }
  // Closing writes the staged copy; it is renamed over the target only after a complete run.
  const bool written = espCloseExcelSheet(sheet) != 0;
  if (result.status != SheetResult::kOk) return result;
  if (!written) return {SheetResult::kFailed, LastSheetError()};
  if (!staging.Commit()) return {SheetResult::kFailed, staging.error()};
  return result;
}

}  // namespace pelicart::market
