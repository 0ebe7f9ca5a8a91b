#include "workbook_reader.h"

#include <freexl.h>

#include <memory>

namespace history::xls {
namespace {

struct Closer {
  void operator()(const void* handle) const { freexl_close(handle); }
};
using Handle = std::unique_ptr<const void, Closer>;

bool ReadSheet(const void* handle, unsigned short index, Sheet* sheet) {
  const char* name = nullptr;
  if (freexl_get_worksheet_name(handle, index, &name) != FREEXL_OK || !name) return false;
  sheet->name = name;
  if (freexl_select_active_worksheet(handle, index) != FREEXL_OK) return false;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return false;
  if (rows > kMaxRows) rows = kMaxRows;
  if (columns > kMaxColumns) columns = kMaxColumns;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return false;
      Cell cell;
      cell.row = r;
      cell.column = c;
      switch (v.type) {
        case FREEXL_CELL_INT:
          cell.isNumber = true;
          cell.number = v.value.int_value;
          break;
        case FREEXL_CELL_DOUBLE:
          cell.isNumber = true;
          cell.number = v.value.double_value;
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (!v.value.text_value) continue;
          cell.text = v.value.text_value;
          break;
        default:
          continue;
      }
      sheet->cells.push_back(std::move(cell));
    }
  }
  return true;
}

}  // namespace

bool ReadWorkbook(const std::string& path, Workbook* book) {
  const void* raw = nullptr;
  if (freexl_open(path.c_str(), &raw) != FREEXL_OK) {
    if (raw) freexl_close(raw);
    return false;
  }
  Handle handle(raw);
  unsigned int password = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK || password != FREEXL_BIFF_PLAIN) return false;
  unsigned int count = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return false;
  Workbook read;
  for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
    Sheet sheet;
    if (!ReadSheet(raw, static_cast<unsigned short>(i), &sheet)) return false;
    read.sheets.push_back(std::move(sheet));
  }
  *book = std::move(read);
  return true;
}

}  // namespace history::xls
