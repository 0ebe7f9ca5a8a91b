/*
 * Makes reply bytes safe to show as UTF-8 and shapes text for fixed-width request slots.
 * SequenceLength checks one sequence against the well-formed byte ranges. ValidUtf8 walks the
 * input with it, replacing each failing byte with U+FFFD. FieldText trims a reply field before
 * validating it. FixedField goes the other way: it cuts text on a character boundary and pads it
 * with blanks.
 */
#include "utf8_text.h"

namespace pelicart::info {
namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at `at`, or 0.
size_t SequenceLength(std::string_view s, size_t at) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(at);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  // The lead byte fixes the length; lo/hi narrow the second byte. For example, E0 80 80 is
  // overlong: 0x80 < lo=0xA0, so the result is 0.
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence running past the end counts as invalid, so a trailing C3 becomes one U+FFFD.
  if (at + n > s.size()) return 0;
  if (b(at + 1) < lo || b(at + 1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (b(at + i) < 0x80 || b(at + i) > 0xBF) return 0;
  return n;
}
}  // namespace

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = SequenceLength(bytes, at);
    if (n == 0) {
      out.append(kReplacement);
      // Only one byte is skipped, so each byte of a bad sequence is judged again. E0 80 80 gives
      // three U+FFFD.
      ++at;
    } else {
      out.append(bytes.substr(at, n));
      at += n;
    }
  }
  return out;
}

std::string FieldText(std::string_view field) {
  // "AB  \0xx" becomes "AB": the cut at the NUL comes first, then the spaces go.
  if (const size_t nul = field.find('\0'); nul != std::string_view::npos) field = field.substr(0, nul);
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return ValidUtf8(field);
}

std::string FixedField(std::string_view text, size_t width) {
  if (text.size() > width) {
    size_t cut = width;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut);
  }
  std::string out(text);
  out.resize(width, ' ');
  return out;
}
}  // namespace pelicart::info
