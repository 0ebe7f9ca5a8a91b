// The worksheet interface of libhistory: open a sheet of a .xls workbook, add a header row and
// data rows, read rows and cells back, write the workbook on close.
//
// - Sheets are reached through ESPSHEET handles (32-bit ids, 0 is none). Every call with a null or
//   unknown handle sets the error "File is not opened yet!" and returns 0, except
//   espCloseExcelSheet(0), which returns 1.
// - Rows travel as field lists: strings each ended by a NUL, the list ended by an empty string.
//   An empty field ends a list, so a row read back stops before its first empty cell; read such
//   rows cell by cell.
// - A sheet holds at most 256 columns and 65,536 rows, the header row included. Cells are text.
// - Every failing call returns 0 and replaces the one process-wide error text, which
//   espGetLastErrorMsg copies out; the sheet stays usable.
// - Close writes the whole workbook again, atomically: the other sheets keep their values (texts
//   and numbers; formatting, formulas' results only, and anything else is not kept), this sheet
//   is replaced by the header and rows (or added last when it is new).
// All functions may be called from any thread; calls on one sheet are serialised.
#pragma once
#include <stdint.h>

#include "history/export.h"

typedef uint32_t ESPSHEET;

#ifdef __cplusplus
extern "C" {
#endif

// Opens sheet `sheet` of the workbook at `path`. An existing sheet's first row is the header
// row. 0 when the path does not end in "xls" (any case): " This file is not a .xls file.";
// when the workbook cannot be read, the sheet name is not valid (1 to 31 characters, none of
// : \ / ? * [ ]) or the folder of a new workbook does not exist: "Error in opening file\n".
HISTORY_EXPORT ESPSHEET espOpenExcelSheet(const char* path, const char* sheet);

// Sets the header row. 0 with "Duplicate header lRow field:<field>\n" for a field given twice,
// "Number of columns in new header lRow cannot be less than the number of columns in previous
// header Row" when it is narrower than the header it replaces, "Problems with adding headers\n"
// for no fields or more than 256.
HISTORY_EXPORT int espAddHeader(ESPSHEET handle, const char* fields);

// Appends a row. 0 with "No header lRow. Add header Row first\n" before a header, "Number of
// columns to be added cannot be greater than the number of fields\n" for more fields than the
// header has, "Number of rows cannot be greater than 65536\n" when the sheet is full.
// A field longer than 32,767 characters fails (also in espAddHeader) with "A field cannot be
// longer than 32767 characters\n".
HISTORY_EXPORT int espAddRow(ESPSHEET handle, const char* fields);

// Rows including the header row; columns of the header row.
HISTORY_EXPORT int espGetTotalRows(ESPSHEET handle);
HISTORY_EXPORT uint16_t espGetTotalColumns(ESPSHEET handle);

// Copies row `row` (0-based; 0 is the header row) as a field list and sets *length to its size
// (the fields' bytes, a NUL each, and the final NUL). With a null buffer only *length is set.
// 0 with "Desired row is greater than total number of rows in spreadsheet\n" for a row outside
// the sheet, "Error reading row\n" when the buffer is too small (*length still set).
HISTORY_EXPORT int espReadRow(ESPSHEET handle, int row, char* buffer, uint32_t size, uint32_t* length);

// As espReadRow, for row 0 on the first call and the row after the last one it copied on each
// later call.
HISTORY_EXPORT int espReadNextRow(ESPSHEET handle, char* buffer, uint32_t size, uint32_t* length);

// Copies the text of a cell (0-based column and row), cut to size - 1 bytes and NUL-ended, and
// sets *length to the bytes copied; a column past the end of the row reads as empty. 0 with
// "Column cannot be zero\n" for a negative column, "Desired row is greater than total number of
// rows in spreadsheet\n" for a row outside the sheet, "Error reading row\n" for no buffer.
HISTORY_EXPORT int espReadCell(ESPSHEET handle, int column, int row, char* buffer, uint32_t size, uint32_t* length);

// Writes the workbook and closes the sheet; the handle is gone even when writing fails (0 with
// "Error writing file\n"). 1 on success and for the null handle.
HISTORY_EXPORT int espCloseExcelSheet(ESPSHEET handle);

// Copies the last error text, cut to size - 1 bytes and NUL-ended, and sets *length to the bytes
// copied. 0 when buffer is null or size is 0.
HISTORY_EXPORT int espGetLastErrorMsg(char* buffer, uint32_t size, uint32_t* length);

#ifdef __cplusplus
}
#endif
