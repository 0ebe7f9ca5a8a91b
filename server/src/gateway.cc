// The gateway (GWY) text exchange, served on the quote port: a request record with a 65-byte
// text header (kind letter, two-digit function, 'A', identity "source-account", password, level,
// payload length) and the reply's 17-character header (code, status, count, record size).
//
// Functions: 0/73 announcements (764-byte records), 0/02 password change (new password, 20
// bytes), 0/32 function rights (a ';'-separated list), G/30 article titles (354-byte records),
// G/32 article text, G/10 and G/13 a news item by key, G/12 a stock's news between two dates
// (chunked), G/56 a stock selection (time stamp and ';'-separated codes), G/60 question list
// (empty), G/62 one question (status 1: none), G/64 a new question (accepted). Other functions
// answer status 9.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "rivez/gwy.h"
#include "rivezd/dispatcher.h"

namespace rivezd {
namespace {

constexpr size_t kHeader = 65;
constexpr size_t kAnnouncementSize = 764;
constexpr size_t kTitleSize = 354;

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
  std::memcpy(out.data() + at, text.data(), std::min(n, text.size()));
}

Bytes Answer(const char* code, int status, int count, long size, const Bytes& data = {}) {
  Bytes out(rivez::kGwyHeaderSize);
  rivez::FormatGwyHeader(code, status, count, size, out.data());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::string Yyyymmdd8(const Date& d) { return std::to_string(Yyyymmdd(d)); }

// Deterministic articles of a day: two a day.
struct Article {
  Date date;
  std::string time, code, title, text;
};
std::vector<Article> ArticlesOf(const Market& m, const Date& d) {
  std::vector<Article> out;
  for (int i = 0; i < 2; ++i) {
    const uint64_t h = Mix(m.seed() ^ 0x61727469636C65ull, uint64_t{Yyyymmdd(d)} * 2 + static_cast<uint64_t>(i));
    const auto& industries = Industries();
    const std::string& topic = industries[h % industries.size()];
    Article a;
    a.date = d;
    a.time = i == 0 ? "083000" : "153000";
    char code[8];
    std::snprintf(code, sizeof code, "A%03u", static_cast<unsigned>((h >> 8) % 1000));
    a.code = code;
    a.title = (i == 0 ? "盘前观察：" : "收盘点评：") + topic + "板块";
    a.text = a.title + "\r\n" + "本文由模拟服务器生成，内容不构成任何建议。" + topic + "板块今日表现仅为模拟数据。";
    out.push_back(a);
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
  if (kind == '0' && function == "32") {
    const std::string rights = "02;10;12;13;30;32;56;60;62;64;73";
    return Answer("G30", 0, 1, static_cast<long>(rights.size()), Bytes(rights.begin(), rights.end()));
  }

  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const Market& m = market_.market;
  if (kind == '0' && function == "73") {
    Bytes data;
    Padded(data, Yyyymmdd8(m.date()), 8);
    Padded(data, "模拟行情服务公告", 256);
    Padded(data, "本服务器提供模拟的沪深两市行情，价格、成交与新闻均由程序生成，仅供开发与测试使用。", 500);
    return Answer("G30", 0, 1, kAnnouncementSize, data);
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
        if (a.code == code) return Answer("G30", 0, 1, static_cast<long>(a.text.size()), Bytes(a.text.begin(), a.text.end()));
    return Answer("G30", 1, 0, 0);
  }
  if (function == "10" || function == "13") {
    const std::string key = Field(r, kHeader + 1, 8);
    for (const NewsItem& item : m.news())
      if (item.key.substr(0, 8) == key)
        return Answer(function == "10" ? "G10" : "G13", 0, 1, static_cast<long>(item.text.size()),
                      Bytes(item.text.begin(), item.text.end()));
    return Answer(function == "10" ? "G10" : "G13", 1, 0, 0);
  }
  if (function == "12") {
    auto from = ParseYyyymmdd(Field(r, kHeader, 8)), to = ParseYyyymmdd(Field(r, kHeader + 8, 8));
    const std::string code = Field(r, kHeader + 17, r.size());
    std::vector<const NewsItem*> items;
    for (const NewsItem& item : m.news()) {
      const int64_t day = DaysFromCivil(m.date());
      if (item.code == code && (!from || day >= DaysFromCivil(*from)) && (!to || day <= DaysFromCivil(*to)))
        items.push_back(&item);
    }
    if (items.empty()) return Answer("G12", 0, 0, -1);
    Bytes data;
    for (size_t i = 0; i < items.size(); ++i) {
      uint8_t chunk[rivez::kGwyChunkHeaderSize];
      rivez::FormatGwyChunkHeader(i + 1 == items.size() ? 1 : 0, static_cast<long>(items[i]->text.size()), chunk);
      data.insert(data.end(), chunk, chunk + sizeof chunk);
      data.insert(data.end(), items[i]->text.begin(), items[i]->text.end());
    }
    return Answer("G12", 0, static_cast<int>(items.size()), -1, data);
  }
  if (function == "56") {
    std::vector<const SecurityState*> rising;
    for (const auto& s : m.securities())
      if (!s.isIndex() && s.last > s.yst) rising.push_back(&s);
    std::stable_sort(rising.begin(), rising.end(), [](const SecurityState* a, const SecurityState* b) {
      return double(a->last - a->yst) / a->yst > double(b->last - b->yst) / b->yst;
    });
    const Date& d = m.date();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %s", d.year, d.month, d.day, FormatClockTime(std::max(0, m.now())).c_str());
    std::string text(stamp, 19);
    for (size_t i = 0; i < rising.size() && i < 10; ++i) text += (i ? ";" : "") + rising[i]->security->code;
    return Answer("G30", 0, 1, static_cast<long>(text.size()), Bytes(text.begin(), text.end()));
  }
  if (function == "60") return Answer("G30", 0, 0, 0);
  if (function == "62") return Answer("G30", 1, 0, 0);
  if (function == "64") return Answer("G30", 0, 0, 0);
  return Answer("G30", 9, 0, 0);
}

}  // namespace rivezd
