/*
 * Reads and writes the quote list's column layout as text, one column per line: number, title, hex
 * field code, width and two settings, separated by blanks. Parsing skips any line that is not
 * exactly six valid tokens and stops at kMaxColumns columns. Formatting writes the same layout
 * back and replaces blanks in titles so each title stays one token. Titles are cut to
 * kMaxTitleUnits UTF-16 units in both directions. The file paths point into the configuration
 * directory, and DefaultColumns gives a built-in layout.
 */
#include "quotes/core/column_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/home.h"
#include "shell/core/config.h"
#include "quotes/core/text_file.h"

namespace pelicart::quotes {
namespace {
// Files over 1 MiB are refused by ReadSmallFile.
constexpr size_t kFileLimit = size_t{1} << 20;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits on runs of space, tab or CR, so a CRLF line ending leaves no extra token; e.g. " 3  x\r"
// gives "3" and "x".
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !Blank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// A token is accepted only if all of it parses in the base and lies within low..high; e.g. "12a",
// or "300" against 0..255, fails. The copy gives strtoll a NUL-terminated text.
bool Number(std::string_view token, int base, long long low, long long high, long long& out) {
  if (token.empty() || token.size() > 24) return false;
  std::string text(token);
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, base);
  if (errno != 0 || end != text.c_str() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// The title cut to kMaxTitleUnits UTF-16 units, at a whole character.
std::string CutTitle(std::string_view title) {
  size_t units = 0, i = 0;
  while (i < title.size()) {
    const unsigned char lead = static_cast<unsigned char>(title[i]);
    // The lead byte gives the sequence length, and a stray continuation byte counts as one byte. A
    // 4-byte sequence needs a surrogate pair in UTF-16, so it counts as two units.
    size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + length > title.size()) length = 1;  // a broken sequence at the end: byte by byte
    const size_t need = length == 4 ? 2 : 1;
    // Stops before the character that would pass the limit, so no character is ever split.
    if (units + need > kMaxTitleUnits) break;
    units += need;
    i += length;
  }
  return std::string(title.substr(0, i));
}

std::string WritableTitle(const std::string& title) {
  std::string out = CutTitle(title);
  for (char& c : out)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = '_';
  // An empty title is written as "-" so the line still has six tokens.
  return out.empty() ? "-" : out;
}
}  // namespace

std::vector<ColumnSpec> ParseColumns(std::string_view text) {
  std::vector<ColumnSpec> columns;
  size_t start = 0;
  while (start < text.size() && columns.size() < kMaxColumns) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> t = Tokens(text.substr(start, end - start));
    start = end + 1;
    // Lines with any other token count, such as blank lines or titles with spaces, are skipped
    // without notice.
    if (t.size() != 6) continue;
    long long number, code, width, s1, s2;
    if (!Number(t[0], 10, 0, 255, number)) continue;
    // The code must carry a 0x or 0X prefix, and the digits after it parse as hex up to 32 bits.
    if (t[2].size() < 3 || t[2][0] != '0' || (t[2][1] != 'x' && t[2][1] != 'X')) continue;
    if (!Number(t[2].substr(2), 16, 0, 0xFFFFFFFFll, code)) continue;
    if (!Number(t[3], 10, 0, 10000, width)) continue;
    // The settings are range-checked against int32 before they are narrowed to long.
    if (!Number(t[4], 10, INT32_MIN, INT32_MAX, s1) || !Number(t[5], 10, INT32_MIN, INT32_MAX, s2)) continue;
    ColumnSpec column;
    column.number = static_cast<int>(number);
    column.title = CutTitle(t[1]);
    column.code = static_cast<uint32_t>(code);
    column.width = static_cast<int>(width);
    column.setting1 = static_cast<long>(s1);
    column.setting2 = static_cast<long>(s2);
    columns.push_back(std::move(column));
  }
  return columns;
}

std::string FormatColumns(const std::vector<ColumnSpec>& columns) {
  std::string out;
  char line[256];
  for (size_t i = 0; i < columns.size() && i < kMaxColumns; ++i) {
    const ColumnSpec& c = columns[i];
    std::snprintf(line, sizeof line, " 0x%08x %d %ld %ld\n", c.code, c.width, c.setting1, c.setting2);
    // The number is masked to 0..255, the range ParseColumns accepts when reading it back.
    out += std::to_string(c.number & 0xFF) + " " + WritableTitle(c.title) + line;
  }
  return out;
}

bool ReadColumnFile(const std::string& path, std::vector<ColumnSpec>& out) {
  std::string text;
  if (!ReadSmallFile(path, kFileLimit, text)) return false;
  // An unreadable or oversized file returns false and leaves out unchanged. A readable file
  // replaces out even when no line parses.
  out = ParseColumns(text);
  return true;
}

bool WriteColumnFile(const std::string& path, const std::vector<ColumnSpec>& columns) {
  const size_t slash = path.rfind('/');
  // Creates the parent directory first and ignores the result; only the write decides the return
  // value.
  if (slash != std::string::npos) platform::MakeDirs(path.substr(0, slash));
  return platform::WriteFileAtomic(path, FormatColumns(columns));
}

std::string SourceColumnsPath() { return config::ConfigDir() + "SPriceField.src"; }
std::string ChosenColumnsPath() { return config::ConfigDir() + "SPriceField.dest"; }

std::vector<ColumnSpec> DefaultColumns() {
  return {
      {1, "代码", 0x400, 70, 0, 0},         {2, "名称", 0x800, 80, 0, 0},
      {3, "最新", 0x4, 64, 0, 0},           {4, "涨跌", 0x10000003, 64, 0, 0},
      {5, "涨幅", 0x10000006, 64, 0, 0},    {6, "买入", 0x1, 64, 0, 0},
      {7, "卖出", 0x2, 64, 0, 0},           {8, "总量", 0x8, 80, 0, 0},
      {9, "现量", 0x10, 60, 0, 0},          {10, "金额", 0x20, 80, 0, 0},
      {11, "今开", 0x1000, 64, 0, 0},       {12, "最高", 0x2000, 64, 0, 0},
      {13, "最低", 0x4000, 64, 0, 0},       {14, "昨收", 0x20000, 64, 0, 0},
      {15, "均价", 0x10000005, 64, 0, 0},   {16, "换手", 0x10000030, 64, 0, 0},
      {17, "量比", 0x10000032, 56, 0, 0},   {18, "内盘", 0x40, 72, 0, 0},
      {19, "外盘", 0x80, 72, 0, 0},         {20, "涨停", 0x8000, 64, 0, 0},
  };
}

}  // namespace pelicart::quotes
