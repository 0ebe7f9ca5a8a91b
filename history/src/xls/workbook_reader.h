// Reads a .xls workbook's values with FreeXL, in a child process: FreeXL trusts length fields of
// the file (a malformed file makes it read past its buffers), so a file that would crash it ends
// only the child, and the caller gets a refusal.
#pragma once
#include <string>

#include "workbook.h"

namespace history::xls {

// Every sheet with its cells: texts (dates and times as FreeXL renders them, e.g. "2024-05-06")
// and numbers. False when the file cannot be read as a workbook (missing, not a compound file,
// malformed, protected), or the reading process fails or stops answering for 30 seconds.
// Cells past the addressing of a sheet are left out.
bool ReadWorkbook(const std::string& path, Workbook* book);

}  // namespace history::xls
