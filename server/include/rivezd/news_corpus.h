// The news and article corpus (share/simulator/news.txt): real-time news pushed through the day,
// per-stock news of the past year, expert articles, announcements and the question service's
// answers, with placeholders filled in from the market ({NAME} {CODE} {INDUSTRY} {LAST}
// {CHANGE} {VOL} {AMOUNT} {DATE} {TIME}).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "rivezd/calendar.h"

namespace rivezd {

struct SecurityState;
class Market;

struct CorpusItem {
  std::string code;      // news: a stock code, or "*" for one the market picks
  std::string headline;
  std::string body;      // HTML fragment (announcements: plain text)
};

struct NewsCorpus {
  std::vector<CorpusItem> news, history, articles, announcements, answers;
};

// Items the text defines; lines before the first item and '#' lines are skipped.
NewsCorpus ParseCorpus(std::string_view text);
// The corpus compiled into the program (parsed once).
const NewsCorpus& ShippedCorpus();

// Replaces the placeholders with the values of a stock (null: the stock fields stay empty) at
// simulated second `sec` of `date`.
std::string FillIn(std::string_view text, const SecurityState* s, const Date& date, int sec);
// A complete UTF-8 HTML document around a fragment.
std::string HtmlPage(const std::string& headline, const std::string& fragment);
// `text` cut to at most `n` bytes, not inside a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t n);

}  // namespace rivezd
