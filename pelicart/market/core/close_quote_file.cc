/*
 * Parses the closing-quote text through views, without copying lines. Lines hands out each line,
 * the first line gives the record count, and ParseRecord splits each following line into a code, a
 * fixed-width name and nine blank-separated tokens. Any fault discards every record and reports
 * the 1-based line. ReadCloseQuoteFile loads the whole file in blocks and gives up once it would
 * pass the size limit.
 */
#include "market/core/close_quote_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "info/core/utf8_text.h"

namespace pelicart::market {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The lines of the text, each without its line end (LF, or CR LF).
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  // A final line without a line end is still returned, while an empty remainder after the last LF
  // ends the text. number_ counts only lines returned, so it is the 1-based number of the last
  // one.
  bool Next(std::string_view& line) {
    if (done_) return false;
    const size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
      line = rest_;
      done_ = true;
      if (line.empty()) return false;  // the text ended with a line end
    } else {
      line = rest_.substr(0, end);
      rest_.remove_prefix(end + 1);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return true;
  }
  size_t number() const { return number_; }

 private:
  std::string_view rest_;
  bool done_ = false;
  size_t number_ = 0;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// An optional '-' and 1 to 12 digits (any 32-bit value the writer prints fits).
bool ParseInteger(std::string_view s, int64_t& value) {
  // Twelve digits at most keep v far inside the int64 range, so the loop cannot overflow. "-"
  // alone, "" and a leading '+' are refused.
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  if (s.empty() || s.size() > 12) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  return true;
}

// YYYY/MM/DD: 1 to 5 digits, then two groups of 1 or 2 digits.
bool IsDate(std::string_view s) {
  // group counts slashes and digits counts the current group. "1/2/3" passes, "1//3" fails at the
  // empty group, and "123456/1/1" fails at the sixth digit.
  size_t group = 0, digits = 0;
  for (char c : s) {
    if (c == '/') {
      if (digits == 0 || ++group > 2) return false;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > (group == 0 ? 5u : 2u)) return false;
    } else {
      return false;
    }
  }
  return group == 2 && digits > 0;
}

bool ParseRecord(std::string_view line, CloseQuoteRecord& r) {
  // The code runs up to the first space and must be 1 to 16 printable bytes.
  const size_t blank = line.find(' ');
  if (blank == 0 || blank == std::string_view::npos || blank > 16) return false;
  for (size_t i = 0; i < blank; ++i)
    if (static_cast<unsigned char>(line[i]) < 0x21 || line[i] == 0x7F) return false;
  // The name is exactly kCloseQuoteNameWidth bytes after that space and must be followed by a
  // space. With a 6-byte code, the name spans bytes 7 to 22 and byte 23 must be a blank.
  const size_t nameAt = blank + 1, restAt = nameAt + kCloseQuoteNameWidth;
  if (line.size() <= restAt || line[restAt] != ' ') return false;
  r.code = info::ValidUtf8(line.substr(0, blank));
  std::string name(line.substr(nameAt, kCloseQuoteNameWidth));
  // Control bytes in the name become blanks before the trailing blanks are stripped.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  while (!name.empty() && name.back() == ' ') name.pop_back();
  r.name = info::ValidUtf8(name);

  std::string_view tokens[9];
  std::string_view rest = line.substr(restAt);
  // Exactly nine tokens are taken. A line with fewer fails here, and anything left after the ninth
  // fails the check below.
  for (auto& token : tokens) {
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    size_t n = 0;
    while (n < rest.size() && !IsBlank(rest[n])) ++n;
    if (n == 0) return false;
    token = rest.substr(0, n);
    rest.remove_prefix(n);
  }
  if (!Trim(rest).empty() || !IsDate(tokens[0])) return false;
  int64_t volume = 0;
  // The volume is parsed only to check that it is an integer; the record keeps its token text.
  int64_t* const values[] = {&r.open, &r.high, &r.low, &r.close, &r.change, &volume, &r.up, &r.down};
  for (int k = 0; k < 8; ++k)
    if (!ParseInteger(tokens[k + 1], *values[k])) return false;
  r.date = std::string(tokens[0]);
  r.volume = std::string(tokens[6]);
  return true;
}

}  // namespace

CloseQuoteFile ParseCloseQuotes(std::string_view text) {
  CloseQuoteFile file;
  Lines lines(text);
  std::string_view line;
  int64_t count = 0;
  if (!lines.Next(line) || !ParseInteger(Trim(line), count)) {
    file.errorLine = 1;
    return file;
  }
  // Never trust the count for the allocation: a record takes at least 40 bytes of the text.
  if (count > 0) file.records.reserve(std::min<size_t>(static_cast<size_t>(count), text.size() / 40));
  for (int64_t i = 0; i < count; ++i) {
    CloseQuoteRecord r;
    const bool present = lines.Next(line);
    if (!present || !ParseRecord(line, r)) {
      // A missing record is reported at the line where it should have been.
      file.errorLine = lines.number() + (present ? 0 : 1);
      file.records.clear();
      return file;
    }
    file.records.push_back(std::move(r));
  }
  file.ok = true;
  return file;
}

bool ReadCloseQuoteFile(const std::string& path, std::string& text) {
  text.clear();
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
    // The limit is checked before appending, so text never grows past kMaxCloseQuoteFile.
    if (text.size() + n > kMaxCloseQuoteFile) return false;
    text.append(buffer, n);
  }
  return !std::ferror(f.get());
}

}  // namespace pelicart::market
