// Paging, the subscription list and the large-volume alert list.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "quotes/core/alert_list.h"
#include "quotes/core/paging.h"
#include "quotes/core/subscription.h"
#include "zel/frames.h"

namespace pelicart::quotes {
namespace {

// With no rows both page numbers are zero and there is nowhere to page to. With 45 rows at 20 per
// page there are three pages of 20, 20 and 5 rows. The last page starts at row 2 × 20 = 40 and
// shows 45 − 40 = 5 rows. PageDown returns false once the last page is reached.
TEST(Paging, IndicatorAndBounds) {
  Paging paging;
  EXPECT_EQ(paging.Indicator(), " 0/ 0");
  EXPECT_EQ(paging.shown(), 0);
  EXPECT_FALSE(paging.PageDown());

  paging.SetRowsPerPage(20);
  paging.SetRows(45);
  EXPECT_EQ(paging.Indicator(), " 1/ 3");
  EXPECT_TRUE(paging.PageDown());
  EXPECT_TRUE(paging.PageDown());
  EXPECT_FALSE(paging.PageDown());
  EXPECT_EQ(paging.Indicator(), " 3/ 3");
  // Page 3 starts at row (3 − 1) × 20 = 40.
  EXPECT_EQ(paging.firstRow(), 40);
  EXPECT_EQ(paging.shown(), 5);

  // A smaller page size keeps the first shown row on screen; a shorter list pulls the page back.
  paging.SetRowsPerPage(10);
  EXPECT_EQ(paging.firstRow(), 40);
  // At 10 rows per page, row 40 falls on page 40 / 10 + 1 = 5, and 45 rows make 5 pages.
  EXPECT_EQ(paging.Indicator(), " 5/ 5");
  paging.SetRows(12);
  // 12 rows at 10 per page make only 2 pages, so the current page drops from 5 to 2.
  EXPECT_EQ(paging.Indicator(), " 2/ 2");
  // Emptying the list resets the indicator, and PageUp then has no page to move to.
  paging.SetRows(0);
  EXPECT_EQ(paging.Indicator(), " 0/ 0");
  EXPECT_FALSE(paging.PageUp());
}

// Text that is empty or not wholly a number gives kDefaultRowsPerPage. Numbers are clamped into
// 5..60, so 3 and -4 give 5 and 99 gives 60.
TEST(Paging, RowsPerPageSetting) {
  const std::pair<const char*, int> cases[] = {
      {"", kDefaultRowsPerPage}, {"abc", kDefaultRowsPerPage}, {"12x", kDefaultRowsPerPage},
      {"5", 5}, {"60", 60}, {"3", 5}, {"99", 60}, {"-4", 5},
  };
  // The streamed text names the case that failed.
  for (const auto& [text, rows] : cases) EXPECT_EQ(RowsPerPageFrom(text), rows) << text;
}

// Adding a code that is already listed ORs in the new mask (0x1 | 0x10 = 0x11) rather than adding
// a second entry, so the size stays 2.
TEST(Subscription, MergesMasksAndKeepsTheFixedIndices) {
  SubscriptionList list;
  EXPECT_TRUE(list.Add("600000K", 0x1));
  EXPECT_TRUE(list.Add("000002J", 0x4));
  EXPECT_TRUE(list.Add("600000K", 0x10));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.MaskOf("600000K"), 0x11u);
  // The entry layout the session API reads: code at 0, NUL-terminated, mask at byte 16.
  ASSERT_EQ(list.bytes().size(), 2 * kSubscriptionEntry);
  EXPECT_STREQ(reinterpret_cast<const char*>(list.bytes().data()), "600000K");
  uint32_t mask;
  std::memcpy(&mask, list.bytes().data() + kSubscriptionMaskOffset, 4);
  EXPECT_EQ(mask, 0x11u);
  // An empty code is refused. So is a 16-character code, which would fill bytes 0..15 and leave no
  // terminator before the mask at byte 16.
  EXPECT_FALSE(list.Add("", 1));
  EXPECT_FALSE(list.Add("1234567890123456", 1));

  // The code 600000K appears in both of the first two lists but is entered once. The built list
  // also holds kFixedIndices, six entries in all.
  const SubscriptionList built = BuildSubscription({"600000K", "000001K"}, {"600000K", "000002J"}, {"399001J"});
  EXPECT_EQ(built.size(), 6u);
  for (std::string_view fixed : kFixedIndices) EXPECT_EQ(built.MaskOf(fixed), kQuoteMask) << fixed;
  EXPECT_EQ(built.MaskOf("000002J"), kQuoteMask);
}

// With 6000 shown stocks the list stops at kSubscriptionLimit. The test expects the first
// kSubscriptionLimit − 4 stocks to fit, up to index kSubscriptionLimit − 5. That leaves four
// entries for codes that are not shown stocks, including the index 000300K.
TEST(Subscription, FullListRefusesNewStocksButKeepsTheIndices) {
  std::vector<std::string> shown;
  for (int i = 0; i < 6000; ++i) shown.push_back(std::to_string(100000 + i) + "K");
  const SubscriptionList list = BuildSubscription(shown, {}, {});
  EXPECT_EQ(list.size(), kSubscriptionLimit);
  EXPECT_EQ(list.MaskOf("000300K"), kQuoteMask);
  EXPECT_EQ(list.MaskOf(shown[kSubscriptionLimit - 5]), kQuoteMask);
  EXPECT_EQ(list.MaskOf(shown[kSubscriptionLimit - 4]), 0u);
}

// Builds a raw alert record at the zel::alert offsets. The stock number is widened to 4 bytes, the
// time is 10:05:09, the low flag is 2 and price and volume are copied in host byte order.
std::array<unsigned char, kAlertRecordSize> AlertRecord(uint16_t no, uint32_t price, uint32_t volume) {
  std::array<unsigned char, kAlertRecordSize> r{};
  const uint32_t number = no;
  std::memcpy(r.data() + zel::alert::kStockNo, &number, 4);
  r[zel::alert::kHour] = 10;
  r[zel::alert::kMinute] = 5;
  r[zel::alert::kSecond] = 9;
  r[zel::alert::kFlagLow] = 2;
  std::memcpy(r.data() + zel::alert::kValue1, &price, 4);
  std::memcpy(r.data() + zel::alert::kValue2, &volume, 4);
  return r;
}

// 101 appends into a list limited to kAlertLimit (100) drop the oldest record, so entry 0 is stock
// 2.
TEST(AlertList, KeepsTheLastHundred) {
  AlertList list;
  for (uint16_t i = 1; i <= 101; ++i) {
    const auto record = AlertRecord(i, 1000 + i, 5000);
    ASSERT_TRUE(list.Append(record.data(), record.size()));
  }
  ASSERT_EQ(list.size(), kAlertLimit);
  EXPECT_EQ(list.at(0).stockNo, 2);   // the first fell off
  EXPECT_EQ(list.at(99).stockNo, 101);
  EXPECT_EQ(list.at(99).price, 1101u);
  EXPECT_EQ(list.at(99).volume, 5000u);
  // The low flag byte 2 is read back as the price's decimal count.
  EXPECT_EQ(list.at(99).decimals, 2);
  // 10:05:09 packs to 10 × 10000 + 5 × 100 + 9 = 100509.
  EXPECT_EQ(list.at(99).hour * 10000 + list.at(99).minute * 100 + list.at(99).second, 100509);
  // With 100 alerts and 10 visible rows, the first shown is 100 − 10 = 90. When there are more
  // rows than alerts, it is 0.
  EXPECT_EQ(list.FirstShown(10), 90u);
  EXPECT_EQ(list.FirstShown(500), 0u);

  const auto record = AlertRecord(7, 1, 1);
  // A buffer one byte short and a null pointer are both refused, and the last entry stays
  // unchanged.
  EXPECT_FALSE(list.Append(record.data(), record.size() - 1));
  EXPECT_FALSE(list.Append(nullptr, 50));
  EXPECT_EQ(list.at(99).stockNo, 101);
}

TEST(AlertList, PaintingFigures) {
  // Heights up to 55 hold only the header; 56 holds one row and 200 holds 10.
  EXPECT_EQ(AlertRowsFitting(30), 0);  // only the header
  EXPECT_EQ(AlertRowsFitting(55), 0);
  EXPECT_EQ(AlertRowsFitting(56), 1);
  EXPECT_EQ(AlertRowsFitting(200), 10);
  // Prices are right-aligned in 8 characters. Decimals above 4 are shown as 4, so 12345 with 9
  // decimals still reads 1.2345.
  EXPECT_EQ(AlertPriceText(1234, 2), "   12.34");
  EXPECT_EQ(AlertPriceText(1234, 0), "    1234");
  EXPECT_EQ(AlertPriceText(12345, 4), "  1.2345");
  EXPECT_EQ(AlertPriceText(12345, 9), "  1.2345");
}

}  // namespace
}  // namespace pelicart::quotes
