// A workbook's values as a .xls file: the BIFF8 workbook stream inside the compound file.
#pragma once
#include <cstdint>
#include <vector>

#include "workbook.h"

namespace history::xls {

// The workbook stream: the globals (BOF, CODEPAGE, WINDOW1, FONT, XF, STYLE, a BOUNDSHEET8 per
// sheet, SST, EOF), then each sheet (BOF, DIMENSIONS, its cells in row order as LABELSST or
// NUMBER records, EOF). Cells must lie inside the addressing of a sheet, and the book must hold at
// least one sheet. Texts longer than kMaxTextUnits are cut there.
std::vector<uint8_t> WorkbookStream(const Workbook& book);

// The whole file: the workbook stream in its container.
std::vector<uint8_t> WorkbookFile(const Workbook& book);

}  // namespace history::xls
