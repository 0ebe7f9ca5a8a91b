// The compound file container of a .xls workbook: a little file system in 512-byte sectors
// (version 3) whose directory holds the root entry and the one stream "Workbook".
#pragma once
#include <cstdint>
#include <vector>

namespace history::xls {

// The container bytes holding `workbook` as the stream "Workbook". A stream shorter than 4096
// bytes lives in the mini stream (64-byte mini sectors), as readers expect.
std::vector<uint8_t> CompoundFile(const std::vector<uint8_t>& workbook);

}  // namespace history::xls
