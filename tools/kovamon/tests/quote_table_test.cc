// The monitor's table over a small store: which rows it holds, how messages refresh them, and
// the sort orders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kovamon/quote_table.h"
#include "platform_testing/temp_home.h"
#include "quarry/quarry.h"
#include "zel/notify.h"

namespace kovamon {
namespace {

// One stock to put in the store: its code, name, number and raw integer quote values with two
// implied decimals.
struct Stock {
  const char* code;
  const char* name;
  uint16_t no;
  uint32_t last, yst, volume, amount;
};

// A converted (host-order) 444-byte quote record.
std::vector<uint8_t> Record(const Stock& s) {
  using namespace quarry;
  // The record starts zeroed, so strncpy with one byte less than each field leaves a terminating
  // zero. Numbers are copied in host byte order.
  std::vector<uint8_t> r(stkquo::kSize, 0);
  std::strncpy(reinterpret_cast<char*>(&r[tsd04::kID]), s.code, tsd04::kIDLen - 1);
  std::strncpy(reinterpret_cast<char*>(&r[tsd04::kName]), s.name, tsd04::kNameLen - 1);
  std::memcpy(&r[tsd04::kCatg], "01", 2);
  const uint32_t no = s.no;
  std::memcpy(&r[tsd04::kNo], &no, 4);
  const auto put = [&](size_t at, uint32_t v) { std::memcpy(&r[at], &v, 4); };
  put(stkquo::kLast, s.last);
  put(stkquo::kYst, s.yst);
  put(stkquo::kVol, s.volume);
  put(stkquo::kAmt, s.amount);
  // Two decimals, so 850 reads as 8.50.
  r[stkquo::kDeciPoint] = 2;
  return r;
}

// Each test starts from an empty store filled with the four stocks below and clears it afterwards,
// so handles and rows do not carry over between tests.
class QuoteTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RdmClearStockContext();
    for (const Stock& s : stocks_) Add(s);
  }
  void TearDown() override { RdmClearStockContext(); }
  static void Add(const Stock& s) { ASSERT_NE(RdmAddStockContext(Record(s).data()), -1); }
  static int Handle(const char* code) { return RdmGetStockCtxByID(code); }
  static std::vector<std::string> Codes(const std::vector<QuoteRow>& rows) {
    std::vector<std::string> codes;
    for (const auto& r : rows) codes.push_back(r.code);
    return codes;
  }

  platform_testing::TempHome home_;
  // Whole-market rows and the kListed order are expected to follow this insertion order.
  const std::vector<Stock> stocks_ = {
      {"600000K", "浦发银行", 1, 850, 800, 500, 4000},    // +6.25 %
      {"000001K", "上证指数", 2, 300000, 300000, 900, 9000},  // 0 %
      {"000002J", "万科A", 3, 900, 1000, 700, 6000},      // -10 %
      {"300750J", "宁德时代", 4, 0, 20000, 0, 0},         // no trade yet
  };
};

TEST_F(QuoteTableTest, HoldsTheWholeMarketOrTheGivenCodes) {
  QuoteTable market;
  market.Reload();
  EXPECT_TRUE(market.wholeMarket());
  EXPECT_EQ(Codes(market.rows()), (std::vector<std::string>{"600000K", "000001K", "000002J", "300750J"}));
  EXPECT_EQ(market.rows()[0].name, "浦发银行");
  EXPECT_EQ(market.rows()[0].last, 850);
  EXPECT_EQ(market.rows()[0].change, 50);
  EXPECT_TRUE(market.Missing().empty());

  // 999999K is not in the store and 000002J is given twice. The table keeps the given order, shows
  // the repeated code once and reports the unknown code as missing.
  QuoteTable chosen({"000002J", "999999K", "600000K", "000002J"});
  chosen.Reload();
  EXPECT_EQ(Codes(chosen.rows()), (std::vector<std::string>{"000002J", "999999K", "600000K"}))
      << "the given order, a repeated code once";
  EXPECT_FALSE(chosen.rows()[1].known);
  EXPECT_EQ(chosen.Missing(), std::vector<std::string>{"999999K"});
}

TEST_F(QuoteTableTest, QuoteMessagesRefreshTheStockTheyName) {
  QuoteTable table({"600000K", "000002J"});
  table.Reload();
  // Store values change here without any note. The table sees them only when Apply re-reads a row.
  RdmSetStockLast(Handle("600000K"), 870);
  RdmSetStockLast(Handle("000002J"), 950);
  RdmSetStockLast(Handle("000001K"), 300100);  // not shown

  // A message for a stock the table does not show changes nothing.
  EXPECT_FALSE(table.Apply({{zel::kMsgLast, Handle("000001K")}}));
  // -1 names no stock and is skipped in the same way.
  EXPECT_FALSE(table.Apply({{zel::kMsgLast, -1}})) << "an unknown handle";
  EXPECT_EQ(table.rows()[0].last, 850);

  // Two notes for the same handle are merged and the row is read once, which picks up 870 and a
  // change of 70 against 800.
  EXPECT_TRUE(table.Apply({{zel::kMsgLast, Handle("600000K")}, {zel::kMsgVol, Handle("600000K")}}));
  EXPECT_EQ(table.rows()[0].last, 870);
  EXPECT_EQ(table.rows()[0].change, 70);
  EXPECT_EQ(table.rows()[1].last, 900) << "rows are re-read only when a message names them";

  // Status notes return true without touching any row.
  EXPECT_TRUE(table.Apply({{zel::kMsgTradeTime, 0}})) << "the status line changed";
}

TEST_F(QuoteTableTest, AFullReloadReadsEveryRowAgainAfterHandlesMoved) {
  QuoteTable table;
  table.Reload();
  // The server sends the full quotes again: stocks are deleted and re-added, so handles move.
  RdmDelStockContext("600000K");
  Stock changed = stocks_[0];
  changed.last = 880;
  Add(changed);
  Add({"688001K", "华兴源创", 5, 3000, 3000, 1, 1});
  // A quote message queued before the reload, with a handle that now names another stock, and
  // the reload message itself.
  EXPECT_TRUE(table.Apply({{zel::kMsgLast, 0x20000000}, {zel::kMsgQuotesLoaded, 0}, {zel::kMsgLast, Handle("688001K")}}));
  // The four original stocks plus 688001K.
  EXPECT_EQ(table.rows().size(), 5u);
  const QuoteRow* pudong = nullptr;
  for (const auto& r : table.rows())
    if (r.code == "600000K") pudong = &r;
  ASSERT_NE(pudong, nullptr);
  EXPECT_EQ(pudong->last, 880);
}

// 300750J has no trade, so both change orders put it last. Amounts of 9000, 6000, 4000 and 0 give
// the amount order, and volumes of 900, 700, 500 and 0 give the volume order.
TEST_F(QuoteTableTest, SortOrdersPutUntradedStocksLastAndKeepTies) {
  QuoteTable table;
  table.Reload();
  struct Case {
    SortKey key;
    std::vector<std::string> order;
  } cases[] = {
      {SortKey::kListed, {"600000K", "000001K", "000002J", "300750J"}},
      {SortKey::kChangeDown, {"600000K", "000001K", "000002J", "300750J"}},
      {SortKey::kChangeUp, {"000002J", "000001K", "600000K", "300750J"}},
      {SortKey::kAmountDown, {"000001K", "000002J", "600000K", "300750J"}},
      {SortKey::kVolumeDown, {"000001K", "000002J", "600000K", "300750J"}},
      {SortKey::kCode, {"000001K", "000002J", "300750J", "600000K"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(table.Sorted(c.key)), c.order) << SortKeyName(c.key);

  // 's' walks through every order and comes back.
  SortKey key = SortKey::kListed;
  // Six calls to NextSortKey, one per order, return to the starting order.
  for (size_t i = 0; i < std::size(cases); ++i) key = NextSortKey(key);
  EXPECT_EQ(key, SortKey::kListed);
}

}  // namespace
}  // namespace kovamon
