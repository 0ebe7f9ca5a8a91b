/*
 * Parses a line-based corpus into five lists of items, fills {KEY} placeholders in item text with
 * a date, a time and a security's current figures, wraps a headline and fragment into a UTF-8 HTML
 * page, and cuts strings on UTF-8 character boundaries. ShippedCorpus parses the shipped text once
 * and hands out that one copy to every caller.
 */
#include "rivezd/news_corpus.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "rivezd/clock.h"
#include "rivezd/market.h"
#include "rivezd/universe.h"

namespace rivezd {
namespace {
// Removes trailing CR, LF and spaces but only leading spaces; tabs are kept on both ends.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\n')) s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}
}  // namespace

// Lines starting with '#' are skipped. A line starting with '@kind' opens a new item whose
// headline is the rest of the line. Following non-empty lines join its body with '\n'. An unknown
// kind, or a news header lacking a code, clears the current item, so its body lines are dropped.
// "@news X Some headline" yields code X and headline "Some headline".
NewsCorpus ParseCorpus(std::string_view text) {
  NewsCorpus corpus;
  CorpusItem* current = nullptr;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (!line.empty() && line[0] == '#') continue;
    if (!line.empty() && line[0] == '@') {
      const size_t space = line.find(' ');
      const std::string kind = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
      std::string rest = space == std::string::npos ? "" : Trimmed(line.substr(space + 1));
      std::vector<CorpusItem>* list = kind == "news"           ? &corpus.news
                                      : kind == "history"      ? &corpus.history
                                      : kind == "article"      ? &corpus.articles
                                      : kind == "announcement" ? &corpus.announcements
                                      : kind == "answer"       ? &corpus.answers
                                                               : nullptr;
      current = nullptr;
      if (!list) continue;
      CorpusItem item;
      if (list == &corpus.news) {
        const size_t split = rest.find(' ');
        if (split == std::string::npos) continue;
        item.code = rest.substr(0, split);
        rest = Trimmed(rest.substr(split + 1));
      }
      item.headline = rest;
      list->push_back(std::move(item));
      // current is set only right after a push_back and is reset at every header. Body lines
      // therefore always attach to the most recently opened item.
      current = &list->back();
      continue;
    }
    if (!current || line.empty()) continue;
    if (!current->body.empty()) current->body += '\n';
    current->body += line;
  }
  return corpus;
}

const NewsCorpus& ShippedCorpus() {
  // A function-local static is initialised once, on the first call, and C++ makes concurrent first
  // calls wait for that initialisation.
  static const NewsCorpus corpus = ParseCorpus(ShippedNewsText());
  return corpus;
}

// Replaces each {KEY} with its value. DATE and TIME need no security. The stock keys return empty
// text when s is null. Any other key is kept with its braces. LAST formats hundredths, so 1234
// gives "12.34". CHANGE is a signed percent against yst: yst 1000 and cur 1050 give "+5.00".
// AMOUNT is in units of ten thousand yuan. An untraded security falls back to yst.
std::string FillIn(std::string_view text, const SecurityState* s, const Date& date, int sec) {
  auto value = [&](std::string_view key) -> std::string {
    char buf[64];
    if (key == "DATE") {
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
      return buf;
    }
    if (key == "TIME") return FormatClockTime(std::max(0, sec));
    static const char* const kStockKeys[] = {"NAME", "CODE", "INDUSTRY", "LAST", "CHANGE", "VOL", "AMOUNT"};
    if (std::find(std::begin(kStockKeys), std::end(kStockKeys), key) == std::end(kStockKeys))
      return std::string("{").append(key).append("}");  // not a placeholder: kept as it stands
    if (!s) return {};
    const int32_t cur = s->last > 0 ? s->last : s->yst;
    if (key == "NAME") return s->security->name;
    if (key == "CODE") return s->security->code;
    if (key == "INDUSTRY") return s->security->industry.empty() ? "市场" : s->security->industry;
    if (key == "LAST") std::snprintf(buf, sizeof buf, "%d.%02d", cur / 100, cur % 100);
    else if (key == "CHANGE") std::snprintf(buf, sizeof buf, "%+.2f", s->yst > 0 ? 100.0 * (cur - s->yst) / s->yst : 0.0);
    else if (key == "VOL") std::snprintf(buf, sizeof buf, "%u", s->vol);
    else std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(s->amountYuan) / 10000);
    return buf;
  };
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // With no '{' left, or a '{' without a later '}', the rest of the text is copied unchanged.
    if (close == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    out += value(text.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return out;
}

std::string HtmlPage(const std::string& headline, const std::string& fragment) {
  return "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
         "<title>" + headline + "</title></head>\n<body><h3>" + headline + "</h3>\n" + fragment +
         "\n<p><small>（模拟数据，仅供开发与测试，不构成投资建议）</small></p></body></html>";
}

// Returns at most n bytes. If byte n is a UTF-8 continuation byte (10xxxxxx), n steps back until
// the cut falls before a lead byte. With a three-byte character at bytes 4–6 and n = 5, the result
// is the first 4 bytes.
std::string CutUtf8(const std::string& text, size_t n) {
  if (text.size() <= n) return text;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

}  // namespace rivezd
