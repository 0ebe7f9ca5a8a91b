// Column widths of UTF-8 text on a terminal: East Asian wide characters take two columns,
// combining marks none, everything else one. Malformed bytes count one column each.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kovamon {

// Decodes the character at text[at] (at < text.size()) and sets `length` to its bytes. A byte
// that does not start a well-formed character (a bad or cut sequence, an overlong form, a
// surrogate, a value past U+10FFFF) gives ~0u with length 1.
uint32_t DecodeUtf8(std::string_view text, size_t at, size_t& length);
// The text with every byte of a malformed sequence replaced by '?'.
std::string ValidUtf8(std::string_view text);

size_t DisplayWidth(std::string_view utf8);
// The text cut to at most `columns` columns (never inside a character), then padded with
// blanks to exactly `columns`; right-aligned when `right` is set.
std::string FitColumns(std::string_view utf8, size_t columns, bool right = false);

}  // namespace kovamon
