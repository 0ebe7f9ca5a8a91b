// A workbook as values: sheets of cells holding text or numbers. What is read from a file and
// what is written to one; formatting is not part of it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace history::xls {

// The addressing of a sheet: columns A to IV, rows 1 to 65536.
inline constexpr uint32_t kMaxColumns = 256;
inline constexpr uint32_t kMaxRows = 65536;
// The longest cell text, in UTF-16 code units.
inline constexpr size_t kMaxTextUnits = 32767;

struct Cell {
  uint32_t row = 0;     // 0-based, below kMaxRows
  uint16_t column = 0;  // 0-based, below kMaxColumns
  bool isNumber = false;
  double number = 0;
  std::string text;  // UTF-8, when not a number
};

struct Sheet {
  std::string name;         // UTF-8, 1 to 31 characters
  std::vector<Cell> cells;  // at most one a position
};

struct Workbook {
  std::vector<Sheet> sheets;
};

}  // namespace history::xls
