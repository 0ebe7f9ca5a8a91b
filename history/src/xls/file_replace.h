// Writing a file so that readers (and a crash) see either the old content or the new, never a
// part: a temporary file beside it, flushed to disk, then renamed over it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace history::xls {

// False (with nothing changed at path) when the file cannot be written. A new file gets mode
// 0644; an existing one keeps its mode.
bool ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace history::xls
