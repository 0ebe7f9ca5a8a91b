// The closing-quote text file the session API writes for one trading day:
//   N CR LF
//   CODE ' ' NAME(16 bytes, blank-padded) ' ' YYYY/MM/DD open high low close change volume up down CR LF
// (N lines of records; LF alone also ends a line). Prices and the change are integers in
// thousandths. The reader stays inside the text it is given: a record that is cut short, a name
// field that a line end breaks, a token that is not a number, or fewer records than N is an
// error naming the line; it never reads past the data. N <= 0 means no records.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelicart::market {

inline constexpr size_t kCloseQuoteNameWidth = 16;
// Files above this size are refused before they are read (a day of the whole market is ~400 KB).
inline constexpr size_t kMaxCloseQuoteFile = 64u << 20;

struct CloseQuoteRecord {
  std::string code;
  std::string name;  // valid UTF-8, trailing blanks removed
  std::string date;  // as written: YYYY/MM/DD
  int64_t open = 0, high = 0, low = 0, close = 0, change = 0;
  std::string volume;  // the token as written
  int64_t up = 0, down = 0;
};

struct CloseQuoteFile {
  std::vector<CloseQuoteRecord> records;
  bool ok = false;
  size_t errorLine = 0;  // 1-based line of the first fault when !ok
};

CloseQuoteFile ParseCloseQuotes(std::string_view text);

// Reads the file at path into text; false when it cannot be opened or read, or is larger than
// kMaxCloseQuoteFile.
bool ReadCloseQuoteFile(const std::string& path, std::string& text);

}  // namespace pelicart::market
