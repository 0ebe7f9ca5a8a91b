#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "info/core/history_news.h"
#include "info/core/news.h"
#include "history/history.h"

namespace pelicart::info {
namespace {
// A store of two items; the second body arrives only when the query "stores" it.
class FakeStore : public NewsStore {
 public:
  int count() const override { return 2; }
  std::string source(int row) const override { return row ? "Sina" : "X"; }
  std::string key(int row) const override { return row ? "K2" : "K1"; }
  std::string head(int row) const override { return row ? "第二条" : "第一条"; }
  bool time(int row, int& h, int& m, int& s) const override {
    h = 9, m = row ? 31 : 5, s = 7;
    return true;
  }
  std::string content(int row) const override {
    auto it = bodies.find(row);
    return it == bodies.end() ? "" : it->second;
  }
  std::map<int, std::string> bodies{{0, "<html>一</html>"}};
};

TEST(News, TitleLines) {
  FakeStore store;
  EXPECT_EQ(NewsTimeLine(store, 0), "XK1 09:05:07");
  EXPECT_EQ(NewsHeadLine(store, 1), "SK2 第二条");
}

TEST(News, NoticeParameter) {
  EXPECT_EQ(DecodeNewsNotice('1' | 5 << 8).row, 5);
  EXPECT_EQ(DecodeNewsNotice('1' | 5 << 8).type, '1');
  EXPECT_EQ(DecodeNewsNotice('1' | 0xFFFFFFLL << 8).row, -1);
  EXPECT_EQ(DecodeNewsNotice('4').type, '4');
}

TEST(News, BodyFromStoreFetchOrErrorPage) {
  FakeStore store;
  int requests = 0;
  std::string sent;
  bool fetched = true;
  const NewsQuery never = [&](const GwyRequest&, const std::string&) { return ++requests, 0; };
  // A body already in the store goes out without any request.
  EXPECT_EQ(NewsBody(store, 0, never, "err", &fetched), "<html>一</html>");
  EXPECT_FALSE(fetched);
  EXPECT_EQ(requests, 0);

  const NewsQuery stores = [&](const GwyRequest& r, const std::string& target) {
    sent = r.payload;
    EXPECT_EQ(target, "");
    store.bodies[1] = "<html>二</html>";
    return 0;
  };
  EXPECT_EQ(NewsBody(store, 1, stores, "err", &fetched), "<html>二</html>");
  EXPECT_TRUE(fetched);
  EXPECT_EQ(sent, "SK2      ");

  store.bodies.erase(1);
  const std::string page = NewsErrorPage("下载失败");
  for (int status : {-1, 1, 101}) {
    const NewsQuery fails = [&](const GwyRequest&, const std::string&) { return status; };
    EXPECT_EQ(NewsBody(store, 1, fails, "下载失败"), page) << status;
  }
  // Success that left nothing in the store is a failure too; so is a row past the list.
  EXPECT_EQ(NewsBody(store, 1, never, "下载失败"), page);
  EXPECT_EQ(NewsBody(store, 7, never, "下载失败"), page);
  EXPECT_NE(page.find("charset=UTF-8'></HEAD><BODY>下载失败</BODY></HTML>"), std::string::npos);
}

TEST(News, WriteFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("news_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "news.htm").string();
  ASSERT_TRUE(WriteNewsFile(path, "first, longer page"));
  ASSERT_TRUE(WriteNewsFile(path, "second"));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "second");
  EXPECT_FALSE(WriteNewsFile((dir / "missing" / "news.htm").string(), "x"));
  std::filesystem::remove_all(dir);
}
TEST(HistoryNews, DateRange) {
  const auto text = [](const std::optional<DateRange>& r) {
    return r ? Yyyymmdd(r->from) + "-" + Yyyymmdd(r->to) : std::string("none");
  };
  struct Case {
    std::optional<Ymd> last;
    Ymd trade;
    bool tradingDay;
    std::string range;
  };
  const Case cases[] = {
      {std::nullopt, {2026, 3, 10}, true, "20250310-20260309"},  // empty table: one year back
      {Ymd{2026, 3, 9}, {2026, 3, 10}, true, "none"},            // up to date: no request
      {Ymd{2026, 2, 20}, {2026, 3, 1}, true, "20260220-20260228"},
      {Ymd{2023, 12, 1}, {2024, 3, 1}, true, "20231201-20240229"},
      {Ymd{2025, 12, 1}, {2026, 1, 1}, true, "20251201-20251231"},
      {Ymd{2026, 3, 1}, {2026, 3, 8}, false, "20260301-20260308"},  // not a trading day: up to the date
      {std::nullopt, {2024, 2, 29}, false, "20230228-20240229"},
      {Ymd{2026, 3, 10}, {2026, 3, 10}, true, "none"},  // today's item already stored: nothing past it
  };
  for (const Case& c : cases) EXPECT_EQ(text(HistoryNewsRange(c.last, c.trade, c.tradingDay)), c.range);
}

// A news block as the gateway sends it: key, source and stock on the first line, then the date,
// the headline and the body (none for a title).
std::string Block(const std::string& key, const std::string& code, const std::string& date, const std::string& head,
                  const std::string& body = "") {
  return key + ".SIM.1.CN.STK.TXT." + code + ".\r\n" + date + "  09:30:00\r\n" + head + "\r\n" + body;
}

// The title update and the body fetch against a stock's real news table, the gateway played by a
// query that files what it was asked for, as the session API does.
TEST(HistoryNews, TitlesAndBodiesGoThroughTheStocksTable) {
  const auto dir = std::filesystem::temp_directory_path() / ("pelicart_hisnews_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> asked;
  const NewsQuery gateway = [&](const GwyRequest& r, const std::string& target) {
    asked.push_back(r.tag + " " + r.function + " " + r.payload.substr(0, 17) + " " + target);
    if (target != dir.string()) return -1;
    std::string reply;
    if (r.function == "12")
      reply = Block("H0001070", "600519K", "03/11/2025", "旧闻") + std::string(1, '\0') +
              Block("H0001200", "600519K", "07/18/2025", "新闻一");
    if (r.function == "13" && r.payload.substr(1, 8) == "H0001200")
      reply = Block("H0001200", "600519K", "07/18/2025", "新闻一", "<html>正文</html>");
    if (reply.empty()) return 1;
    // Items are NUL-separated here; each is filed into the news table of the stock it names.
    for (size_t at = 0; at <= reply.size();) {
      const size_t end = std::min(reply.find('\0', at), reply.size());
      const std::string item = reply.substr(at, end - at);
      EXPECT_EQ(hisImportStockNews(item.data(), static_cast<uint32_t>(item.size()), 0, target.c_str(), 1), 0);
      at = end + 1;
    }
    return 0;
  };

  HistoryNewsTable table("600519K", dir.string());
  EXPECT_EQ(table.count(), 0);
  bool sent = false;
  // An empty table asks for one year up to the day before the trade date.
  ASSERT_EQ(UpdateHistoryTitles(table, {2026, 3, 10}, true, gateway, &sent), 0);
  EXPECT_TRUE(sent);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "HISNEWSTITLE 12 20250310202603090 " + dir.string());
  ASSERT_EQ(table.count(), 2);
  EXPECT_EQ(HistoryTitleLine(table, 1), "SH0001200 2025/07/18 新闻一");
  EXPECT_EQ(NewsDays(table), (std::vector<int>{20250311, 20250718}));
  // The day rule of the marks: that day's item, else the last before it, else the newest.
  EXPECT_EQ(RowForDay(table, 20250718), 1);
  EXPECT_EQ(RowForDay(table, 20250601), 0);
  EXPECT_EQ(RowForDay(table, 20240101), 1);

  // The next update starts at the last stored item.
  ASSERT_EQ(UpdateHistoryTitles(table, {2026, 3, 12}, false, gateway, &sent), 0);
  EXPECT_EQ(asked.back().substr(0, 33), "HISNEWSTITLE 12 20250718202603120");

  // Titles carry no body: it is fetched by key with the item's date, stored, then read locally.
  bool fetched = false;
  EXPECT_EQ(HistoryNewsBody(table, 1, gateway, "失败", &fetched), "<html>正文</html>");
  EXPECT_TRUE(fetched);
  EXPECT_EQ(asked.back(), "HISNEWSCONTENT 13 SH000120020250718 " + dir.string());
  const size_t before = asked.size();
  EXPECT_EQ(HistoryNewsBody(table, 1, gateway, "失败", &fetched), "<html>正文</html>");
  EXPECT_FALSE(fetched);
  EXPECT_EQ(asked.size(), before);
  // A body the gateway does not have gives the error page.
  EXPECT_NE(HistoryNewsBody(table, 0, gateway, "失败", &fetched).find("失败</BODY>"), std::string::npos);
  EXPECT_NE(HistoryNewsBody(table, 7, gateway, "失败").find("失败"), std::string::npos);
  std::filesystem::remove_all(dir);
}
}  // namespace
}  // namespace pelicart::info
