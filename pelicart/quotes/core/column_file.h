// The quote list's column files (Config/SPriceField.src: every column the user may choose;
// Config/SPriceField.dest: the chosen columns in display order). One line per column, written
// "%d %s 0x%08x %d %ld %ld": number, title (UTF-8, no blanks), field code, width in pixels and
// two settings kept as read. At most 60 columns; a title keeps at most 63 UTF-16 units.
//
// The reader takes at most 1 MiB and 60 columns; a line that does not hold six fields of the
// right form (a number 0 .. 255, a hexadecimal code with 0x, decimal width and settings) is
// skipped. Titles written with blanks get underscores instead, an empty title "-", so the file
// always reads back as written.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelicart::quotes {

inline constexpr size_t kMaxColumns = 60;
inline constexpr size_t kMaxTitleUnits = 63;

struct ColumnSpec {
  int number = 0;  // 0 .. 255
  std::string title;
  uint32_t code = 0;
  int width = 0;
  long setting1 = 0, setting2 = 0;
  bool operator==(const ColumnSpec&) const = default;
};

std::vector<ColumnSpec> ParseColumns(std::string_view text);
std::string FormatColumns(const std::vector<ColumnSpec>& columns);

// False when the file cannot be opened (out untouched).
bool ReadColumnFile(const std::string& path, std::vector<ColumnSpec>& out);
// Replaces the file whole (a failed write keeps the old one); false on failure.
bool WriteColumnFile(const std::string& path, const std::vector<ColumnSpec>& columns);

std::string SourceColumnsPath();  // <home>/Config/SPriceField.src
std::string ChosenColumnsPath();  // <home>/Config/SPriceField.dest
// The shipped choice (restored by the self-field box's "default" button).
std::vector<ColumnSpec> DefaultColumns();

}  // namespace pelicart::quotes
