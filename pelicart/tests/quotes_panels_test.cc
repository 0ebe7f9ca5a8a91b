// The single-stock panels, the trend unit and the large-volume alert against a store the resolver
// changes.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <QTabWidget>
#include <array>
#include <cstring>

#include "gui_wait.h"
#include "platform_testing/temp_home.h"
#include "quotes/detail_panels.h"
#include "quotes/large_volume.h"
#include "quotes/stock_tab.h"
#include "quotes/trend_unit.h"
#include "quotes_store_fixture.h"
#include "shell/core/user_info.h"
#include "zel/frames.h"

namespace pelicart::quotes {
namespace {

// The fixture sets the trade clock to 09:35 and then loads two stocks through the resolver. Stock
// 1, 600000K, has last and previous close both at 10.00. Stock 2, 000002J, has last 5.00 against a
// previous close of 5.20. TempHome gives each test its own home directory. TearDown detaches the
// resolver's notifier and uninstalls the queue that SetUp routed messages into.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is set before loading, so the trend test starts at minute slot 5.
    RdmSetTradeHour(9);
    RdmSetTradeMin(35);
    quotes_test::LoadStocks({{"600000K", 1, 1000, 1000, 200, 30000}, {"000002J", 2, 500, 520, 0, 0}}, queue);
  }
  void TearDown() override { quotes_test::StopFeed(); }

  platform_testing::TempHome home;
  feedlink::NotifyQueue queue;
};

TEST_F(PanelTest, DetailFollowsItsStockAndOnlyItsStock) {
  CStockDetail detail;
  detail.resize(300, 200);
  detail.OnViewCommand(kViewShowStock, QStringLiteral("600000K"));
  EXPECT_EQ(detail.CellText(0, 1), "10.00");        // last
  // The amount 30000 is shown in units of 万 (ten thousand): 3.00万.
  EXPECT_EQ(detail.CellText(5, 1), "3.00万");       // amount
  // The fixture sets the upper limit to the close plus a tenth: 1000 + 100 = 1100, shown as 11.00.
  EXPECT_EQ(detail.CellText(6, 1), "11.00");        // upper limit
  EXPECT_EQ(detail.CellText(1, 1), "");             // no change yet

  // Last 1020 against close 1000 is a change of +0.20, and 20 / 1000 gives 2.00%.
  quotes_test::SendLast(1, 1020);
  quotes_test::Deliver(queue, {&detail});
  EXPECT_EQ(detail.CellText(0, 1), "10.20");
  EXPECT_EQ(detail.CellText(1, 1), "↑0.20");
  EXPECT_EQ(detail.CellText(2, 1), "2.00%");
  // When PELICART_SHOTS names a directory, the panel's image is saved there.
  if (const char* dir = std::getenv("PELICART_SHOTS")) detail.grab().save(QString::fromUtf8(dir) + "/detail.png");

  // A change of another stock leaves the panel as it was.
  const PanelGrid before = detail.grid();
  // Market 1 is 600000K's exchange: the fixture maps codes ending in K to market '1'.
  RdmSetStockOpen(RdmGetStockCtxByID("600000K"), 999);  // written without a message
  quotes_test::SendLast(2, 510);
  quotes_test::Deliver(queue, {&detail});
  EXPECT_EQ(detail.grid(), before);

  // A market reset of the other exchange does not refill it; one of its own does.
  RdmSetTradeStatus(1, 0);
  RdmSetTradeStatus(2, 0);
  // A reset of market 2 leaves the panel unchanged.
  detail.OnViewCommand(kViewTradeStatus, 2);
  EXPECT_EQ(detail.grid(), before);
  detail.OnViewCommand(kViewTradeStatus, 1);
  // The reset of market 1 refills the panel from the store, so the open written silently above now
  // shows.
  EXPECT_EQ(detail.CellText(2, 3), "9.99");  // the open written above

  // Switching the stock shows the other stock's figures; an unknown stock leaves the panel empty.
  detail.OnViewCommand(kViewShowStock, QStringLiteral("000002J"));
  // Stock 2 was sent 510 against a close of 520, a fall of 0.10.
  EXPECT_EQ(detail.CellText(0, 1), "5.10");
  EXPECT_EQ(detail.CellText(1, 1), "↓0.10");
  detail.OnViewCommand(kViewShowStock, QStringLiteral("999999K"));
  EXPECT_TRUE(detail.grid().rows.empty());
}

// Bid 999, ask 1001 and first bid volume 30 are written straight into the store before the stock
// is shown. The book has ten level rows, and the first row carries the bid, its volume and the
// ask.
TEST_F(PanelTest, OrderBookLevelsAndTabs) {
  const int h = RdmGetStockCtxByID("600000K");
  RdmSetStockBid(h, 999);
  RdmSetStockAsked(h, 1001);
  RdmSetStockFirstOptmBidVol(h, 30);
  CStockOptm book;
  book.resize(300, 260);
  book.OnViewCommand(kViewShowStock, QStringLiteral("600000K"));
  ASSERT_EQ(book.grid().rows.size(), 10u);
  EXPECT_EQ(book.CellText(0, 1), "9.99");
  EXPECT_EQ(book.CellText(0, 2), "30");
  EXPECT_EQ(book.CellText(0, 3), "10.01");
  EXPECT_EQ(book.grid().rows[0][1].colour, kGreen);
  EXPECT_EQ(book.grid().rows[0][2].colour, kYellow);
  if (const char* dir = std::getenv("PELICART_SHOTS")) book.grab().save(QString::fromUtf8(dir) + "/book.png");

  // User().level is global state. A level of "5" yields 6 tabs and "1" yields 7, and the test
  // restores "5" at the end.
  User().level = "5";
  CStockTab basic;
  EXPECT_EQ(basic.tabs()->count(), 6);
  User().level = "1";
  CStockTab full;
  EXPECT_EQ(full.tabs()->count(), 7);
  // The inbound volume is written before the stock is shown, so the volumes text already holds it.
  quarry::StockWriter(h).Set(quarry::qInVol, 70);
  full.OnViewCommand(kViewShowStock, QStringLiteral("600000K"));
  EXPECT_TRUE(full.volumesText().contains("70"));
  EXPECT_EQ(full.currentStock(), "600000K");
  User().level = "5";
}

TEST_F(PanelTest, TrendFollowsTheMinuteSeries) {
  CTrendUnit trend(50000);
  trend.resize(640, 360);
  trend.ShowCode(QStringLiteral("600000K"));
  quotes_test::SendLast(1, 1030);  // at 09:35
  quotes_test::Deliver(queue, {&trend});
  // At 09:35 the trend has slots 0 to 5, so 6 are used. At 09:40 it has 11 used slots, with the
  // new price in slot 10.
  ASSERT_EQ(trend.series().used, 6);
  EXPECT_EQ(trend.series().points[5].price, 1030);
  EXPECT_EQ(trend.series().points[0].price, 1000);  // before the first minute: the close
  RdmSetTradeMin(40);
  quotes_test::SendLast(1, 980);
  quotes_test::Deliver(queue, {&trend});
  EXPECT_EQ(trend.series().used, 11);
  EXPECT_EQ(trend.series().points[10].price, 980);

  // The price line is drawn in white above the close for 10.30 and below it for 9.80.
  const QImage image = trend.grab().toImage();
  if (const char* dir = std::getenv("PELICART_SHOTS")) image.save(QString::fromUtf8(dir) + "/trend.png");
  // Counts near-white pixels (lightness above 240) inside a margin around the plot.
  int white = 0;
  for (int y = 30; y < image.height() - 30; ++y)
    for (int x = 70; x < image.width() - 60; ++x)
      if (image.pixelColor(x, y).lightness() > 240) ++white;
  EXPECT_GT(white, 10);

  // The cross cursor on the last minute.
  QTest::keyClick(&trend, Qt::Key_Left);
  EXPECT_EQ(trend.cursorSlot(), 10);
  EXPECT_TRUE(trend.CursorText().startsWith("09:40"));
  EXPECT_TRUE(trend.CursorText().contains("9.80"));
}

// Unlike the lists test's helper, this one builds a zel::alert::kSize record with a fixed price of
// 1234 and no time, varying only the volume.
std::vector<unsigned char> AlertRecord(uint16_t no, uint32_t volume) {
  std::vector<unsigned char> r(zel::alert::kSize, 0);
  const uint32_t number = no, price = 1234;
  std::memcpy(r.data() + zel::alert::kStockNo, &number, 4);
  std::memcpy(r.data() + zel::alert::kValue1, &price, 4);
  std::memcpy(r.data() + zel::alert::kValue2, &volume, 4);
  r[zel::alert::kFlagLow] = 2;
  return r;
}

TEST_F(PanelTest, LargeVolumeKeepsTheLastHundredAndClearsOnAThresholdChange) {
  CLargeVolume view;
  view.resize(400, 300);
  // Alerts 1..101 carry volumes 1..101, so after the oldest falls off the first kept volume is 2.
  // A kMsgLast note must not add an entry.
  for (uint32_t i = 1; i <= 101; ++i) view.OnNotify(feedlink::Note(zel::kMsgAlert, 0, AlertRecord(1, i)));
  view.OnNotify(feedlink::Note(zel::kMsgLast, 5));  // other codes are ignored
  ASSERT_EQ(view.alerts().size(), 100u);
  if (const char* dir = std::getenv("PELICART_SHOTS")) view.grab().save(QString::fromUtf8(dir) + "/alerts.png");
  EXPECT_EQ(view.alerts().at(0).volume, 2u);
  EXPECT_EQ(view.alerts().at(99).volume, 101u);

  // The Config directory is made under the temporary home so the box has somewhere to write its
  // settings.
  std::filesystem::create_directories(home / "Config");
  CSystemConfigBox box;
  box.Choose(30, 1500);
  std::vector<int> told;
  // Apply reports each changed setting through the callback: rows per page first, then the
  // large-volume threshold.
  box.Apply([&](int code) { told.push_back(code); });
  EXPECT_EQ(told, (std::vector<int>{kViewRowsPerPage, kViewLargeVolume}));
  EXPECT_EQ(LargeVolumeThreshold(), 1500);
  // On the threshold command the view drops its alerts and takes the new threshold.
  view.OnViewCommand(kViewLargeVolume, {});
  EXPECT_EQ(view.alerts().size(), 0u);
  EXPECT_EQ(view.threshold(), 1500);
  told.clear();
  // A second Apply with the same choices reports nothing.
  box.Apply([&](int code) { told.push_back(code); });
  EXPECT_TRUE(told.empty());  // nothing changed
}

}  // namespace
}  // namespace pelicart::quotes
