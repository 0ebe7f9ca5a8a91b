/*
 * Converts between rows and NUL-ended field lists. ParseFieldList splits a list into a row.
 * FieldListSize gives the bytes that WriteFieldList will write, so callers size the buffer with it
 * first.
 */
#include "field_list.h"

#include <cstring>

namespace history::sheet {

Row ParseFieldList(const char* list) {
  Row row;
  if (!list) return row;
  while (*list) {
    const size_t n = std::strlen(list);
    row.emplace_back(list, n);
    list += n + 1;
  }
  return row;
}

size_t FieldListSize(const Row& row) {
  size_t size = 1;
  for (const std::string& f : row) {
    // Stops at the first empty field, as WriteFieldList does, so the size always matches the bytes
    // written.
    if (f.empty()) break;
    size += f.size() + 1;
  }
  return size;
}

void WriteFieldList(const Row& row, char* buffer) {
  for (const std::string& f : row) {
    if (f.empty()) break;
    std::memcpy(buffer, f.data(), f.size());
    buffer += f.size();
    *buffer++ = '\0';
  }
  *buffer = '\0';
}

}  // namespace history::sheet
