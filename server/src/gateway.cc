// The gateway (GWY) text exchange, served on the quote port: a request record with a 65-byte
// text header (kind letter, two-digit function, 'A', identity "source-account", password, level,
// payload length) and the reply's 17-character header (code, status, count, record size).
//
// Functions (statuses: 0 success, 1 not found or wrong password, 2 a bad request, 3 unknown
// account, 9 an unknown function):
//   0/73  announcements of the corpus, 764-byte records (date, title 256, body 500), oldest first
//   0/02  password change: the current password in the header, the new one (20 bytes)
//   0/32  function rights: the function codes this account may use, ';'-separated
//   G/30  article titles between two dates, 354-byte records (date, time, code, title 80); two a day
//   G/32  an article's text (a UTF-8 HTML page) by date and code
//   G/10  today's news item by key; G/13 a stock's news item by key (and date), with its body
//   G/12  a stock's news titles between two dates (today's items and those of the past year,
//         chunked): each block names the stock, date, time and headline, without the body
//   G/56  a stock selection by scheme: a time stamp (19 characters) and ';'-separated codes
//   G/64  files a question (rivez/gwy_questions.h); G/60 lists the asker's questions; G/62 one
//         question with its answer
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "rivez/gwy.h"
#include "rivez/gwy_questions.h"
#include "rivezd/dispatcher.h"
#include "rivezd/news_corpus.h"

namespace rivezd {
namespace {

constexpr size_t kHeader = 65;
constexpr size_t kAnnouncementSize = 764;
constexpr size_t kTitleSize = 354;
// The function codes every account may use; documented in the README.
constexpr char kRights[] = "02;10;12;13;30;32;56;60;62;64;73";

std::string Field(const std::vector<uint8_t>& r, size_t at, size_t n) {
  if (at >= r.size()) return {};
  n = std::min(n, r.size() - at);
  std::string s(reinterpret_cast<const char*>(r.data() + at), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

void Padded(Bytes& out, const std::string& text, size_t n) {
  const size_t at = out.size();
  out.resize(at + n, ' ');
  const std::string cut = CutUtf8(text, n);
  std::memcpy(out.data() + at, cut.data(), cut.size());
}

Bytes Answer(const char* code, int status, int count, long size, const Bytes& data = {}) {
  Bytes out(rivez::kGwyHeaderSize);
  rivez::FormatGwyHeader(code, status, count, size, out.data());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
Bytes Text(const char* code, const std::string& text) {
  return Answer(code, 0, 1, static_cast<long>(text.size()), Bytes(text.begin(), text.end()));
}

std::string Yyyymmdd8(const Date& d) { return std::to_string(Yyyymmdd(d)); }
bool Before(const Date& a, const Date& b) { return DaysFromCivil(a) < DaysFromCivil(b); }

// Two articles a day, chosen from the corpus by the day.
struct Article {
  Date date;
  std::string time, code, title, text;
};
std::vector<Article> ArticlesOf(const Market& m, const Date& d) {
  std::vector<Article> out;
  const auto& articles = ShippedCorpus().articles;
  if (articles.empty()) return out;
  for (int i = 0; i < 2; ++i) {
    const uint64_t h = Mix(m.seed() ^ 0x61727469636C65ull, uint64_t{Yyyymmdd(d)} * 2 + static_cast<uint64_t>(i));
    const CorpusItem& item = articles[(h + static_cast<uint64_t>(i)) % articles.size()];
    Article a;
    a.date = d;
    a.time = i == 0 ? "083000" : "153000";
    char code[8];
    std::snprintf(code, sizeof code, "A%03u", static_cast<unsigned>((h >> 8) % 1000));
    a.code = code;
    a.title = item.headline;
    a.text = HtmlPage(a.title, FillIn(item.body, nullptr, d, i == 0 ? 8 * 3600 + 1800 : 15 * 3600 + 1800));
    out.push_back(a);
  }
  return out;
}

// News text block as the feed and the news requests carry it.
std::string NewsText(const std::string& key, const std::string& code, const Date& d, int sec, const std::string& head,
                     const std::string& html) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s.SIM.1.CN.STK.TXT.%s.\r\n%02d/%02d/%04d  %02d:%02d:%02d\r\n", key.c_str(), code.c_str(),
                d.month, d.day, d.year, sec / 3600, sec / 60 % 60, sec % 60);
  return std::string(buf) + head + "\r\n" + html;
}

// A stock's news of the past year: about one item a month, on trading days before the market's
// date (less than a year back); keys "H", the stock number (4 digits) and the day of the year (3).
struct StockNews {
  Date date;
  std::string key, title, text;  // the block without and with its body
};
std::vector<StockNews> PastNews(const Market& m, const SecurityState& s) {
  std::vector<StockNews> out;
  const auto& history = ShippedCorpus().history;
  if (history.empty() || s.isIndex()) return out;
  Date month{m.date().year - 1, m.date().month, 1};
  for (int i = 0; i < 13; ++i, month = month.month == 12 ? Date{month.year + 1, 1, 1} : Date{month.year, month.month + 1, 1}) {
    const uint64_t h = Mix(s.seed ^ 0x6E657773ull, uint64_t{Yyyymmdd(month)});
    if (h % 4 == 0) continue;
    Date d{month.year, month.month, 1 + static_cast<int>((h >> 8) % 28)};
    if (!IsTradingDay(d)) d = NextTradingDay(d);
    if (!Before(d, m.date()) || DaysFromCivil(d) <= DaysFromCivil(m.date()) - 365) continue;
    const CorpusItem& item = history[(h >> 16) % history.size()];
    char key[24];
    const int dayOfYear = static_cast<int>(DaysFromCivil(d) - DaysFromCivil(Date{d.year, 1, 1})) + 1;
    std::snprintf(key, sizeof key, "H%04u%03d", static_cast<unsigned>(s.no % 10000), std::clamp(dayOfYear, 1, 366));
    const int sec = 8 * 3600 + static_cast<int>((h >> 24) % 3600);
    const std::string head = FillIn(item.headline, &s, d, sec);
    out.push_back({d, key, NewsText(key, s.security->code, d, sec, head, ""),
                   NewsText(key, s.security->code, d, sec, head, HtmlPage(head, FillIn(item.body, &s, d, sec)))});
  }
  return out;
}

}  // namespace

Bytes Dispatcher::HandleGateway(const std::vector<uint8_t>& r, const SessionContext&) {
  if (r.size() < kHeader) return Answer("G30", 2, 0, 0);
  const char kind = static_cast<char>(r[0]);
  const std::string function = Field(r, 1, 2);
  const std::string identity = Field(r, 4, 32);
  const std::string account = identity.find('-') == std::string::npos ? identity : identity.substr(identity.find('-') + 1);
  const std::string password = Field(r, 36, 20);

  if (kind == '0' && function == "02") {
    const std::string fresh = Field(r, kHeader, 20);
    if (fresh.empty()) return Answer("G30", 2, 0, 0);
    switch (accounts_.ChangePassword(account, password, fresh)) {
      case Accounts::Check::kOk: return Answer("G30", 0, 0, 0);
      case Accounts::Check::kWrongPassword: return Answer("G30", 1, 0, 0);
      case Accounts::Check::kUnknownUser: return Answer("G30", 3, 0, 0);
    }
  }
  if (kind == '0' && function == "32") return Text("G30", kRights);

  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const Market& m = market_.market;
  if (kind == '0' && function == "73") {
    // The corpus's announcements, a day apart, the newest (the first of the corpus) today.
    const auto& list = ShippedCorpus().announcements;
    Bytes data;
    for (size_t i = list.size(); i-- > 0;) {
      Date d = m.date();
      for (size_t k = 0; k < i; ++k) d = PreviousTradingDay(d);
      Padded(data, Yyyymmdd8(d), 8);
      Padded(data, list[i].headline, 256);
      Padded(data, list[i].body, 500);
    }
    return Answer("G30", 0, static_cast<int>(list.size()), kAnnouncementSize, data);
  }
  if (kind != 'G') return Answer("G30", 9, 0, 0);
  if (function == "30") {
    auto from = ParseYyyymmdd(Field(r, kHeader, 8)), to = ParseYyyymmdd(Field(r, kHeader + 8, 8));
    if (!from || !to) return Answer("G30", 2, 0, 0);
    Bytes data;
    int count = 0;
    for (Date d = *from; DaysFromCivil(d) <= DaysFromCivil(*to) && DaysFromCivil(d) <= DaysFromCivil(m.date()) && count < 200;
         d = NextTradingDay(d)) {
      if (!IsTradingDay(d)) continue;
      for (const Article& a : ArticlesOf(m, d)) {
        const size_t at = data.size();
        Padded(data, Yyyymmdd8(a.date) + a.time + a.code, 18);
        Padded(data, a.title, 80);
        data.resize(at + kTitleSize, ' ');
        ++count;
      }
    }
    return Answer("G30", 0, count, kTitleSize, data);
  }
  if (function == "32") {
    auto date = ParseYyyymmdd(Field(r, kHeader, 8));
    const std::string code = Field(r, kHeader + 8, 4);
    if (date)
      for (const Article& a : ArticlesOf(m, *date))
        if (a.code == code) return Text("G30", a.text);
    return Answer("G30", 1, 0, 0);
  }
  if (function == "10" || function == "13") {
    const char* reply = function == "10" ? "G10" : "G13";
    const std::string key = Field(r, kHeader + 1, 8);
    for (const NewsItem& item : m.news())
      if (item.key.substr(0, 8) == key) return Text(reply, item.text);
    if (function == "13" && key.size() == 8 && key[0] == 'H') {
      const SecurityState* s = m.ByNumber(static_cast<uint16_t>(std::strtoul(key.substr(1, 4).c_str(), nullptr, 10)));
      if (s)
        for (const StockNews& n : PastNews(m, *s))
          if (n.key == key) return Text(reply, n.text);
    }
    return Answer(reply, 1, 0, 0);
  }
  if (function == "12") {
    auto from = ParseYyyymmdd(Field(r, kHeader, 8)), to = ParseYyyymmdd(Field(r, kHeader + 8, 8));
    const std::string code = Field(r, kHeader + 17, r.size());
    auto inRange = [&](const Date& d) {
      return (!from || DaysFromCivil(d) >= DaysFromCivil(*from)) && (!to || DaysFromCivil(d) <= DaysFromCivil(*to));
    };
    std::vector<std::string> texts;
    if (const SecurityState* s = m.Find(code))
      for (const StockNews& n : PastNews(m, *s))
        if (inRange(n.date)) texts.push_back(n.title);
    // A stock's titles come without their bodies (G13 gives a body by key); a blank stock code asks
    // for the day's real-time items, all of them.
    if (inRange(m.date()))
      for (const NewsItem& item : m.news()) {
        if (code.empty()) texts.push_back(item.text);
        else if (item.code == code) texts.push_back(NewsText(item.key, item.code, m.date(), item.sec, item.head, ""));
      }
    if (texts.empty()) return Answer("G12", 0, 0, -1);
    Bytes data;
    for (size_t i = 0; i < texts.size(); ++i) {
      uint8_t chunk[rivez::kGwyChunkHeaderSize];
      rivez::FormatGwyChunkHeader(i + 1 == texts.size() ? 1 : 0, static_cast<long>(texts[i].size()), chunk);
      data.insert(data.end(), chunk, chunk + sizeof chunk);
      data.insert(data.end(), texts[i].begin(), texts[i].end());
    }
    return Answer("G12", 0, static_cast<int>(texts.size()), -1, data);
  }
  if (function == "56") return Selection(m, Field(r, kHeader, 8));
  if (function == "64") return AskQuestion(m, account, r);
  if (function == "60") {
    const std::string from = Field(r, kHeader, 8), to = Field(r, kHeader + 8, 8);
    if (from.size() != 8 || to.size() != 8) return Answer("G30", 2, 0, 0);
    namespace q = rivez::gwy_question;
    Bytes data;
    const auto list = questions_.List(account, from, to);
    for (const Question& x : list) {
      Padded(data, x.id, q::kIdSize);
      Padded(data, x.date, 8);
      Padded(data, x.time, 6);
      Padded(data, x.answer.empty() ? "0" : "1", 1);
      Padded(data, x.name, q::kNameSize);
      Padded(data, x.title, q::kTitleSize);
    }
    return Answer("G30", 0, static_cast<int>(list.size()), static_cast<long>(q::kQuestionSize), data);
  }
  if (function == "62") {
    namespace q = rivez::gwy_question;
    const auto x = questions_.Find(account, Field(r, kHeader, q::kIdSize));
    if (!x) return Answer("G30", 1, 0, 0);
    Bytes data;
    Padded(data, x->id, q::kIdSize);
    Padded(data, x->date, 8);
    Padded(data, x->time, 6);
    Padded(data, x->answer.empty() ? "0" : "1", 1);
    Padded(data, x->name, q::kNameSize);
    Padded(data, x->title, q::kTitleSize);
    Padded(data, x->text, q::kTextSize);
    Padded(data, x->answer, q::kTextSize);
    return Answer("G30", 0, 1, static_cast<long>(q::kQuestionDetailSize), data);
  }
  return Answer("G30", 9, 0, 0);
}

// Scheme codes: the number in the 8-character code picks a screening (1 the day's best risers,
// 2 volume ratio at least 1.5 while rising, 3 a new 20-day high, 4 above a rising 20-day average
// while rising, 5 the largest amounts); the first ten stocks.
Bytes Dispatcher::Selection(const Market& m, const std::string& scheme) {
  const long number = std::strtol(scheme.c_str(), nullptr, 10);
  Condition c[5];
  switch (number % 5) {
    case 1: c[0] = {1081, 5}; break;
    case 2: c[0] = {2081, 150}, c[1] = {2012, 1}; break;
    case 3: c[0] = {2061, 20}; break;
    case 4: c[0] = {2021, 20}, c[1] = {2022, 20}, c[2] = {2012, 1}; break;
    default: c[0] = {1083, 5}; break;
  }
  Bytes codes;
  EncodeScreening(m, dayHistory_, 11000, false, c, codes);
  const Date& d = m.date();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %s", d.year, d.month, d.day, FormatClockTime(std::max(0, m.now())).c_str());
  std::string text(stamp, 19);
  for (size_t i = 0; i < codes.size() / 16 && i < 10; ++i) {
    if (i) text += ';';
    text.append(reinterpret_cast<const char*>(codes.data() + 16 * i), rivez::TextLength(codes.data() + 16 * i, 16));
  }
  return Text("G30", text);
}

// Files the question of a G64 form and answers it at once from the corpus (naming the stock the
// question mentions by code, if any).
Bytes Dispatcher::AskQuestion(const Market& m, const std::string& account, const std::vector<uint8_t>& r) {
  namespace q = rivez::gwy_question;
  if (r.size() < kHeader + q::kFormSize || account.empty()) return Answer("G30", 2, 0, 0);
  size_t at = kHeader;
  auto next = [&](size_t n) {
    std::string s = Field(r, at, n);
    at += n;
    return s;
  };
  Question x;
  x.account = account;
  x.name = next(q::kNameSize);
  x.choices = next(q::kChoices);
  x.phone = next(q::kPhoneSize);
  x.mobile = next(q::kMobileSize);
  x.title = next(q::kTitleSize);
  x.text = next(q::kTextSize);
  if (x.name.empty() || x.title.empty() || x.text.empty()) return Answer("G30", 2, 0, 0);
  x.date = Yyyymmdd8(m.date());
  const uint32_t hms = Hhmmss(std::max(0, m.now()));
  char time[16];
  std::snprintf(time, sizeof time, "%06u", hms);
  x.time = time;
  const SecurityState* mentioned = nullptr;
  for (const auto& s : m.securities()) {
    const std::string digits = s.security->code.substr(0, 6);
    if (!s.isIndex() && (x.title.find(digits) != std::string::npos || x.text.find(digits) != std::string::npos)) {
      mentioned = &s;
      break;
    }
  }
  const auto& answers = ShippedCorpus().answers;
  if (!answers.empty()) {
    const CorpusItem& a = answers[mentioned ? 0 : (answers.size() > 1 ? 1 : 0)];
    x.answer = FillIn(a.body, mentioned, m.date(), m.now());
  }
  questions_.Add(std::move(x));
  return Answer("G30", 0, 0, 0);
}

}  // namespace rivezd
