/*
 * Turns raw reply buffers into host values: a date text into year, month and day; a closing-quote
 * block into the text lines the header describes; an order-volume block into bid and ask vectors;
 * and an announcement text into its first two words. Multi-byte values are read through rivez's
 * Load16 and Load32, and each decoder limits its reads to the length it is given.
 */
#include "replies.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "rivez/coding.h"

namespace kova {

void ParseDate(const char* text, uint16_t& year, uint8_t& month, uint8_t& day) {
  year = 0;
  month = day = 0;
  if (!text) return;
  int y = 0, m = 0, d = 0;
  // With no leading digit nothing converts and all three stay zero. A text of only six digits sets
  // the year and month and leaves the day 0.
  if (std::sscanf(text, "%4d%2d%2d", &y, &m, &d) < 1) return;
  year = static_cast<uint16_t>(y);
  month = static_cast<uint8_t>(m);
  day = static_cast<uint8_t>(d);
}

namespace {
// A field of the close-quote line: the text up to its first NUL, with every control byte (and, in
// a code, every blank) made a blank or '_', so that it cannot break the line or the tokens.
std::string LineField(const uint8_t* p, size_t size, bool token) {
  std::string s(reinterpret_cast<const char*>(p), rivez::TextLength(p, size));
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = token ? '_' : ' ';
    else if (token && c == ' ') c = '_';
  }
  return s;
}
}  // namespace

std::string FormatCloseQuotes(const uint8_t* data, size_t length) {
  uint32_t count = 0;
  if (data && length >= 4) count = rivez::Load32(data);
  size_t available = data && length >= 4 ? (length - 4) / kCloseQuoteRecordSize : 0;
  // The count is believed only as far as whole records fit: a count of 10 with 4 + 3 * 68 bytes
  // gives n = 3, and the first line reads 3.
  size_t n = count < available ? count : available;
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "%d\r\n", static_cast<int>(n));
  out += line;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* r = data + 4 + i * kCloseQuoteRecordSize;
    std::string code = LineField(r, 16, true);
    // An empty code becomes "_" so every line still starts with a token.
    if (code.empty()) code = "_";
    const std::string name = LineField(r + 16, 16, false);
    uint32_t v[8];
    // Values start at offset 36, after the code, the name, the u16 year at 32, and the month and
    // day at 34 and 35.
    for (int k = 0; k < 8; ++k) v[k] = rivez::Load32(r + 36 + 4 * k);
    // The change is the only value that can be negative; prices and the volume are unsigned.
    std::snprintf(line, sizeof line, "%s %-16s %d/%02d/%02d %u %u %u %u %d %u %u %u\r\n", code.c_str(), name.c_str(),
                  rivez::Load16(r + 32), r[34], r[35], v[0], v[1], v[2], v[3], static_cast<int32_t>(v[4]), v[5], v[6],
                  v[7]);
    out += line;
  }
  return out;
}

namespace {
std::vector<uint32_t> Volumes(const uint8_t* data, size_t length, size_t countAt, size_t arrayAt) {
  std::vector<uint32_t> out;
  if (!data || length < countAt + 4) return out;
  uint32_t count = rivez::Load32(data + countAt);
  // A count of 70 gives 70 entries, with indexes 50 to 69 left at 0 because only 50 are stored.
  // Any count above 65536 is cut to 65536.
  if (count > kMaxVolDetail) count = kMaxVolDetail;
  out.assign(count, 0);
  for (size_t i = 0; i < count && i < kOrderVolEntries; ++i) {
    size_t at = arrayAt + 4 * i;
    // A short buffer ends the loop early, leaving the later entries at 0.
    if (at + 4 > length) break;
    out[i] = rivez::Load32(data + at);
  }
  return out;
}
}  // namespace

OrderVolDetail DecodeOrderVolDetail(const uint8_t* data, size_t length) {
  OrderVolDetail d;
  d.bid = Volumes(data, length, 0, 8);
  d.ask = Volumes(data, length, 4, 8 + 4 * kOrderVolEntries);
  return d;
}

void SplitAnnouncement(const char* text, char* first, size_t firstSize, char* second, size_t secondSize) {
  std::memset(first, 0, firstSize);
  std::memset(second, 0, secondSize);
  if (!text) return;
  char* fields[2] = {first, second};
  size_t sizes[2] = {firstSize, secondSize};
  const char* p = text;
  for (int w = 0; w < 2; ++w) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t n = 0;
    while (p[n] && !std::isspace(static_cast<unsigned char>(p[n]))) ++n;
    // At most the field size is copied, so a word that fills its field has no NUL. Shorter words
    // are ended by the memset above.
    std::memcpy(fields[w], p, n < sizes[w] ? n : sizes[w]);
    p += n;
  }
}

}  // namespace kova
