// The exported table functions: handles, kinds, index bounds and the name buffer.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "history/history.h"
#include "history_files.h"
#include "platform_testing/temp_home.h"

using namespace history_test;

namespace {

// Each test starts from a fresh temporary home that holds day, one-minute, hbo and twf files for
// 600000K, all written through the converters.
class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Bar> bars;
    for (int i = 0; i < 3; ++i) {
      // Bar i has open 10+i, high 20+i, low 5+i, close 15+i and volume 100+i, so bar 1 reads 11,
      // 21, 6, 16 and 101 below.
      Bar b = MakeBar(2024, 3, 4 + i, 10 + i, 20 + i, 5 + i, 15 + i, 100 + i);
      b.hour = 9;
      b.minute = static_cast<uint8_t>(31 + i);
      b.amt = 1000 + i;
      b.rec = 7 + i;
      b.ref = 3;
      b.symbol = 'S';
      b.divRight = 2;
      bars.push_back(b);
    }
    // The day file and the one-minute file get the same three bars, so both tables count 3.
    Write(hisDayV2HisToDS, BarBlock("600000K", bars));
    Write(his1MinV2HisToDS, BarBlock("600000K", bars));
    std::vector<int32_t> m;
    for (int i = 0; i < 12; ++i) m.push_back(100 + i);
    std::string hbo(4, '\0');
    // Each hbo and twf block starts with a 4-byte big-endian record count of 1. The sizes 68 and
    // 40 are the record sizes of those kinds.
    PutBE32(hbo, 0, 1);
    hbo += FactRecord("600000K", 2024, 3, 4, m, 68, true);
    Write(hisHboHisToDS, hbo);
    std::string twf(4, '\0');
    PutBE32(twf, 0, 1);
    twf += FactRecord("600000K", 2024, 3, 4, {1, 2, 3, 4, 5}, 40, true);
    Write(hisTwfHisToDS, twf);
  }
  // Runs one converter on a block for 600000K, writing into the temporary home, and requires it to
  // return 0.
  void Write(int (*convert)(const char*, const void*, uint32_t, const char*), const std::string& block) {
    ASSERT_EQ(0, convert("600000K", block.data(), static_cast<uint32_t>(block.size()), dir().c_str()));
  }
  const std::string& dir() const { return home.path(); }
  platform_testing::TempHome home;
};

TEST_F(ApiTest, FieldsOfEachKindThroughTheirAccessors) {
  HISTABLE day = hisOpenStockDayTable(dir().c_str(), "600000K", 1);
  HISTABLE min = hisOpenStockMinTable(dir().c_str(), "600000K", 1);
  HISTABLE hbo = hisOpenStockHboTable(dir().c_str(), "600000K", 1);
  HISTABLE twf = hisOpenStockTwfTable(dir().c_str(), "600000K", 1);
  ASSERT_NE(0u, day);
  ASSERT_NE(0u, min);
  ASSERT_NE(0u, hbo);
  ASSERT_NE(0u, twf);
  EXPECT_EQ(3, hisGetRecordCount(day));
  EXPECT_EQ(3, hisGetRecordCount(min));
  EXPECT_EQ(1, hisGetRecordCount(hbo));
  EXPECT_EQ(1, hisGetRecordCount(twf));

  // Each accessor takes a table and a record index. Index 1 is the second bar, e.g. minute 31 + 1
  // = 32.
  EXPECT_EQ(2024, hisGetYearAt(day, 2));
  EXPECT_EQ(3, hisGetMonthAt(min, 2));
  EXPECT_EQ(6, hisGetDayAt(day, 2));
  EXPECT_EQ(9, hisGetHourAt(min, 1));
  EXPECT_EQ(32, hisGetMinAt(min, 1));
  EXPECT_EQ(4, hisGetDayAt(hbo, 0));
  EXPECT_EQ(2024, hisGetYearAt(twf, 0));
  // Fact records are built from a date only, so their hour reads 0.
  EXPECT_EQ(0, hisGetHourAt(hbo, 0));

  EXPECT_EQ(11, hisGetStockDayOpenAt(day, 1));
  EXPECT_EQ(21, hisGetStockDayHighAt(day, 1));
  EXPECT_EQ(6, hisGetStockDayLowAt(day, 1));
  EXPECT_EQ(16, hisGetStockDayCloseAt(day, 1));
  EXPECT_EQ(101, hisGetStockDayVolAt(day, 1));
  EXPECT_EQ(1001, hisGetStockDayAmtAt(day, 1));
  EXPECT_EQ(8, hisGetStockDayRecAt(day, 1));
  EXPECT_EQ(3, hisGetStockDayRefAt(day, 1));
  EXPECT_EQ('S', hisGetStockDaySymbolAt(day, 1));
  EXPECT_EQ(2, hisGetStockDayDivRightAt(day, 1));
  // Bar 2 scales bars 0-1 by Ref 3 / close 16; bar 1 scales bar 0 by 3 / 15 as well.
  EXPECT_EQ(17, hisGetStockDayRCloseAt(day, 2));
  EXPECT_EQ(3, hisGetStockDayRCloseAt(day, 1));  // 16 x 3/16 = 3
  EXPECT_EQ(4, hisGetStockDayRHighAt(day, 1));   // 21 x 3/16 = 3.94
  EXPECT_EQ(1, hisGetStockDayRLowAt(day, 1));    // 6 x 3/16 = 1.13
  EXPECT_EQ(2, hisGetStockDayROpenAt(day, 1));   // 11 x 3/16 = 2.06
  EXPECT_EQ(1, hisGetStockDayRCloseAt(day, 0));  // 15 x 3/16 x 3/15 = 0.56

  EXPECT_EQ(12, hisGetStockMinOpenAt(min, 2));
  EXPECT_EQ(22, hisGetStockMinHighAt(min, 2));
  EXPECT_EQ(7, hisGetStockMinLowAt(min, 2));
  EXPECT_EQ(17, hisGetStockMinCloseAt(min, 2));
  EXPECT_EQ(102, hisGetStockMinVolAt(min, 2));
  EXPECT_EQ(1002, hisGetStockMinAmtAt(min, 2));
  EXPECT_EQ(9, hisGetStockMinRecAt(min, 2));
  EXPECT_EQ(3, hisGetStockMinRefAt(min, 2));
  EXPECT_EQ('S', hisGetStockMinSymbolAt(min, 2));

  // Accessor i must return the i-th of the twelve values 100..111 written into the hbo record. The
  // "<< i" names any accessor that fails.
  int32_t (*margin[])(HISTABLE, int) = {hisGetStockAcmBuyAt,  hisGetStockAcmSellAt, hisGetStockCashPayAt,
                                        hisGetStockAcmBalAt,  hisGetStockCreditAt,  hisGetStockBonSellAt,
                                        hisGetStockBonBuyAt,  hisGetStockBonPayAt,  hisGetStockBonBalAt,
                                        hisGetStockAcmBankAt, hisGetStockBonBankAt, hisGetStockOffsetAt};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(100 + i, margin[i](hbo, 0)) << i;
  int32_t (*foreign[])(HISTABLE, int) = {hisGetStockRemTotRateAt, hisGetStockFiiHoldRateAt, hisGetStockQfiiRemAt,
                                         hisGetStockQfiiHoldAt, hisGetStockForeHoldAt};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(1 + i, foreign[i](twf, 0)) << i;

  // Accessors of another kind, and indexes out of range, read 0.
  EXPECT_EQ(0, hisGetStockDayOpenAt(min, 1));
  EXPECT_EQ(0, hisGetStockMinOpenAt(day, 1));
  EXPECT_EQ(0, hisGetStockAcmBuyAt(twf, 0));
  EXPECT_EQ(0, hisGetStockForeHoldAt(hbo, 0));
  // An index of -1, one past the last record, and a far index all read 0.
  for (int index : {-1, 3, 1 << 30}) {
    EXPECT_EQ(0, hisGetStockDayCloseAt(day, index));
    EXPECT_EQ(0, hisGetYearAt(day, index));
    EXPECT_EQ(0, hisGetStockOffsetAt(hbo, index));
  }
  for (HISTABLE h : {day, min, hbo, twf}) hisCloseTable(h);
}

TEST_F(ApiTest, ClosedAndForgedHandlesReadNothing) {
  HISTABLE day = hisOpenStockDayTable(dir().c_str(), "600000K", 1);
  ASSERT_EQ(3, hisGetRecordCount(day));
  hisCloseTable(day);
  std::vector<int32_t> out(3, -1);
  // Each of these returns 0, writes nothing and closes without harm: the closed handle, 0, an
  // arbitrary number, and one that was never issued.
  for (HISTABLE h : {day, HISTABLE{0}, HISTABLE{0xDEADBEEF}, day + 1000}) {
    EXPECT_EQ(0, hisGetRecordCount(h));
    EXPECT_EQ(0, hisGetStockDayCloseAt(h, 0));
    EXPECT_EQ(0, hisCombineRtHistory(h));
    hisGetStockDayRSI(h, 3, out.data());
    hisGetStockDayRevert(h);
    hisCloseTable(h);
  }
  // Every -1 is still in place, so RSI wrote nothing through a bad handle.
  EXPECT_EQ(std::vector<int32_t>(3, -1), out);
  // A new table does not take the closed table's handle.
  HISTABLE again = hisOpenStockDayTable(dir().c_str(), "600000K", 1);
  // Because handles are not handed out again here, the stale handle above cannot reach the new
  // table.
  EXPECT_NE(day, again);
  hisCloseTable(again);
}

// These all give handle 0: unknown periods, a null directory or code, and codes that are empty,
// hold a separator or "..", or run to 16 characters.
TEST_F(ApiTest, OpenFailsOnlyForBadPeriodOrArguments) {
  EXPECT_EQ(0u, hisOpenStockDayTable(dir().c_str(), "600000K", 4));
  EXPECT_EQ(0u, hisOpenStockMinTable(dir().c_str(), "600000K", 136));
  EXPECT_EQ(0u, hisOpenStockHboTable(dir().c_str(), "600000K", 0));
  EXPECT_EQ(0u, hisOpenStockTwfTable(nullptr, "600000K", 1));
  EXPECT_EQ(0u, hisOpenStockDayTable(dir().c_str(), nullptr, 1));
  for (const char* code : {"", "../600000K", "a/b", "0123456789abcdef"})
    EXPECT_EQ(0u, hisOpenStockDayTable(dir().c_str(), code, 1)) << code;
  // A well-formed code with no file still opens, as an empty table that keeps its name.
  HISTABLE missing = hisOpenStockDayTable(dir().c_str(), "000002K", 1);
  ASSERT_NE(0u, missing);
  EXPECT_EQ(0, hisGetRecordCount(missing));
  char name[16];
  uint32_t len = sizeof name;
  // 8 is the seven characters plus the terminator.
  EXPECT_EQ(8, hisGetTableName(missing, name, &len));
  EXPECT_STREQ("000002K", name);
  hisCloseTable(missing);
}

TEST_F(ApiTest, TableNameFollowsTheBufferRule) {
  HISTABLE day = hisOpenStockDayTable(dir().c_str(), "600000K", 2);
  struct Case {
    uint32_t size;
    int stored;
    const char* text;
  } cases[] = {{16, 8, "600000K"}, {8, 8, "600000K"}, {4, 4, "600"}, {1, 1, ""}, {0, 0, nullptr}};
  for (const Case& c : cases) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    uint32_t len = c.size;
    EXPECT_EQ(c.stored, hisGetTableName(day, buf, &len));
    EXPECT_EQ(static_cast<uint32_t>(c.stored), len);
    if (c.text) {
      EXPECT_STREQ(c.text, buf);
    } else {
      EXPECT_EQ('#', buf[0]);
    }
  }
  uint32_t len = 16;
  // A null buffer or a null length returns 0.
  EXPECT_EQ(0, hisGetTableName(day, nullptr, &len));
  char buf[16];
  EXPECT_EQ(0, hisGetTableName(day, buf, nullptr));
  hisCloseTable(day);
  len = 16;
  // A closed table returns 0 and sets len to 0.
  EXPECT_EQ(0, hisGetTableName(day, buf, &len));
  EXPECT_EQ(0u, len);
}

// Closing a table while other threads read it: each call either sees the table or 0.
TEST_F(ApiTest, CloseWhileReading) {
  // Twenty rounds vary where the close lands among the readers' calls.
  for (int round = 0; round < 20; ++round) {
    HISTABLE day = hisOpenStockDayTable(dir().c_str(), "600000K", 1);
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
      readers.emplace_back([day] {
        std::vector<int32_t> out(3);
        for (int i = 0; i < 200; ++i) {
          int n = hisGetRecordCount(day);
          // Before the close the table holds 3 records. After it, the handle reads as unknown.
          EXPECT_TRUE(n == 0 || n == 3);
          // out is passed as both the RSV and the K output, and the null outputs are not wanted.
          // The call must run through whether or not the table still exists.
          hisGetStockDayKD(day, 3, out.data(), out.data(), nullptr, nullptr, nullptr);
        }
      });
    // The close races the readers, and join waits for every reader before the next round opens a
    // table.
    hisCloseTable(day);
    for (auto& t : readers) t.join();
  }
}

}  // namespace
