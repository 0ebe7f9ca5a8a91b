// The gateway functions the information views use, against the simulated market and the shipped
// corpus: announcements, articles, a stock's news of the past year, stock selections, the
// question service and the function rights.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "rivez/gwy.h"
#include "rivez/gwy_questions.h"
#include "rivezd/dispatcher.h"
#include "rivezd/news_corpus.h"
#include "test_market.h"

using namespace rivezd;
using rivezd_test::TestMarket;

namespace {

// True when the bytes are well-formed UTF-8.
bool ValidUtf8(const std::string& s) {
  // Each lead byte sets the sequence length from its high bits: below 0x80 is one byte, 110xxxxx
  // is two, 1110xxxx is three and 11110xxx is four. For example, 0xE4 >> 4 == 14 gives 3. Any
  // other lead byte, such as a stray continuation byte, gives 0 and fails.
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A character whose sequence runs past the end of the string also fails, so a field cut in the
    // middle of a three-byte character is caught here.
    if (n == 0 || i + n > s.size()) return false;
    // Every byte after the lead must have the form 10xxxxxx.
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The fixture builds a market, two accounts (demo and other) and a dispatcher over them. It then
// runs the market to 11:00 (11 * 3600 seconds), so the tests see a day with trading and real-time
// news already under way.
class Gateway : public ::testing::Test {
 protected:
  Gateway() : dispatcher(MarketAccess{*t.market, mutex}, accounts, feeds) {
    accounts.Parse("[accounts]\ndemo=demo\nother=other\n");
    t.RunTo(11 * 3600);
  }
  struct Result {
    rivez::GwyHeader h;
    std::string data;
  };
  // The request is a 65-byte header of spaces followed by the payload. Byte 0 is the kind, bytes
  // 1-2 are the function, byte 3 is 'A', the identity starts at byte 4, eight asterisks fill bytes
  // 36-43, byte 56 is '1' and the decimal payload length starts at byte 57. For example, a 16-byte
  // date range writes "16" into bytes 57-58. "FENWA-" plus the account must stay within 32 bytes
  // or it runs into byte 36.
  Result Ask(char kind, const char* function, const std::string& payload, const std::string& account = "demo") {
    std::vector<uint8_t> r(65, ' ');
    r[0] = static_cast<uint8_t>(kind);
    std::memcpy(r.data() + 1, function, 2);
    r[3] = 'A';
    const std::string identity = "FENWA-" + account;
    std::memcpy(r.data() + 4, identity.data(), identity.size());
    std::memcpy(r.data() + 36, "********", 8);
    r[56] = '1';
    const std::string len = std::to_string(payload.size());
    std::memcpy(r.data() + 57, len.data(), len.size());
    r.insert(r.end(), payload.begin(), payload.end());
    // The reply starts with a gateway header, and everything after kGwyHeaderSize bytes is the
    // data the tests inspect.
    Bytes out = dispatcher.HandleGateway(r, session);
    Result res;
    // This is EXPECT rather than ASSERT because gtest's fatal assertions can only be used in
    // functions that return void.
    EXPECT_TRUE(rivez::ParseGwyHeader(out.data(), res.h));
    res.data.assign(out.begin() + rivez::kGwyHeaderSize, out.end());
    return res;
  }
  // The chunks of a chunked reply.
  static std::vector<std::string> Chunks(const std::string& data) {
    // The loop walks header, body, header, body. It stops at the chunk flagged last, at a header
    // that fails to parse, or when too few bytes remain for another header.
    std::vector<std::string> out;
    size_t at = 0;
    while (at + rivez::kGwyChunkHeaderSize <= data.size()) {
      rivez::GwyChunkHeader c;
      if (!rivez::ParseGwyChunkHeader(reinterpret_cast<const uint8_t*>(data.data() + at), c)) break;
      at += rivez::kGwyChunkHeaderSize;
      out.push_back(data.substr(at, static_cast<size_t>(c.length)));
      at += static_cast<size_t>(c.length);
      if (c.last == 1) break;
    }
    // Consuming exactly all the data proves that no bytes trail the last chunk. It also proves
    // that no chunk length ran past the end: substr would clamp such a length while at grew beyond
    // the size.
    EXPECT_EQ(at, data.size());
    return out;
  }
  // Pad fixes a field to n bytes. Shorter text gets trailing spaces and longer text is cut by
  // bytes.
  static std::string Pad(const std::string& s, size_t n) {
    std::string out = s;
    out.resize(n, ' ');
    return out;
  }

  // Members are constructed in declaration order. The market, mutex, accounts and feeds come
  // before the dispatcher because its initializer takes them.
  TestMarket t;
  std::shared_mutex mutex;
  Accounts accounts;
  FeedRegistry feeds;
  Dispatcher dispatcher;
  SessionContext session;
};

TEST_F(Gateway, AnnouncementsAndArticlesAreWholeUtf8FromTheCorpus) {
  // Function 73 of kind '0' returns fixed 764-byte records. Each holds a 256-byte title at offset
  // 8 and a 500-byte text at offset 264. Both fields are checked on their own, so text cut on a
  // byte count rather than a character would show up here.
  const Result ann = Ask('0', "73", "");
  ASSERT_EQ(ann.h.size, 764);
  ASSERT_EQ(static_cast<size_t>(ann.h.count), ShippedCorpus().announcements.size());
  for (int i = 0; i < ann.h.count; ++i) {
    const std::string record = ann.data.substr(764u * static_cast<size_t>(i), 764);
    EXPECT_TRUE(ValidUtf8(record.substr(8, 256))) << "a title is never cut inside a character";
    EXPECT_TRUE(ValidUtf8(record.substr(264, 500)));
  }

  // The payload is a start date and an end date, each yyyymmdd. The week of 10 to 14 June 2024
  // gives fixed 354-byte title records.
  const Result titles = Ask('G', "30", "2024061020240614");
  ASSERT_EQ(titles.h.size, 354);
  EXPECT_EQ(titles.h.count, 10) << "two a day over five trading days";
  const std::string first = titles.data.substr(0, 354);
  EXPECT_EQ(first.substr(0, 8), "20240610");
  // An article's key is the record's date (bytes 0-7) followed by the four bytes at offset 14. The
  // title starts at offset 18 and runs up to the first double space of padding. An unknown key
  // gives status 1.
  const Result article = Ask('G', "32", first.substr(0, 8) + first.substr(14, 4));
  ASSERT_EQ(article.h.status, 0);
  EXPECT_NE(article.data.find("<html>"), std::string::npos);
  EXPECT_NE(article.data.find(first.substr(18, first.find("  ", 18) - 18)), std::string::npos) << "the title's article";
  EXPECT_TRUE(ValidUtf8(article.data));
  EXPECT_EQ(Ask('G', "32", "20240610A999").h.status, 1);
}

TEST_F(Gateway, AStocksNewsReachesAYearBackAndEachItemOpensByKey) {
  // The payload is start date, end date, "0" and a stock code. A size of -1 marks a chunked reply,
  // which Chunks splits into items.
  const Result year = Ask('G', "12", std::string("20230614") + "20240613" + "0" + "600519K");
  ASSERT_EQ(year.h.size, -1);
  const auto items = Chunks(year.data);
  EXPECT_GE(items.size(), 6u) << "about one a month";
  EXPECT_EQ(static_cast<size_t>(year.h.count), items.size());
  std::set<std::string> keys;
  for (const std::string& item : items) {
    // An item's key is its text up to the first '.'. The stock code follows it between dots.
    const std::string key = item.substr(0, item.find('.'));
    EXPECT_TRUE(keys.insert(key).second) << "keys are unique";
    EXPECT_NE(item.find(".600519K.\r\n"), std::string::npos);
    EXPECT_NE(item.find("贵州茅台"), std::string::npos) << "the stock's name is filled in";
    EXPECT_TRUE(ValidUtf8(item));
    EXPECT_EQ(item.find("<html>"), std::string::npos) << "titles come without the body";
    // Function 13 opens an item by "S", its key and a date. The reply repeats the title block byte
    // for byte and then appends the HTML body after it.
    const Result one = Ask('G', "13", "S" + key + "20240101");
    ASSERT_EQ(one.h.status, 0) << key;
    EXPECT_EQ(one.data.substr(0, item.size()), item) << "the same block, now with its body";
    EXPECT_NE(one.data.find("<html>", item.size()), std::string::npos);
  }
  // Another stock has news of its own; an empty range has none.
  const auto other = Chunks(Ask('G', "12", std::string("20230614") + "20240613" + "0" + "600000K").data);
  for (const auto& item : other) EXPECT_EQ(keys.count(item.substr(0, item.find('.'))), 0u);
  // A range whose start lies after its end yields no items.
  EXPECT_EQ(Ask('G', "12", std::string("20240613") + "20240612" + "0" + "600519K").h.count, 0);

  // Today's real-time news is HTML too and opens by key.
  ASSERT_FALSE(t.market->news().empty());
  const NewsItem& today = t.market->news().back();
  EXPECT_NE(today.content.find("<html>"), std::string::npos);
  // Function 10 returns the item's text for "S" plus its key, with the same text as the market's
  // news item.
  EXPECT_EQ(Ask('G', "10", "S" + today.key).data, today.text);
  // A blank stock code: every item of the day, as the real-time title list asks for them.
  const std::string day = std::to_string(Yyyymmdd(t.market->date()));
  // The payload is today's date as both start and end, then "0" and 19 spaces in place of a code.
  // The reply must hold as many items as the market's news, ending with the newest.
  const auto all = Chunks(Ask('G', "12", day + day + "0" + std::string(19, ' ')).data);
  ASSERT_EQ(all.size(), t.market->news().size());
  EXPECT_EQ(all.back(), today.text);
}

TEST_F(Gateway, SelectionsComeFromTheMarket) {
  // The reply to selection 56 carries 19 bytes ahead of a list of codes separated by ';'. The last
  // code has no trailing ';', which the npos case handles.
  const Result risers = Ask('G', "56", "00000001");
  ASSERT_EQ(risers.h.status, 0);
  ASSERT_GT(risers.data.size(), 19u);
  int64_t previous = INT64_MAX;
  size_t count = 0;
  for (size_t at = 19; at < risers.data.size();) {
    size_t end = risers.data.find(';', at);
    if (end == std::string::npos) end = risers.data.size();
    const SecurityState* s = t.market->Find(risers.data.substr(at, end - at));
    ASSERT_NE(s, nullptr);
    // Change is in hundredths of a percent: last 1100 over yst 1000 gives (100 * 10000) / 1000 =
    // 1000. The list must be in non-increasing order of it.
    const int64_t change = (int64_t{s->last} - s->yst) * 10000 / s->yst;
    EXPECT_LE(change, previous) << "largest rise first";
    previous = change;
    ++count;
    at = end + 1;
  }
  EXPECT_GT(count, 0u);
  EXPECT_LE(count, 10u);
}

TEST_F(Gateway, QuestionsAreFiledListedAndAnswered) {
  namespace q = rivez::gwy_question;
  // The form is a fixed-width record: name, the three bytes "123", phone, mobile, title and text,
  // each padded to its size from gwy_questions.
  auto form = [&](const std::string& title, const std::string& text) {
    return Pad("张三", q::kNameSize) + "123" + Pad("021-12345678", q::kPhoneSize) + Pad("13800000000", q::kMobileSize) +
           Pad(title, q::kTitleSize) + Pad(text, q::kTextSize);
  };
  EXPECT_EQ(Ask('G', "64", form("请问600519的走势", "想了解一下600519近期的走势，谢谢。")).h.status, 0);
  EXPECT_EQ(Ask('G', "64", form("大盘怎么看", "后市如何操作？")).h.status, 0);
  // An empty title and a payload too short for the form are both refused with status 2.
  EXPECT_EQ(Ask('G', "64", form("", "no title")).h.status, 2) << "every field is needed";
  EXPECT_EQ(Ask('G', "64", "short").h.status, 2);

  // Both questions were filed on the market's day, 2024-06-14, so a range of that single day lists
  // exactly those two records.
  const Result list = Ask('G', "60", "2024061420240614");
  ASSERT_EQ(list.h.status, 0);
  ASSERT_EQ(list.h.size, static_cast<long>(q::kQuestionSize));
  ASSERT_EQ(list.h.count, 2);
  ASSERT_EQ(list.data.size(), 2 * q::kQuestionSize);
  EXPECT_EQ(list.data.substr(q::kDate, 8), "20240614");
  EXPECT_EQ(list.data[q::kState], '1') << "answered at once";
  EXPECT_EQ(Ask('G', "60", "2024061420240614", "other").h.count, 0) << "an account sees its own questions";

  // The detail record is the question record, then the question text, then the answer, so the
  // answer starts at kQuestionSize + kTextSize.
  const Result one = Ask('G', "62", list.data.substr(q::kId, q::kIdSize));
  ASSERT_EQ(one.h.status, 0);
  ASSERT_EQ(one.data.size(), q::kQuestionDetailSize);
  const std::string answer = one.data.substr(q::kQuestionSize + q::kTextSize);
  EXPECT_NE(answer.find("贵州茅台"), std::string::npos) << "the answer names the stock asked about";
  EXPECT_TRUE(ValidUtf8(answer));
  // An unknown id and another account's id both give status 1.
  EXPECT_EQ(Ask('G', "62", "999999999999").h.status, 1);
  EXPECT_EQ(Ask('G', "62", list.data.substr(q::kId, q::kIdSize), "other").h.status, 1);

  // Function 32 of kind '0' lists the functions the account may use, and 73 must be among them.
  const Result rights = Ask('0', "32", "");
  EXPECT_EQ(rights.h.status, 0);
  EXPECT_NE(rights.data.find("73"), std::string::npos);
}

TEST(Corpus, ItemsPlaceholdersAndCuts) {
  // Lines before the first @ directive are skipped. The blank line inside a news body is dropped.
  // "@news bad" yields no item. An unknown directive loses its own lines, while the directives
  // after it still parse.
  const NewsCorpus c = ParseCorpus("# comment\nignored\n@news 600000K 标题{NAME}\n<p>a</p>\n\n<p>b</p>\n@news bad\n"
                                   "@article 文章\n正文\n@unknown x\nlost\n@answer\n答复\n");
  ASSERT_EQ(c.news.size(), 1u);
  EXPECT_EQ(c.news[0].code, "600000K");
  EXPECT_EQ(c.news[0].body, "<p>a</p>\n<p>b</p>");
  ASSERT_EQ(c.articles.size(), 1u);
  EXPECT_EQ(c.articles[0].body, "正文");
  EXPECT_EQ(c.answers.size(), 1u);
  // With no security, {NAME} becomes empty. {TIME} with 34200 seconds becomes 09:30:00. An unknown
  // placeholder and a lone brace are kept as they are.
  EXPECT_EQ(FillIn("{NAME}/{TIME}/{OTHER}/{", nullptr, Date{2024, 6, 14}, 34200), "/09:30:00/{OTHER}/{");
  // Each of these characters is three bytes in UTF-8, so a limit of 4 keeps only the first whole
  // character and a limit of 6 keeps both.
  EXPECT_EQ(CutUtf8("中文", 4), "中");
  EXPECT_EQ(CutUtf8("中文", 6), "中文");
  const NewsCorpus shipped = ShippedCorpus();
  EXPECT_GE(shipped.news.size() + shipped.history.size() + shipped.articles.size(), 24u) << "a few dozen items";
}

}  // namespace
