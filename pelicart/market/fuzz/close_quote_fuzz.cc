// The closing-quote text file is any bytes on disk: the reader stays inside them, refuses what
// is not a complete file, and what it accepts converts to valid UTF-8 cells.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "info/core/utf8_text.h"
#include "market/core/close_quote_file.h"
#include "market/core/close_quote_sheet.h"
#include "market/core/sheet_writers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace pelicart::market;
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  const CloseQuoteFile file = ParseCloseQuotes(data);
  if (!file.ok && (!file.records.empty() || file.errorLine == 0)) std::abort();
  // Every record takes a line of at least 40 bytes.
  if (file.records.size() > size / 40 + 1) std::abort();
  for (const CloseQuoteRecord& r : file.records) {
    if (r.code.empty() || r.name.size() > 3 * kCloseQuoteNameWidth) std::abort();
    const auto row = CloseQuoteRow(r);
    if (row.size() != kCloseQuoteColumns.size()) std::abort();
    for (const std::string& cell : row) {
      if (pelicart::info::ValidUtf8(cell) != cell) std::abort();
      const std::string quoted = CsvField(cell);
      if (quoted.size() < cell.size()) std::abort();
    }
  }
  const SheetTarget t = ResolveSheetPath(std::string(data.substr(0, 64)));
  if (t.ok && t.path.size() < std::min<size_t>(size, 64)) std::abort();
  return 0;
}
