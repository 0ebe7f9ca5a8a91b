// Reading one news text block into plain values, and filing it into a NewsSet.
#include <cstdio>
#include <string>
#include <string_view>

#include "quarry/news_file.h"

namespace quarry {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Strips the blanks IsBlank accepts from both ends. An all-blank input gives an empty string.
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

std::string NullToEmpty(std::string s) { return s == "NULL" ? std::string() : s; }

// "%02d/%02d/%04d  %02d:%02d:%02d": month, day, year, hour, minute, second. The time may be
// missing; without a full date nothing is taken.
bool ParseDateTime(const std::string& line, unsigned short out[6]) {
  // Fields the scan does not reach stay 0. For example, "1/2/3" gives out = {3, 1, 2, 0, 0, 0},
  // with year first.
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  const int n = std::sscanf(line.c_str(), "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second);
  if (n < 3) return false;
  const int v[6] = {year, month, day, hour, minute, second};
  for (int i = 0; i < 6; ++i) out[i] = static_cast<unsigned short>(v[i]);
  return true;
}
}  // namespace

NewsBlock ParseNewsBlock(const char* text, size_t length) {
  NewsBlock b;
  if (!text) return b;
  int line = 1, field = 0;
  std::string cur;      // the current line (line 1: the current field)
  std::string content;  // lines 4 and after, joined with CR
  auto endLine = [&](bool atEnd) {
    // Drops the CR of a CRLF line end.
    if (!cur.empty() && cur.back() == '\r') cur.pop_back();
    if (line == 2) {
      b.hasDateTime = ParseDateTime(cur, b.dateTime);
    } else if (line == 3) {
      b.head = cur;
      b.hasHead = true;
    } else if (line >= 4) {
      content += cur;
      if (!atEnd) content += '\r';
    }
    cur.clear();
    ++line;
  };
  // Reading stops at length or at the first NUL byte, whichever comes first.
  for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == '\n') {
      endLine(false);
      continue;
    }
    if (line == 1 && c == '.') {
      ++field;
      if (field == 1) {
        b.key = cur;
        b.hasKey = true;
      } else if (field <= 6) {
        b.attributes[field - 2] = NullToEmpty(cur);
        b.headerFields = field - 1;
      } else {
        std::string code = NullToEmpty(cur);
        if (!code.empty()) b.stocks.push_back(std::move(code));
      }
      cur.clear();
      continue;
    }
    cur += c;
  }
  // An unterminated last line with text still counts; line 1 needs its '.'.
  if (line >= 2 && !cur.empty()) endLine(true);
  // The CR added before a final newline is removed here with the other edge blanks. Content that
  // is only blanks, or the text NULL, counts as absent.
  const std::string trimmed = Trim(content);
  if (!trimmed.empty() && trimmed != "NULL") {
    b.content = trimmed;
    b.hasContent = true;
  }
  return b;
}

// Linear search that returns the first row with this key, or -1.
int NewsSet::IndexOfKey(const std::string& key) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].key == key) return static_cast<int>(i);
  return -1;
}

// Only the parts the block carries overwrite the record, so a block with fewer header fields keeps
// the record's later attributes. Returns the record's row, or -1 when the block has no key.
int ApplyNewsBlock(NewsSet& set, const NewsBlock& block) {
  if (!block.hasKey) return -1;
  int row = set.IndexOfKey(block.key);
  if (row < 0) {
    set.items.emplace_back();
    set.items.back().key = block.key;
    row = static_cast<int>(set.items.size() - 1);
  }
  NewsRecord& item = set.items[static_cast<size_t>(row)];
  std::string* attrs[5] = {&item.source, &item.type, &item.nation, &item.pdtType, &item.docFmt};
  for (int i = 0; i < block.headerFields; ++i) *attrs[i] = block.attributes[i];
  if (block.hasDateTime)
    for (int i = 0; i < 6; ++i) item.dateTime[i] = block.dateTime[i];
  if (block.hasHead) item.head = block.head;
  if (block.hasContent) item.content = block.content;
  // Stocks keep their first-seen order. A stock that already lists a row with this key is not
  // linked again.
  for (const std::string& code : block.stocks) {
    auto it = set.stocks.begin();
    while (it != set.stocks.end() && it->first != code) ++it;
    if (it == set.stocks.end()) {
      set.stocks.emplace_back(code, std::vector<uint32_t>{});
      it = set.stocks.end() - 1;
    }
    bool linked = false;
    for (uint32_t r : it->second) linked = linked || set.items[r].key == block.key;
    if (!linked) it->second.push_back(static_cast<uint32_t>(row));
  }
  return row;
}
}  // namespace quarry
