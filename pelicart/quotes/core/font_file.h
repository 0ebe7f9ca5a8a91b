// The quote list's font file (Config/PriceField.fnt): the word "font", then thirteen values of a
// logical font, one decimal per line (height, width, escapement, orientation, weight, italic,
// underline, strike-out, character set, output precision, clip precision, quality, pitch and
// family), then the face name in UTF-8. The reader takes at most 4 KiB and a face of at most 31
// bytes; anything else is not a font file.
#pragma once
#include <array>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

namespace pelicart::quotes {

struct FontSpec {
  enum Value { kHeight, kWidth, kEscapement, kOrientation, kWeight, kItalic, kUnderline, kStrikeOut,
               kCharSet, kOutPrecision, kClipPrecision, kQuality, kPitchAndFamily, kValues };
  std::array<long, kValues> values{};
  std::string face;
  bool operator==(const FontSpec&) const = default;
};

std::optional<FontSpec> ParseFont(std::string_view text);
std::string FormatFont(const FontSpec& font);
std::optional<FontSpec> ReadFontFile(const std::string& path);
bool WriteFontFile(const std::string& path, const FontSpec& font);
std::string FontFilePath();  // <home>/Config/PriceField.fnt

}  // namespace pelicart::quotes
