// The closing-quote export without widgets: where the day's text file goes, and its conversion
// into a sheet file (run on a worker; the progress callback may cancel).
#pragma once
#include <string>
#include <vector>

#include "market/core/close_quote_sheet.h"
#include "market/core/sheet_writers.h"

namespace pelicart::market {

// "YYYYMMDD" of a date.
std::string CloseQuoteDate(int year, int month, int day);
// <historyDir>/<YYYYMMDD>.txt
std::string CloseQuoteTextPath(const std::string& historyDir, const std::string& date);

struct ConvertResult {
  enum Status {
    kDone,
    kCannotOpen,  // the text file cannot be read
    kBadFile,     // the text file is damaged (line in errorLine)
    kSheetFailed, // the sheet file could not be written (error)
    kCancelled,
  } status = kDone;
  size_t rows = 0;  // data rows written
  size_t errorLine = 0;
  std::string error;
};

// Reads the text file, builds the sheet under `captions` (the eleven column captions) and writes
// it in `format` to sheetPath. Progress counts the rows written of the file's total.
ConvertResult ConvertCloseQuotes(const std::string& textPath, const std::string& sheetPath, SheetFormat format,
                                 const std::vector<std::string>& captions, const RowProgress& progress);

}  // namespace pelicart::market
