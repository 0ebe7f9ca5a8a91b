/*
 * Reads a whole file in 4 KB chunks and gives up once the text passes `limit`; `out` is replaced
 * only on success.
 */
#include "quotes/core/text_file.h"

#include <fstream>

namespace pelicart::quotes {

bool ReadSmallFile(const std::string& path, size_t limit, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string content;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    content.append(buffer, static_cast<size_t>(in.gcount()));
    if (content.size() > limit) return false;
  }
  out = std::move(content);
  return true;
}

}  // namespace pelicart::quotes
