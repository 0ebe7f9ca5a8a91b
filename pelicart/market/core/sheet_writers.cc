/*
 * Hands the write to the writer of the chosen format; kXls, and any value outside the enum, goes
 * to WriteXls.
 */
#include "market/core/sheet_writers.h"

namespace pelicart::market {

SheetResult WriteSheet(SheetFormat format, const std::string& path, const SheetData& data, const RowProgress& progress) {
  switch (format) {
    case SheetFormat::kXlsx:
      return WriteXlsx(path, data, progress);
    case SheetFormat::kCsv:
      return WriteCsv(path, data, progress);
    case SheetFormat::kXls:
      break;
  }
  return WriteXls(path, data, progress);
}

}  // namespace pelicart::market
