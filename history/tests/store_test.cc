// The parts that read the market data store: today's bar, minute grouping by trading hours, and
// news imported into the store or into per-stock news files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history.h"
#include "history_files.h"
#include "platform_testing/temp_home.h"
#include "quarry/news_dir.h"
#include "quarry/quote_store.h"
#include "quarry/records.h"
#include "quarry/tape_store.h"

using namespace history_test;

namespace {

// It forwards to PutBE32 with the same arguments.
void PutBE(std::string& r, size_t at, uint32_t v) { PutBE32(r, at, v); }

// Adds a stock to the store as the resolver would: a network-order quote record, converted.
int AddStock(const char* code, int openHour, int openMin, int closeHour, int closeMin) {
  namespace q = quarry::stkquo;
  // The record starts all zero, and the code is copied without its terminator. The bytes after it
  // stay zero.
  std::string r(q::kSize, '\0');
  std::memcpy(r.data(), code, std::strlen(code));
  // These values are exactly what the day-bar test expects back for today: open 200, high 220, low
  // 80, close 210, volume 1000, amount 50000.
  PutBE(r, q::kLast, 210);
  PutBE(r, q::kOpen, 200);
  PutBE(r, q::kHigh, 220);
  PutBE(r, q::kLow, 80);
  PutBE(r, q::kVol, 1000);
  PutBE(r, q::kAmt, 50000);
  r[q::kOpenHour] = static_cast<char>(openHour);
  r[q::kOpenMin] = static_cast<char>(openMin);
  r[q::kCloseHour] = static_cast<char>(closeHour);
  r[q::kCloseMin] = static_cast<char>(closeMin);
  // The record is converted to host order in place before it is added. The add returns -1 on
  // failure, which the tests check.
  RdmntohStkQuo(r.data());
  return RdmAddStockContext(r.data());
}

// Kind-3 ticks (minute + 1, second, type, last, cumulative volume), network order.
void AddTicks(const char* code, int count) {
  std::string t;
  for (int i = 0; i < count; ++i) {
    std::string rec(12, '\0');
    rec[0] = 0x02;
    rec[1] = static_cast<char>(0x3B + i);  // 9:30 onward
    PutBE(rec, 4, 210);
    // The volume builds up record by record: 100, 200, 300 for three ticks.
    PutBE(rec, 8, 100 * (i + 1));
    t += rec;
  }
  // The merge returns the number of records it took, so every tick must be accepted.
  ASSERT_EQ(static_cast<unsigned long>(count), RdmMergeToStockTickerTape(code, 3, t.data(), t.size()));
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is cleared before and after each test so that stocks added in one test are not
    // seen by the next. The trade date is fixed so that today's bar is always dated 2024-03-07.
    RdmClearStockContext();
    RdmSetTradeYear(2024);
    RdmSetTradeMon(3);
    RdmSetTradeDay(7);  // Thursday
  }
  void TearDown() override { RdmClearStockContext(); }
  void WriteDays(const std::vector<Bar>& bars) {
    std::string block = BarBlock("600000K", bars);
    // A return of 0 means the bars were written under the temporary directory.
    ASSERT_EQ(0, hisDayV2HisToDS("600000K", block.data(), static_cast<uint32_t>(block.size()), dir().c_str()));
  }
  const std::string& dir() const { return home.path(); }
  platform_testing::TempHome home;
};

TEST_F(StoreTest, TodaysBarComesFromTheStore) {
  WriteDays({MakeBar(2024, 3, 4, 100, 110, 90, 105, 10), MakeBar(2024, 3, 5, 101, 111, 91, 106, 11)});
  HISTABLE day = hisOpenStockDayTable(dir().c_str(), "600000K", 1);
  // The stock is not in the store yet, so nothing is combined and the two file bars stay.
  EXPECT_EQ(0, hisCombineRtHistory(day));  // not in the store yet
  EXPECT_EQ(2, hisGetRecordCount(day));
  ASSERT_NE(-1, AddStock("600000K", 9, 30, 15, 0));
  AddTicks("600000K", 3);
  EXPECT_EQ(1, hisCombineRtHistory(day));
  // Running it again still returns 1 but does not append again; the count stays 3.
  EXPECT_EQ(1, hisCombineRtHistory(day));
  ASSERT_EQ(3, hisGetRecordCount(day));
  EXPECT_EQ(2024, hisGetYearAt(day, 2));
  EXPECT_EQ(3, hisGetMonthAt(day, 2));
  EXPECT_EQ(7, hisGetDayAt(day, 2));
  EXPECT_EQ(200, hisGetStockDayOpenAt(day, 2));
  EXPECT_EQ(220, hisGetStockDayHighAt(day, 2));
  EXPECT_EQ(80, hisGetStockDayLowAt(day, 2));
  EXPECT_EQ(210, hisGetStockDayCloseAt(day, 2));
  // With no adjustment event, the adjusted close equals the close.
  EXPECT_EQ(210, hisGetStockDayRCloseAt(day, 2));
  EXPECT_EQ(1000, hisGetStockDayVolAt(day, 2));
  EXPECT_EQ(50000, hisGetStockDayAmtAt(day, 2));
  // The record count is the number of ticks added.
  EXPECT_EQ(3, hisGetStockDayRecAt(day, 2));

  // The week table merges today into this week's bar, the same however often it runs.
  HISTABLE week = hisOpenStockDayTable(dir().c_str(), "600000K", 2);
  ASSERT_EQ(1, hisGetRecordCount(week));
  EXPECT_EQ(1, hisCombineRtHistory(week));
  int32_t once[] = {hisGetStockDayHighAt(week, 0), hisGetStockDayLowAt(week, 0), hisGetStockDayCloseAt(week, 0),
                    hisGetStockDayVolAt(week, 0), hisGetDayAt(week, 0)};
  EXPECT_EQ(1, hisCombineRtHistory(week));
  int32_t twice[] = {hisGetStockDayHighAt(week, 0), hisGetStockDayLowAt(week, 0), hisGetStockDayCloseAt(week, 0),
                     hisGetStockDayVolAt(week, 0), hisGetDayAt(week, 0)};
  EXPECT_EQ(1, hisGetRecordCount(week));
  EXPECT_EQ(0, std::memcmp(once, twice, sizeof once));
  EXPECT_EQ(10 + 11 + 1000, twice[3]);
  EXPECT_EQ(7, twice[4]);

  // Revert reloads the week from its file and combines today again.
  RdmSetStockLast(RdmGetStockCtxByID("600000K"), 205);
  // The week is reloaded from its file and today is combined again, so the new last price of 205
  // becomes the week's close without counting today's volume twice.
  hisGetStockDayRevert(week);
  EXPECT_EQ(1, hisGetRecordCount(week));
  EXPECT_EQ(205, hisGetStockDayCloseAt(week, 0));
  EXPECT_EQ(10 + 11 + 1000, hisGetStockDayVolAt(week, 0));

  // No trade yet: nothing to combine.
  RdmSetStockLast(RdmGetStockCtxByID("600000K"), 0);
  // A last price of 0 means no trade yet, so combine returns 0.
  EXPECT_EQ(0, hisCombineRtHistory(day));
  hisCloseTable(day);
  hisCloseTable(week);
}

TEST_F(StoreTest, MinuteTablesGroupByTheStocksTradingHours) {
  std::vector<Bar> bars;
  // These are seven one-minute bars from 9:30 to 9:36, each with volume 1, open 10+m and close
  // 15+m.
  for (int m = 0; m < 7; ++m) bars.push_back(MakeMinute(2024, 3, 7, 9, 30 + m, 10 + m, 20 + m, 5 + m, 15 + m, 1));
  std::string block = BarBlock("600000K", bars);
  ASSERT_EQ(0, his1MinV2HisToDS("600000K", block.data(), static_cast<uint32_t>(block.size()), dir().c_str()));
  // The stock is not yet in the store, so no trading hours are known and period 5 leaves the seven
  // bars ungrouped.
  HISTABLE before = hisOpenStockMinTable(dir().c_str(), "600000K", 5);
  EXPECT_EQ(7, hisGetRecordCount(before));  // not in the store: one-minute bars
  ASSERT_NE(-1, AddStock("600000K", 9, 30, 15, 0));
  HISTABLE five = hisOpenStockMinTable(dir().c_str(), "600000K", 5);
  // 9:30-9:34 make one slot stamped 9:35: volume 5, open 10, close 19. 9:35-9:36 fall in the slot
  // stamped 9:40, with volume 2.
  ASSERT_EQ(2, hisGetRecordCount(five));
  EXPECT_EQ(9, hisGetHourAt(five, 0));
  EXPECT_EQ(35, hisGetMinAt(five, 0));
  EXPECT_EQ(5, hisGetStockMinVolAt(five, 0));
  EXPECT_EQ(10, hisGetStockMinOpenAt(five, 0));
  EXPECT_EQ(19, hisGetStockMinCloseAt(five, 0));
  EXPECT_EQ(40, hisGetMinAt(five, 1));
  EXPECT_EQ(2, hisGetStockMinVolAt(five, 1));
  EXPECT_EQ(0, hisCombineRtHistory(five));  // minute tables take no day bar
  hisCloseTable(before);
  hisCloseTable(five);
}

// A text item: key, five attributes and the stock code, each ended by '.'; the date line; the
// head; then the content with its line ends.
std::string Item(const std::string& key, const std::string& stock, const std::string& head, const std::string& body) {
  // The date line puts the month first: "03/07/2024" is read back as month 3, day 7.
  return key + ".SRC.T.CN.P.TXT." + stock + ".\r\n03/07/2024  09:31:02\r\n" + head + "\r\n" + body;
}

std::string Field(HISNEWS n, uint32_t (*get)(HISNEWS, int, char*, uint32_t), int row) {
  char buf[256];
  return get(n, row, buf, sizeof buf) ? std::string(buf) : std::string("<none>");
}

TEST_F(StoreTest, ImportFilesItemsIntoTheirStocksNewsFiles) {
  std::string a1 = Item("K1", "600000K", "Head one", "Line 1.\r\nLine 2.\r\n");
  std::string b1 = Item("K2", "000001K", "Head two", "Body");
  std::string a2 = Item("K3", "600000K", "Head three", "More");
  // Fixed-size records, NUL-padded, over two calls; the file of the first stock is switched away
  // from and back to.
  const uint32_t size = 96;
  std::string first, second;
  for (const std::string* it : {&a1, &b1}) first += *it + std::string(size - it->size(), '\0');
  second = a2 + std::string(size - a2.size(), '\0');
  ASSERT_EQ(0, hisImportStockNews(first.data(), static_cast<uint32_t>(first.size()), size, dir().c_str(), 0));
  ASSERT_EQ(0, hisImportStockNews(second.data(), static_cast<uint32_t>(second.size()), size, dir().c_str(), 1));

  HISNEWS a = hisOpenStockNewsTable("600000K", dir().c_str());
  ASSERT_NE(0u, a);
  ASSERT_EQ(2, hisGetNewsCount(a));
  EXPECT_EQ("K1", Field(a, hisGetKeyAtRow, 0));
  EXPECT_EQ("SRC", Field(a, hisGetSourceAtRow, 0));
  EXPECT_EQ("T", Field(a, hisGetTypeAtRow, 0));
  EXPECT_EQ("CN", Field(a, hisGetNationAtRow, 0));
  EXPECT_EQ("P", Field(a, hisGetPdtTypeAtRow, 0));
  EXPECT_EQ("TXT", Field(a, hisGetDocFmtAtRow, 0));
  EXPECT_EQ("Head one", Field(a, hisGetHeadAtRow, 0));
  EXPECT_EQ("Line 1.\r\nLine 2.\r\n", Field(a, hisGetContentAtRow, 0));
  EXPECT_EQ("K3", Field(a, hisGetKeyAtRow, 1));
  uint16_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The date and time come from the item's date line.
  EXPECT_EQ(1, hisGetDateTimeAtRow(a, 0, &y, &mo, &d, &h, &mi, &s));
  EXPECT_EQ((std::vector<int>{2024, 3, 7, 9, 31, 2}), (std::vector<int>{y, mo, d, h, mi, s}));
  EXPECT_EQ(0, hisGetDateTimeAtRow(a, 2, &y, &mo, &d, &h, &mi, &s));
  EXPECT_EQ("<none>", Field(a, hisGetKeyAtRow, 2));
  char small[4];
  // A 4-byte buffer gets three characters and a NUL, and the call returns 4.
  EXPECT_EQ(4u, hisGetHeadAtRow(a, 0, small, sizeof small));
  EXPECT_STREQ("Hea", small);
  EXPECT_EQ(0u, hisGetHeadAtRow(a, 0, nullptr, 10));

  HISNEWS b = hisOpenStockNewsTable("000001K", dir().c_str());
  ASSERT_EQ(1, hisGetNewsCount(b));
  EXPECT_EQ("Head two", Field(b, hisGetHeadAtRow, 0));

  // The same item again updates it in place.
  std::string again = Item("K2", "000001K", "Head two, revised", "Body");
  // An item size larger than the data still imports the one item. Its key is already in the file,
  // so the count stays 1 and the head changes.
  ASSERT_EQ(0, hisImportStockNews(again.data(), static_cast<uint32_t>(again.size()), 1000, dir().c_str(), 1));
  HISNEWS b2 = hisOpenStockNewsTable("000001K", dir().c_str());
  ASSERT_EQ(1, hisGetNewsCount(b2));
  EXPECT_EQ("Head two, revised", Field(b2, hisGetHeadAtRow, 0));

  hisCloseStockNewsTable(a);
  // After closing, the handle reads as an empty table rather than failing.
  EXPECT_EQ(0, hisGetNewsCount(a));
  EXPECT_EQ("<none>", Field(a, hisGetKeyAtRow, 0));
  hisCloseStockNewsTable(b);
  hisCloseStockNewsTable(b2);

  // A stock without a news file opens as an empty table.
  HISNEWS none = hisOpenStockNewsTable("600001K", dir().c_str());
  ASSERT_NE(0u, none);
  EXPECT_EQ(0, hisGetNewsCount(none));
  hisCloseStockNewsTable(none);
  // A code that reaches outside the directory is refused with a null handle.
  EXPECT_EQ(0u, hisOpenStockNewsTable("../x", dir().c_str()));
}

TEST_F(StoreTest, ImportLeavesAFileItCannotReadAlone) {
  std::string path = dir() + "600000K.news";
  std::filesystem::create_directories(dir());
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("not a news file", f);
  std::fclose(f);
  std::string item = Item("K1", "600000K", "Head", "Body");
  // The file exists but cannot be read as news. The import fails and the bytes already in it are
  // left untouched.
  EXPECT_NE(0, hisImportStockNews(item.data(), static_cast<uint32_t>(item.size()), 1000, dir().c_str(), 1));
  std::string kept;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  char buf[64] = {};
  kept.assign(buf, std::fread(buf, 1, sizeof buf, in));
  std::fclose(in);
  EXPECT_EQ("not a news file", kept);
}

TEST_F(StoreTest, ImportWithoutADirectoryGoesToTheStore) {
  // The store's news is cleared at the start and end of the test so that the counts start from
  // zero and no items are left for other tests.
  CNewsDir::removeAll();
  std::string one = Item("S1", "600000K", "Store head", "Body"), two = Item("S2", "000001K", "Other", "x");
  std::string data = one + two;
  // Passing nullptr as the directory sends the items into the store instead of into per-stock
  // files.
  ASSERT_EQ(0, hisImportStockNews(data.data(), static_cast<uint32_t>(data.size()), static_cast<uint32_t>(one.size()),
                                  nullptr, 1));
  EXPECT_EQ(2u, RdmGetNewsCount());
  char head[32];
  EXPECT_NE(0u, RdmGetNewsHeadAtKey("S1", head, sizeof head));
  EXPECT_STREQ("Store head", head);
  // Item size 0: the data is one item; no data imports nothing.
  std::string three = Item("S3", "600000K", "Third", "y");
  // Item size 0 treats all the data as a single item.
  ASSERT_EQ(0, hisImportStockNews(three.data(), static_cast<uint32_t>(three.size()), 0, nullptr, 1));
  EXPECT_EQ(3u, RdmGetNewsCount());
  EXPECT_EQ(0, hisImportStockNews(nullptr, 0, 0, dir().c_str(), 1));
  // Null data with a nonzero size returns the code checked here and imports nothing; the count
  // stays 3.
  EXPECT_EQ(87, hisImportStockNews(nullptr, 10, 10, nullptr, 1));
  EXPECT_EQ(3u, RdmGetNewsCount());
  CNewsDir::removeAll();
}

}  // namespace
