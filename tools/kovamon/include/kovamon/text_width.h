// Column widths of UTF-8 text on a terminal: East Asian wide characters take two columns,
// combining marks none, everything else one. Malformed bytes count one column each.
#pragma once
#include <string>
#include <string_view>

namespace kovamon {

size_t DisplayWidth(std::string_view utf8);
// The text cut to at most `columns` columns (never inside a character), then padded with
// blanks to exactly `columns`; right-aligned when `right` is set.
std::string FitColumns(std::string_view utf8, size_t columns, bool right = false);

}  // namespace kovamon
