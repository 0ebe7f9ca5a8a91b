// The news views over the process's news store, without a gateway (every fetch fails).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "feedlink/notify_queue.h"
#include "gui_wait.h"
#include "info/news_views.h"
#include "quarry/news_dir.h"
#include "zel/notify.h"

namespace pelicart::info {
namespace {
void Import(const std::string& block) { CNewsDir::import(block.data(), static_cast<unsigned>(block.size())); }

class NewsViews : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("pelicart_news_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_ / "sys");
    setenv("PELICART_HOME", home_.c_str(), 1);
    CNewsDir::removeAll();
    Import("K0001.X.1.CN.NULL.HTM.\r\n03/10/2026  09:05:07\r\n早盘快讯\r\n<html><body><p>正文一<script>bad()</script></p><img src='http://example.invalid/x.png'></body></html>\r\n");
    Import("K0002.Sina.1.CN.NULL.HTM.\r\n03/10/2026  09:31:00\r\n午间消息\r\nNULL\r\n");
  }
  void TearDown() override {
    CNewsDir::removeAll();
    std::filesystem::remove_all(home_);
  }
  std::filesystem::path home_;
};

TEST_F(NewsViews, TitleListFillsAndFollowsNotices) {
  CNewsTitle view;
  view.resize(500, 300);
  view.show();
  // No gateway: the download fails and the list waits for the next try.
  ASSERT_TRUE(PumpUntil([&] { return !view.busy(); }));
  EXPECT_EQ(view.timeList()->count(), 0);
  view.Reload(false);
  ASSERT_TRUE(PumpUntil([&] { return !view.busy() && view.timeList()->count() == 2; }));
  EXPECT_EQ(view.timeList()->item(0)->text(), "XK0001 09:05:07");
  EXPECT_EQ(view.headList()->item(1)->text(), "SK0002 午间消息");

  // A new item while the newest line is selected: appended and selected.
  view.timeList()->setCurrentRow(1);
  Import("K0003.X.1.CN.NULL.HTM.\r\n03/10/2026  10:00:00\r\n新消息\r\nNULL\r\n");
  view.OnNotify(feedlink::Note(zel::kMsgNews, '1' | 2 << 8));
  ASSERT_EQ(view.timeList()->count(), 3);
  EXPECT_EQ(view.headList()->item(2)->text(), "XK0003 新消息");
  EXPECT_EQ(view.timeList()->currentRow(), 2);
  // An update of a known row replaces its time line in place; other types and bad rows are ignored.
  Import("K0001.X.1.CN.NULL.HTM.\r\n03/10/2026  09:06:00\r\n早盘快讯\r\nNULL\r\n");
  view.OnNotify(feedlink::Note(zel::kMsgNews, '1' | 0 << 8));
  view.OnNotify(feedlink::Note(zel::kMsgNews, '4' | 1 << 8));
  view.OnNotify(feedlink::Note(zel::kMsgNews, '1' | 0xFFFFFF << 8));
  view.OnNotify(feedlink::Note(zel::kMsgNews, '1' | 50 << 8));
  ASSERT_EQ(view.timeList()->count(), 3);
  EXPECT_EQ(view.timeList()->item(0)->text(), "XK0001 09:06:00");
}

TEST_F(NewsViews, ContentShowsStoredBodyOrErrorPage) {
  CNewsContent view;
  view.resize(500, 300);
  view.show();
  view.ShowRow(0);
  ASSERT_TRUE(PumpUntil([&] { return !view.busy(); }));
  EXPECT_TRUE(view.browser()->toPlainText().contains("正文一"));
  EXPECT_TRUE(std::filesystem::exists(home_ / "sys" / "news.htm"));
  // Nothing outside the shown file is loaded.
  EXPECT_FALSE(view.browser()->loadResource(QTextDocument::ImageResource, QUrl("http://example.invalid/x.png")).isValid());
  EXPECT_FALSE(view.browser()->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile("/etc/hostname")).isValid());

  // The second body is not in the store and no gateway answers: the error page.
  auto* down = view.findChildren<QPushButton*>().at(1);
  down->click();
  ASSERT_TRUE(PumpUntil([&] { return !view.busy(); }));
  EXPECT_EQ(view.row(), 1);
  EXPECT_FALSE(view.browser()->toPlainText().contains("正文一"));
  EXPECT_FALSE(view.browser()->toPlainText().isEmpty());
  // Down on the last row and up on row 0 do nothing.
  down->click();
  EXPECT_EQ(view.row(), 1);
  view.ShowRow(0);
  ASSERT_TRUE(PumpUntil([&] { return !view.busy(); }));
  view.findChildren<QPushButton*>().at(0)->click();
  EXPECT_EQ(view.row(), 0);
}
}  // namespace
}  // namespace pelicart::info
