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

// The script variant the font is stored for, as the character set value: Simplified Chinese
// (134) or Traditional Chinese (136). Any other character set reads as simplified.
enum class FontScript { kSimplified, kTraditional };
constexpr long kSimplifiedCharSet = 134;
constexpr long kTraditionalCharSet = 136;
inline FontScript ScriptOfCharSet(long charSet) {
  return charSet == kTraditionalCharSet ? FontScript::kTraditional : FontScript::kSimplified;
}
inline long CharSetOfScript(FontScript script) {
  return script == FontScript::kTraditional ? kTraditionalCharSet : kSimplifiedCharSet;
}

std::optional<FontSpec> ParseFont(std::string_view text);
std::string FormatFont(const FontSpec& font);
std::optional<FontSpec> ReadFontFile(const std::string& path);
bool WriteFontFile(const std::string& path, const FontSpec& font);
std::string FontFilePath();  // <home>/Config/PriceField.fnt

}  // namespace pelicart::quotes
