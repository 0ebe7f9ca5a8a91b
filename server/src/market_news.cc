// News: every ten minutes of continuous trading a short item about one stock, sent on the feed
// as 'L'/'l' records and kept for the news request.
#include <cstdio>

#include "rivezd/market.h"

namespace rivezd {
namespace {
constexpr int kNewsInterval = 600;
constexpr char kNewsTag[3] = {'N', 'W', 'S'};
constexpr uint8_t kNewsType = '1';
}  // namespace

void Market::MaybeNews(int sec, FeedRecords* out) {
  if (PhaseAt(sec) != Phase::kContinuous || sec % kNewsInterval != 0) return;
  std::vector<const SecurityState*> stocks;
  for (const auto& s : states_)
    if (!s.isIndex() && s.last > 0) stocks.push_back(&s);
  if (stocks.empty()) return;
  const SecurityState& s = *stocks[newsRng_.Below(static_cast<uint32_t>(stocks.size()))];
  NewsItem item;
  char buf[512];
  std::snprintf(buf, sizeof buf, "SIM%05zu", news_.size() + 1);
  item.key = buf;
  item.sec = sec;
  item.code = s.security->code;
  const double change = s.yst > 0 ? 100.0 * (s.last - s.yst) / s.yst : 0;
  const char* dir = change >= 0 ? "上涨" : "下跌";
  switch (newsRng_.Below(3)) {
    case 0:
      std::snprintf(buf, sizeof buf, "%s盘中%s%.2f%%", s.security->name.c_str(), dir, change >= 0 ? change : -change);
      item.head = buf;
      std::snprintf(buf, sizeof buf, "%s(%s)盘中报%d.%02d元，较昨日收盘%s%.2f%%，成交%u手。", s.security->name.c_str(),
                    s.security->code.c_str(), s.last / 100, s.last % 100, dir, change >= 0 ? change : -change, s.vol);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "%s成交活跃", s.security->name.c_str());
      item.head = buf;
      std::snprintf(buf, sizeof buf, "截至%s，%s(%s)成交额%.2f万元，最新价%d.%02d元。", FormatClockTime(sec).c_str(),
                    s.security->name.c_str(), s.security->code.c_str(), s.amountThousands() / 10.0, s.last / 100,
                    s.last % 100);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%s板块动态", s.security->industry.empty() ? "市场" : s.security->industry.c_str());
      item.head = buf;
      std::snprintf(buf, sizeof buf, "%s行业个股%s今日最高%d.%02d元，最低%d.%02d元。",
                    s.security->industry.empty() ? "" : s.security->industry.c_str(), s.security->name.c_str(),
                    s.high / 100, s.high % 100, s.low / 100, s.low % 100);
      break;
  }
  item.content = std::string(buf) + "（模拟行情，仅供测试）";
  std::snprintf(buf, sizeof buf, "%s.SIM.1.CN.STK.TXT.%s.\r\n%02d/%02d/%04d  %02d:%02d:%02d\r\n", item.key.c_str(),
                item.code.c_str(), date_.month, date_.day, date_.year, sec / 3600, sec / 60 % 60, sec % 60);
  item.text = std::string(buf) + item.head + "\r\n" + item.content;
  if (out) {
    const auto* text = reinterpret_cast<const uint8_t*>(item.text.data());
    const size_t n = std::min<size_t>(item.text.size(), 0xFFFF);
    EncodeNewsStart(AddRecord(*out, 0), kNewsTag, static_cast<uint16_t>(n), kNewsType);
    for (size_t i = 0; i < n; i += 6) EncodeNewsPiece(AddRecord(*out, 0), text + i, std::min<size_t>(6, n - i));
    EncodeNewsEnd(AddRecord(*out, 0), kNewsType);
  }
  news_.push_back(std::move(item));
}

}  // namespace rivezd
