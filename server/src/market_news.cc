// News: every ten minutes of continuous trading an item of the corpus (news_corpus.h) about one
// stock, its body a UTF-8 HTML page, sent on the feed as 'L'/'l' records and kept for the news
// requests.
#include <cstdio>

#include "rivezd/market.h"
#include "rivezd/news_corpus.h"

namespace rivezd {
namespace {
constexpr int kNewsInterval = 600;
constexpr char kNewsTag[3] = {'N', 'W', 'S'};
constexpr uint8_t kNewsType = '1';
}  // namespace

void Market::MaybeNews(int sec, FeedRecords* out) {
  if (PhaseAt(sec) != Phase::kContinuous || sec % kNewsInterval != 0) return;
  const NewsCorpus& corpus = ShippedCorpus();
  if (corpus.news.empty()) return;
  std::vector<const SecurityState*> stocks;
  for (const auto& s : states_)
    if (!s.isIndex() && s.last > 0) stocks.push_back(&s);
  if (stocks.empty()) return;
  // The day goes through the corpus from a point of its own; an item about a stock the universe
  // lacks, or about "*", names a stock the market picks.
  const CorpusItem& source = corpus.news[(newsRng_.Below(static_cast<uint32_t>(corpus.news.size())) + news_.size()) %
                                         corpus.news.size()];
  const SecurityState* picked = source.code == "*" ? nullptr : Find(source.code);
  if (!picked || picked->last == 0) picked = stocks[newsRng_.Below(static_cast<uint32_t>(stocks.size()))];
  const SecurityState& s = *picked;

  NewsItem item;
  char buf[256];
  std::snprintf(buf, sizeof buf, "SIM%05zu", news_.size() + 1);
  item.key = buf;
  item.sec = sec;
  item.code = s.security->code;
  item.head = FillIn(source.headline, &s, date_, sec);
  item.content = HtmlPage(item.head, FillIn(source.body, &s, date_, sec));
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
