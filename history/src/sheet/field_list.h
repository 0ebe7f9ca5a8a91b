// Field lists, the row format of the sheet interface: strings each ended by a NUL, the list ended
// by an empty string (a second NUL). An empty field therefore cannot stand inside a list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace history::sheet {

using Row = std::vector<std::string>;

// The fields of a list; null gives none.
Row ParseFieldList(const char* list);

// Bytes a row takes as a list: each field and its NUL, and the final NUL. A row with an empty
// field ends the list there.
size_t FieldListSize(const Row& row);

// Writes the row as a list into buffer (at least FieldListSize(row) bytes).
void WriteFieldList(const Row& row, char* buffer);

}  // namespace history::sheet
