/*
 * Decodes UTF-8 strictly and measures text in terminal columns: wide East Asian ranges take two
 * columns and combining marks take none. Every invalid byte is treated as a one-byte, one-column
 * unit, so ValidUtf8, DisplayWidth and FitColumns all step past bad input one byte at a time.
 */
#include "kovamon/text_width.h"

#include <cstdint>
#include <utility>

namespace kovamon {
namespace {

int Width(uint32_t cp) {
  // ~0u marks an invalid byte. It counts one column, so a cut prefix such as "\xe6\xb5" measures
  // 2.
  if (cp == ~0u) return 1;
  if ((cp >= 0x0300 && cp <= 0x036F) || cp == 0x200B || (cp >= 0xFE00 && cp <= 0xFE0F)) return 0;
  if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
      (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
      (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD))
    return 2;
  return 1;
}

}  // namespace

uint32_t DecodeUtf8(std::string_view text, size_t at, size_t& length) {
  length = 1;
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[at + k]); };
  const uint8_t c = byte(0);
  // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4.
  // Anything else, such as a stray 10xxxxxx, is invalid.
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || at + n > text.size()) return ~0u;
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return ~0u;
    cp = (cp << 6) | (byte(k) & 0x3Fu);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms, surrogates and values past U+10FFFF are rejected. For example, "\xc0\x80"
  // decodes to 0, which is below the two-byte minimum of 0x80.
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ~0u;
  length = n;
  return cp;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = 0;
    // On failure the length stays 1, so each bad byte becomes one '?'.
    if (DecodeUtf8(text, i, n) == ~0u)
      out += '?';
    else
      out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

size_t DisplayWidth(std::string_view utf8) {
  size_t columns = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 0;
    columns += static_cast<size_t>(Width(DecodeUtf8(utf8, i, n)));
    i += n;
  }
  return columns;
}

std::string FitColumns(std::string_view utf8, size_t columns, bool right) {
  size_t used = 0, end = 0;
  while (end < utf8.size()) {
    size_t n = 0;
    const size_t w = static_cast<size_t>(Width(DecodeUtf8(utf8, end, n)));
    // The loop stops before any character that would overflow, so a wide character is never split.
    // Five columns of "浦发银行" take two characters.
    if (used + w > columns) break;
    used += w;
    end += n;
  }
  std::string text(utf8.substr(0, end));
  // Malformed bytes and control characters are shown as '?', so a terminal never receives a
  // broken sequence or a control sequence from a peer's text.
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = 0;
    const uint32_t cp = DecodeUtf8(text, i, n);
    if (cp == ~0u || cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
      clean += '?';
    else
      clean.append(text, i, n);
    i += n;
  }
  text = std::move(clean);
  // used never exceeds columns, so the padding length cannot wrap around.
  std::string pad(columns - used, ' ');
  return right ? pad + text : text + pad;
}

}  // namespace kovamon
