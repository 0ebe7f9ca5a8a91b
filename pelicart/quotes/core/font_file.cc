/*
 * Reads and writes the quote list's font file as plain text lines. ParseFont splits the text into
 * trimmed lines, checks the keyword, converts the thirteen values and checks the face. FormatFont
 * writes the same layout, and the file functions wrap the pair with a size-limited read and an
 * atomic write.
 */
#include "quotes/core/font_file.h"

#include <cerrno>
#include <cstdlib>

#include "platform/home.h"
#include "quotes/core/text_file.h"
#include "shell/core/config.h"

namespace pelicart::quotes {
namespace {
constexpr size_t kFileLimit = 4096;
constexpr size_t kFaceLimit = 31;

std::string_view Trim(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}
}  // namespace

std::optional<FontSpec> ParseFont(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // Only the first fifteen lines (keyword, thirteen values, face) are collected; anything after
  // the face is ignored.
  while (start <= text.size() && lines.size() < FontSpec::kValues + 2) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(Trim(text.substr(start, end - start)));
    start = end + 1;
  }
  if (lines.size() < FontSpec::kValues + 2 || lines[0] != "font") return std::nullopt;
  FontSpec font;
  for (size_t i = 0; i < FontSpec::kValues; ++i) {
    const std::string value(lines[i + 1]);
    if (value.empty() || value.size() > 20) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    // Trailing characters, overflow and values outside the 32-bit range fail the whole file, so
    // "12px" or "3000000000" give no font.
    if (errno != 0 || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return std::nullopt;
    font.values[i] = static_cast<long>(number);
  }
  const std::string_view face = lines[FontSpec::kValues + 1];
  if (face.empty() || face.size() > kFaceLimit) return std::nullopt;
  for (char c : face)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;  // not a face name
  font.face = std::string(face);
  return font;
}

std::string FormatFont(const FontSpec& font) {
  std::string out = "font\n";
  for (long value : font.values) out += std::to_string(value) + "\n";
  // The face is cut to 31 bytes and control characters become blanks, the same limits ParseFont
  // checks.
  std::string face = font.face.substr(0, kFaceLimit);
  for (char& c : face)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  out += face + "\n";
  return out;
}

std::optional<FontSpec> ReadFontFile(const std::string& path) {
  std::string text;
  if (!ReadSmallFile(path, kFileLimit, text)) return std::nullopt;
  return ParseFont(text);
}

bool WriteFontFile(const std::string& path, const FontSpec& font) {
  const size_t slash = path.rfind('/');
  // Creates the folder part of the path before the atomic write; a path without a slash is written
  // as given.
  if (slash != std::string::npos) platform::MakeDirs(path.substr(0, slash));
  return platform::WriteFileAtomic(path, FormatFont(font));
}

std::string FontFilePath() { return config::ConfigDir() + "PriceField.fnt"; }

}  // namespace pelicart::quotes
