// Text from gateway replies arrives as bytes that claim to be UTF-8. These helpers make it safe to
// show: invalid sequences become U+FFFD, fixed-width fields lose their trailing blanks and NULs,
// and request fields are cut to their slot without splitting a character.
#pragma once
#include <string>
#include <string_view>

namespace pelicart::info {
// Valid UTF-8 copy of `bytes`: every invalid, overlong, surrogate or truncated sequence becomes one
// U+FFFD per offending byte.
std::string ValidUtf8(std::string_view bytes);
// A fixed-width reply field: cut at the first NUL, trailing spaces removed, then ValidUtf8.
std::string FieldText(std::string_view field);
// `text` cut to at most `width` bytes at a character boundary, then blank-filled to `width`.
std::string FixedField(std::string_view text, size_t width);
}  // namespace pelicart::info
