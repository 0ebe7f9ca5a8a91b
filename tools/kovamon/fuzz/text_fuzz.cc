// Names and codes come from the quote server: whatever their bytes, the table keeps its columns
// and sends no control character to the terminal, and the JSON and CSV writers produce valid
// output without throwing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "kovamon/format.h"
#include "kovamon/text_width.h"

namespace {
// Consumes up to four input bytes as a 32-bit value in host byte order. When fewer remain, the
// missing bytes stay zero, and no bytes give 0. The signed cast lets the fields become negative.
long Take(const uint8_t*& data, size_t& size) {
  uint32_t v = 0;
  const size_t n = size < 4 ? size : 4;
  std::memcpy(&v, data, n);
  data += n;
  size -= n;
  return static_cast<int32_t>(v);
}

// Valid UTF-8 without C0/C1 controls.
bool Clean(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. A
    // continuation byte or any other lead byte gives 0 and fails.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3Fu);
    }
    // This rejects C0 controls, DEL and the C1 range 0x80-0x9F once the sequence is decoded.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    i += n;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovamon;
  QuoteRow r;
  r.known = true;
  // The remainder of a signed value lies in -11 to 11, so decimal counts outside the formatters'
  // range reach them too.
  r.decimals = static_cast<int>(Take(data, size) % 12);
  r.last = Take(data, size);
  r.yst = Take(data, size);
  r.change = r.last - r.yst;
  r.high = Take(data, size);
  r.volume = Take(data, size);
  // The remaining bytes are split in two, and the name gets the odd byte: with 5 bytes left the
  // code gets 2 and the name 3.
  const size_t split = size / 2;
  r.code.assign(reinterpret_cast<const char*>(data), split);
  r.name.assign(reinterpret_cast<const char*>(data) + split, size - split);

  const std::string line = TableLine(r);
  // Every table line must be exactly as wide as the header, or the columns would shift on screen.
  if (DisplayWidth(line) != DisplayWidth(TableHeader()) || !Clean(line)) std::abort();
  // Zero columns must give an empty string; the other widths test cutting inside wide or multibyte
  // characters.
  for (size_t columns : {0u, 1u, 7u, 10u}) {
    const std::string fit = FitColumns(r.name, columns);
    if (DisplayWidth(fit) != columns || !Clean(fit)) std::abort();
  }
  // Parsing without exceptions yields a discarded value on bad JSON, which is not an array, so
  // invalid output aborts.
  const auto json = nlohmann::json::parse(ToJson({r}), nullptr, false);
  if (!json.is_array() || json.size() != 1) std::abort();
  const std::string csv = ToCsv({r});
  if (csv.empty() || csv.back() != '\n') std::abort();
  return 0;
}
