// Column and font files are read back from disk: any bytes parse to at most 60 columns (or no
// font), and what was read writes back to text that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quotes/core/column_file.h"
#include "quotes/core/font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelicart::quotes;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto columns = ParseColumns(text);
  if (columns.size() > kMaxColumns) std::abort();
  if (ParseColumns(FormatColumns(columns)) != columns) std::abort();
  if (const auto font = ParseFont(text)) {
    const auto again = ParseFont(FormatFont(*font));
    if (!again || !(*again == *font)) std::abort();
  }
  return 0;
}
