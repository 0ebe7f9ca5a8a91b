// A workbook's values as bytes, for handing them from the reading process to its parent:
// per sheet 'S', the name (u32 length, bytes); per cell 'T' (u32 row, u16 column, u32 length,
// UTF-8 bytes) or 'N' (u32 row, u16 column, the double's 8 bytes); 'E' at the end. Host order.
#pragma once
#include <string>
#include <string_view>

#include "workbook.h"

namespace history::xls {

std::string EncodeWorkbook(const Workbook& book);

// False for bytes that are not a whole encoded workbook, or hold a cell outside the addressing
// of a sheet, a text longer than a cell holds, or a cell before any sheet.
bool DecodeWorkbook(std::string_view bytes, Workbook* book);

}  // namespace history::xls
