#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "info/core/history_news.h"
#include "info/core/news.h"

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
  };
  for (const Case& c : cases) EXPECT_EQ(text(HistoryNewsRange(c.last, c.trade, c.tradingDay)), c.range);
}
}  // namespace
}  // namespace pelicart::info
