// Records about the market: date, time, trading session, market state, exchange flags, events,
// five-second index values, breadth counts and index events by trade stage.
#include "resolver_fixture.h"

namespace zel_test {
namespace {

using Codes_ = std::vector<uint16_t>;

TEST_F(ResolverTest, DateAndTimeRecords) {
  Send({Rec('D', {113, 0, 3, 0, 15}), Rec('t', {10, 0, 11, 0, 12})});
  // Worked: year byte 113 gives (113 - 11) + 1911 = 2013.
  EXPECT_EQ(RdmGetTradeYear(), 2013);  // (113 - 11) + 1911
  EXPECT_EQ(RdmGetTradeMon(), 3);
  EXPECT_EQ(RdmGetTradeDay(), 15);
  EXPECT_EQ(RdmGetTradeHour(), 10);
  EXPECT_EQ(RdmGetTradeMin(), 11);
  EXPECT_EQ(RdmGetTradeSec(), 12);
  // The 't' record sets the local clock to the same time as the trade clock.
  EXPECT_EQ(RdmGetLocalHour(), 10);
  EXPECT_EQ(RdmGetLocalSec(), 12);
  Send({Rec('D', {5, 0, 1, 0, 2})});  // below 11: taken modulo 256
  // Worked: 5 - 11 wraps to 250 modulo 256, so the year is 250 + 1911.
  EXPECT_EQ(RdmGetTradeYear(), 250 + 1911);
  // One code per record in record order: date, time, date.
  EXPECT_EQ(Codes(), (Codes_{5, 6, 5}));
}

TEST_F(ResolverTest, TradingSessionRecord) {
  struct Case {
    unsigned char minutesCode;
    int minutes;  // 0: the record is ignored
  };
  const Case cases[] = {{'"', 120}, {'3', 180}, {'5', 210}, {'D', 240}, {'E', 270}, {'X', 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutesCode);
    // Each case starts from a tick count of 1 and a status of 0x10, so an ignored record is
    // visible as no change.
    RdmSetTotTradeTick(1);
    RdmSetTradeSts(0x10);
    Log().clear();
    // Status byte 0xCC maps to stage 3, which also sets the clear-trade flag and sends
    // kMsgMarketStatus with parameter 1.
    Send({Rec('T', {0, 0, 0, 0, c.minutesCode, 0xCC})});
    if (c.minutes == 0) {
      EXPECT_EQ(RdmGetTotTradeTick(), 1);
      EXPECT_TRUE(Log().empty());
      continue;
    }
    EXPECT_EQ(RdmGetTotTradeTick(), c.minutes);
    EXPECT_EQ(RdmGetTradeStage(), 3);
    EXPECT_EQ(RdmIsClearTrade(), 1);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].code, zel::kMsgMarketStatus);
    EXPECT_EQ(Log()[0].param, 1);
  }
  // Status 0xFF gives stage 5 and market 1 status 3, as in SetTradeStatus, and clears the
  // clear-trade flag.
  Send({Rec('T', {0, 0, 0, 0, 'D', 0xFF})});  // the close resets the clear-trade flag
  EXPECT_EQ(RdmGetTradeStage(), 5);
  EXPECT_EQ(RdmIsClearTrade(), 0);
  EXPECT_EQ(RdmGetTradeStatus(1), 3);
}

TEST_F(ResolverTest, MarketStateRecord) {
  // The first pair marks market 2 as a day off. The next two set markets 4 and 5 to statuses 1 and
  // 3. Kind 9 changes nothing and sends nothing, so market 6 stays 0.
  Send({Rec('m', {1, 2}), Rec('m', {3, 4}), Rec('m', {4, 5}), Rec('m', {9, 6})});
  EXPECT_EQ(RdmIsTradeDayOff(2), 1);
  EXPECT_EQ(RdmGetTradeStatus(4), 1);
  EXPECT_EQ(RdmGetTradeStatus(5), 3);
  EXPECT_EQ(RdmGetTradeStatus(6), 0);
  // The day-off record sends 4 with parameter 1, and each status record sends 7 with its market
  // number.
  ASSERT_EQ(Codes(), (Codes_{4, 7, 7}));
  EXPECT_EQ(Log()[0].param, 1);
  EXPECT_EQ(Log()[1].param, 4);
  EXPECT_EQ(Log()[2].param, 5);
}

TEST_F(ResolverTest, ExchangeFlagsAreSentInTheirOrder) {
  Send({Rec('P', {50, 0x1C, 0, 0x01, 0x13})});
  // The codes come out in a fixed order, not in bit order: 772 is sent before 771.
  EXPECT_EQ(Codes(), (Codes_{769, 770, 772, 771, 773, 774, 775}));
  for (const Message& m : Log()) EXPECT_EQ(m.param, 0);
  Log().clear();
  // With a first byte of 49 nothing is sent even with every flag bit set, while the 50 record
  // sends just 770 and 775.
  Send({Rec('P', {50, 0x08, 0, 0, 0x02}), Rec('P', {49, 0xFF, 0xFF, 0xFF, 0xFF})});
  EXPECT_EQ(Codes(), (Codes_{770, 775}));
}

TEST_F(ResolverTest, EventsCarryTheirNumber) {
  Send({Rec('e', {0, 0x12, 0x34}), Rec('e', {1, 0, 1}), Rec('e', {2, 0, 2}), Rec('e', {240, 0xAB, 0xCD})});
  Send({Rec('e', {3, 1, 1}), Rec('*', {})});
  // Events 0, 1 and 2 map to 549–551 and event 240 to 1281. Event 3 sends nothing. The trailing
  // '*' record gives 8.
  ASSERT_EQ(Codes(), (Codes_{549, 550, 551, 1281, 8}));
  // The parameter is bytes 3 and 4 of the record, read big-endian: 0x12, 0x34 give 0x1234.
  EXPECT_EQ(Log()[0].param, 0x1234);
  EXPECT_EQ(Log()[3].param, 0xABCD);
  EXPECT_EQ(Log()[4].param, 0);
}

TEST_F(ResolverTest, FiveSecondIndexRecords) {
  // The fixture also holds a "399106K", which must not take the Shenzhen composite's values.
  int sh = Handle(kIndexSh), sz = Handle(kIndexSzJ), wrong = Handle(kIndexSzK);
  // value = byte 4 + 100 * (bytes 2-3 little-endian); slot bytes 6-7 little-endian
  Send({Rec('i', {0x34, 0x12, 56, 0x81, 3, 0}), Rec('y', {10, 0, 7, 0xC1, 0x3D, 0})});
  // Worked: bytes 0x34, 0x12 read little-endian give 0x1234, times 100, plus byte 56. Slot 3 is
  // stored at index 2.
  EXPECT_EQ(RdmGetGroup5SecIndexAtIndex(sh, 2), 0x1234 * 100 + 56);
  EXPECT_EQ(RdmGetGroup5SecTimeAtIndex(sh, 2), 33300 + 10);
  // Worked: 7 + 100 * 10 = 1007, and slot 0x3D (61) is stored at index 60.
  EXPECT_EQ(RdmGetGroup5SecIndexAtIndex(sz, 60), 1007);
  EXPECT_EQ(RdmGetGroup5SecIndexCount(wrong), 0u);
  ASSERT_EQ(Codes(), (Codes_{514, 514}));
  EXPECT_EQ(Log()[0].param, sh);
  EXPECT_EQ(Log()[1].param, sz);
  Log().clear();
  // An earlier slot, slot 0 and a byte of 0x82 instead of 0x81 each send nothing and leave the
  // Shanghai count at 3.
  Send({Rec('i', {1, 0, 1, 0x81, 1, 0}), Rec('i', {1, 0, 1, 0x81, 0, 0}), Rec('i', {1, 0, 1, 0x82, 5, 0})});
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(RdmGetGroup5SecIndexCount(sh), 3u);
}

TEST_F(ResolverTest, BreadthRecordsByStockAndPair) {
  struct Case {
    unsigned selector;
    StockSpec stock;
    long (*first)(int);
    long (*second)(int);
    Codes_ messages;
  };
  const Case cases[] = {
      {8, kIndex100000, &RdmGetGroupUpStopCount, &RdmGetGroupUpCount, {521, 522}},
      {25, kIndex100100, &RdmGetGroupEquCount, &RdmGetGroupDownCount, {525, 524}},
      {74, kIndexSh, &RdmGetGroupDownStopCount, &RdmGetGroupUnExecCount, {523, 526}},
      {113, kIndexSzJ, &RdmGetGroupBidCount, &RdmGetGroupBidStopCount, {527, 528}},
      {34, kIndex100000, &RdmGetGroupAskedCount, &RdmGetGroupAskedStopCount, {529, 530}},
      {98, kIndexSh, &RdmGetGroupAskedCount, &RdmGetGroupAskedStopCount, {529, 530}},
  };
  // Each case uses fresh counts n and n + 1 (101 to 106), so a value left over from an earlier
  // case cannot pass.
  unsigned n = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    ++n;
    Log().clear();
    // Both counts are 16-bit little-endian. Selectors 34 and 98 set the same pair of counts on
    // different stocks.
    Send({Rec('X', {c.selector, n & 0xFF, n >> 8, (n + 1) & 0xFF, (n + 1) >> 8})});
    int h = Handle(c.stock);
    EXPECT_EQ(c.first(h), n);
    EXPECT_EQ(c.second(h), n + 1);
    EXPECT_EQ(Codes(), c.messages);
    for (const Message& m : Log()) EXPECT_EQ(m.param, h);
  }
  Log().clear();
  // Selectors 11 and 0 match no case and send nothing.
  Send({Rec('X', {11, 1, 0, 1, 0}), Rec('X', {0, 1, 0, 1, 0})});
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolverTest, IndexEventsDependOnTheTradeStage) {
  struct Case {
    unsigned e;
    unsigned nHigh, nLow;  // bytes 6, 7
    int stage;
    int message;  // -1: nothing sent
    const StockSpec* stock;  // null: handle -1
  };
  // Event 0 with n = 1 sends 515 only at stage 2. With n = 0 it sends code 0 at stages 1 and 3,
  // and 531 at stage 4. n = 0x8000 counts as 0 because only 15 bits are read. The parameter is the
  // index stock's handle, or -1.
  const Case cases[] = {
      {0, 0, 1, 2, 515, &kIndex100000},    {0, 0x80, 0, 2, -1, nullptr},  // n counts 15 bits only
      {0, 0, 1, 3, -1, nullptr},           {0, 0, 0, 2, -1, nullptr},
      {0, 0, 0, 1, 0, &kIndex100000},      {0, 0, 0, 3, 0, &kIndex100000},
      {0, 0, 0, 4, 531, &kIndex100000},    {10, 0, 0, 5, 537, &kIndex100000},
      {10, 1, 0, 2, 538, &kIndex100000},   {137, 0, 9, 2, 520, &kIndexI003},
      {133, 0, 0, 4, 534, &kIndexI003},    {16, 0, 0, 3, 541, &kIndex100000},
      {37, 0, 0, 0, 548, &kIndex100000},   {16, 0, 0, 4, -1, nullptr},
      {64, 0, 0, 1, 1025, nullptr},        {101, 5, 5, 3, 1042, nullptr},
      {97, 0, 0, 2, 1040, nullptr},        {2, 0, 0, 2, -1, nullptr},
      {130, 0, 0, 1, -1, nullptr},         {200, 0, 0, 1, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "e=" << c.e << " stage=" << c.stage);
    // Bit 0x80 is the trading-day flag, as ZelTradeStatus sets it. The low bits carry the stage
    // under test.
    RdmSetTradeSts(static_cast<unsigned char>(0x80 | c.stage));
    Log().clear();
    Send({Rec('g', {c.e, 0, 0, 0, c.nHigh, c.nLow})});
    if (c.message < 0) {
      EXPECT_TRUE(Log().empty());
      continue;
    }
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].code, c.message);
    EXPECT_EQ(Log()[0].param, c.stock ? Handle(*c.stock) : -1);
  }
}

TEST_F(ResolverTest, IndexEventOfAMissingIndexStockIsIgnored) {
  // With the I003 stock deleted, event 128 finds no stock and sends nothing.
  RdmDelStockContext("I003");
  RdmSetTradeSts(2);
  Send({Rec('g', {128, 0, 0, 0, 0, 1})});
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace zel_test
