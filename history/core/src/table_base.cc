/*
 * Reads a stock's history file into a byte buffer and checks a parsed image of it, recording the
 * table's stock code and tag. ReadFile gets the bytes and Accept parses them; Accept then refuses
 * images whose records are shorter than the caller needs.
 */
#include "history_core/history_file.h"
#include "history_core/tables.h"

namespace history_core {

bool CHisTable::ReadFile(std::string_view dir, std::string_view code, std::string_view extension,
                         std::vector<uint8_t>& bytes) {
  std::string path = HistoryPath(dir, code, extension);
  // An empty path from HistoryPath fails here, so ReadHistoryFile is never called with it.
  return !path.empty() && ReadHistoryFile(path, bytes);
}

bool CHisTable::Accept(std::span<const uint8_t> bytes, std::string_view code, size_t minSize, ImageView& view) {
  // The requested code is stored, and the tag reset, before parsing, so a table whose image fails
  // to parse still carries the requested code and a zero tag.
  code_ = std::string(code.substr(0, kCodeSize - 1));
  tag_ = 0;
  if (!ParseImage(bytes, view)) return false;
  // Only a non-empty code in the header replaces the requested one.
  if (view.header.code[0] != '\0') code_ = CodeText(view.header.code, kCodeSize);
  tag_ = view.header.tag;
  // Code and tag stay set even when the record is too short and this returns false.
  return view.recordSize >= minSize;
}

}  // namespace history_core
