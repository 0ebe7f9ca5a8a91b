// Bounded whole-file reads for the quote views' small text files.
#pragma once
#include <cstddef>
#include <string>

namespace pelicart::quotes {
// False when the file cannot be read or is larger than `limit`.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& out);
}  // namespace pelicart::quotes
