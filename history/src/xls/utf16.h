// UTF-8 text to the UTF-16 code units that workbook strings store.
#pragma once
#include <string>
#include <string_view>

namespace history::xls {

// Bytes that are not well-formed UTF-8 become U+FFFD each; characters above U+FFFF become
// surrogate pairs.
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace history::xls
