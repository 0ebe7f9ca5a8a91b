// The error texts of the sheet interface, word for word as callers show them.
#pragma once

namespace history::sheet::errors {

inline constexpr char kNotXls[] = " This file is not a .xls file.";
inline constexpr char kNotOpened[] = "File is not opened yet!";
inline constexpr char kOpen[] = "Error in opening file\n";
inline constexpr char kDuplicateHeader[] = "Duplicate header lRow field:%s\n";
inline constexpr char kFewerColumns[] =
    "Number of columns in new header lRow cannot be less than the number of columns in previous header Row";
inline constexpr char kHeader[] = "Problems with adding headers\n";
inline constexpr char kNoHeader[] = "No header lRow. Add header Row first\n";
inline constexpr char kTooManyFields[] = "Number of columns to be added cannot be greater than the number of fields\n";
inline constexpr char kRowBeyond[] = "Desired row is greater than total number of rows in spreadsheet\n";
inline constexpr char kColumnZero[] = "Column cannot be zero\n";
inline constexpr char kRead[] = "Error reading row\n";
inline constexpr char kWrite[] = "Error writing file\n";
// Beyond the addressing of a sheet, refused when added rather than lost when written.
inline constexpr char kSheetFull[] = "Number of rows cannot be greater than 65536\n";
inline constexpr char kFieldTooLong[] = "A field cannot be longer than 32767 characters\n";

}  // namespace history::sheet::errors
