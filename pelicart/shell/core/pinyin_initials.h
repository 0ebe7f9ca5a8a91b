// Name initials for the stock search: each Chinese character becomes the first letter of its
// pinyin reading (from ICU's Han-Latin transliteration), letters and digits stay (upper case),
// everything else is dropped. "万科A" gives "WKA". Thread-safe.
#pragma once
#include <string>
#include <string_view>

namespace pelicart {

std::string PinyinInitials(std::string_view nameUtf8);

}  // namespace pelicart
