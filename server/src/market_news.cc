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
constexpr uint8_t kExpertType = 'Z';
constexpr int kExpertInterval = 1800, kExpertOffset = 300;

void SendText(const std::string& text, uint8_t type, FeedRecords& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = std::min<size_t>(text.size(), 0xFFFF);
  EncodeNewsStart(AddRecord(out, 0), kNewsTag, static_cast<uint16_t>(n), type);
  for (size_t i = 0; i < n; i += 6) EncodeNewsPiece(AddRecord(out, 0), p + i, std::min<size_t>(6, n - i));
  EncodeNewsEnd(AddRecord(out, 0), type);
}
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
  if (out) SendText(item.text, kNewsType, *out);
  news_.push_back(std::move(item));
}

void Market::MaybeExpertNotice(int sec, FeedRecords* out) {
  if (!out || PhaseAt(sec) != Phase::kContinuous || sec % kExpertInterval != kExpertOffset) return;
  const auto& articles = ShippedCorpus().articles;
  if (articles.empty()) return;
  const int n = (sec - kMorningOpen) / kExpertInterval;  // 0 at 09:35
  const CorpusItem& a = articles[static_cast<size_t>(n + dayIndex_) % articles.size()];
  char line[96];
  // Line 1: '.'-ended fields, the fourth the teacher type, the fifth the member level; then the
  // title and the address of the notice.
  std::snprintf(line, sizeof line, "EXP%02d.SIM.1.%d.%d.\r\n", n + 1, 1 + n % 2, 1 + n % 3);
  SendText(std::string(line) + "专家观点：" + a.headline + "\r\n/kavweb/expert/" + std::to_string(n + 1) + ".htm\r\n",
           kExpertType, *out);
}

}  // namespace rivezd
