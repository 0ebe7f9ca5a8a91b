// Reads a .xls workbook's values with FreeXL.
#pragma once
#include <string>

#include "workbook.h"

namespace history::xls {

// Every sheet with its cells: texts (dates and times as FreeXL renders them, e.g. "2024-05-06")
// and numbers. False when the file cannot be read as a workbook (missing, not a compound file,
// malformed, protected). Cells past the addressing of a sheet are left out.
bool ReadWorkbook(const std::string& path, Workbook* book);

}  // namespace history::xls
