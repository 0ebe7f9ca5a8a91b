// Records that change one stock's quote: price scaling, the price kinds of 's', limits, status,
// volumes with the minute-slot series, best levels and the odd-lot/auction quote.
#include <atomic>
#include <thread>

#include "resolver_fixture.h"

namespace zel_test {
namespace {

using Codes_ = std::vector<uint16_t>;

// The low bits of byte 7 hold the unit code. For example, unit 2 means 1 wire decimal, so 1234 is
// scaled by 10 to reach kStockA's 2 decimals and becomes 12340.
TEST_F(ResolverTest, PricesAreScaledByUnitCodeToTheStocksDecimals) {
  struct Case {
    StockSpec stock;
    unsigned unit;
    long expected;
  };
  const Case cases[] = {
      {kStockA, 0, 1234},    // 3 wire decimals, stock has 2: as sent
      {kStockA, 1, 123400},  // 0 wire decimals
      {kStockA, 2, 12340},   // 1
      {kStockA, 3, 1234},    // 2
      {kStockB, 1, 1234000}, // 0 wire decimals, stock has 3
      {kStockB, 0, 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stock.code << " u=" << c.unit);
    int h = Handle(c.stock);
    // Setting last to 1 first makes every case's value a change.
    RdmSetStockLast(h, 1);
    Send({Value24Rec('s', c.stock.no, 1234, c.unit)});  // kind 0: last
    EXPECT_EQ(RdmGetStockLast(h), c.expected);
  }
}

TEST_F(ResolverTest, PriceKindsSetTheirFieldsAndMessagesOnlyWhenChanged) {
  struct Case {
    unsigned kind;
    long (*field)(int);
    Codes_ messages;
  };
  // Byte 7 is the kind times 16 plus unit 3, which has 2 wire decimals like kStockA, so each value
  // is stored unscaled.
  const Case cases[] = {
      {0, &RdmGetStockLast, {264}},
      {8, &RdmGetStockLast, {264}},
      {1, &RdmGetStockHigh, {264, 267}},
      {6, &RdmGetStockHigh, {264, 267}},
      {2, &RdmGetStockLow, {264, 268}},
      {7, &RdmGetStockLow, {264, 268}},
      {3, &RdmGetStockOpen, {264, 266, 267, 268}},
      {4, &RdmGetStockYst, {257}},
      {5, &RdmGetStockOpen, {266}},
      {9, &RdmGetStockBid, {262}},
      {10, &RdmGetStockAsked, {263}},
  };
  int h = Handle(kStockA);
  uint32_t value = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Raising the value each time makes every case send a price that differs from the one before.
    ++value;
    Log().clear();
    Send({Value24Rec('s', kStockA.no, value, (c.kind << 4) | 3)});
    EXPECT_EQ(c.field(h), static_cast<long>(value));
    EXPECT_EQ(Codes(), c.messages);
    // Each message's parameter is the stock handle.
    for (const Message& m : Log()) EXPECT_EQ(m.param, h);
    Log().clear();
    Send({Value24Rec('s', kStockA.no, value, (c.kind << 4) | 3)});  // the same again
    EXPECT_TRUE(Log().empty());
  }
}

TEST_F(ResolverTest, NewPriceAlsoGoesToTheGroupLastOfTheMinute) {
  int h = Handle(kStockA);
  RdmSetTradeHour(9);
  RdmSetTradeMin(42);  // slot 12
  // The kind-0 record sets last to 1500, then the kind-3 opening record at 1600 sets the slot's
  // last, high and low.
  Send({Value24Rec('s', kStockA.no, 1500, 3), Value24Rec('s', kStockA.no, 1600, (3u << 4) | 3)});
  EXPECT_EQ(RdmGetGroupLastAtIndex(h, 12), 1600);
  EXPECT_EQ(RdmGetStockHigh(h), 1600);
  EXPECT_EQ(RdmGetStockLow(h), 1600);
}

TEST_F(ResolverTest, PauseBitsAndUncomparedPriceKinds) {
  int h = Handle(kStockA);
  // Kinds 11 and 12 set the pause bits 0x100 and 0x200 in the status word.
  Send({Value24Rec('s', kStockA.no, 0, 11u << 4)});
  EXPECT_EQ(RdmGetStockStatus(h) & 0x300, 0x100u);
  Send({Value24Rec('s', kStockA.no, 0, 12u << 4)});
  EXPECT_EQ(RdmGetStockStatus(h) & 0x300, 0x200u);
  // A paused stock stays visible.
  EXPECT_TRUE(RdmIsStockVisible(h));
  Send({Value24Rec('s', kStockA.no, 1000, 3)});  // kind 0, last unchanged: clears the pause only
  EXPECT_EQ(RdmGetStockStatus(h) & 0x300, 0u);
  // The two messages come from the pause records. The unchanged last posts none.
  EXPECT_EQ(Codes(), (Codes_{270, 271}));
  Log().clear();
  // Kinds 13, 14 and 15 post their message every time, even when 13 repeats with the same value.
  for (unsigned kind : {13u, 14u, 15u, 13u}) Send({Value24Rec('s', kStockA.no, 5, (kind << 4) | 3)});
  EXPECT_EQ(Codes(), (Codes_{272, 279, 280, 272}));
}

TEST_F(ResolverTest, NewLastOfAnS1StockRestartsItsVolume) {
  int hb = Handle(kStockB);
  RdmSetStockVol(hb, 500);
  // Byte 7 of 0 means kind 0 with unit 0, which matches kStockB's 3 decimals. The volume reset
  // posts 265 before the price's 264.
  Send({Value24Rec('s', kStockB.no, 7777, 0)});
  EXPECT_EQ(RdmGetStockVol(hb), 0);
  EXPECT_EQ(Codes(), (Codes_{265, 264}));
  int ha = Handle(kStockA);
  RdmSetStockVol(ha, 500);
  // kStockA is in category "01", not "s1", so its volume is kept.
  Send({Value24Rec('s', kStockA.no, 7777, 0)});
  EXPECT_EQ(RdmGetStockVol(ha), 500);
}

TEST_F(ResolverTest, LimitRecordsCompareBeforeStoring) {
  int h = Handle(kStockA);
  // Bytes 4-7 form a 32-bit value written high byte first: 'A' sets the limit-up to 0x3039 and 'a'
  // sets the limit-down to 0x1000.
  Send({StockRec('A', kStockA.no, {0, 0, 0x30, 0x39}), StockRec('a', kStockA.no, {0, 0, 0x10, 0})});
  EXPECT_EQ(RdmGetStockUpStop(h), 0x3039);
  EXPECT_EQ(RdmGetStockDnStop(h), 0x1000);
  Send({StockRec('A', kStockA.no, {0, 0, 0x30, 0x39})});
  // The log was not cleared, so these two codes come from the first send. The repeated limit-up
  // posted nothing.
  EXPECT_EQ(Codes(), (Codes_{259, 260}));
}

TEST_F(ResolverTest, BothLimitsRecordEndsWhenTheLimitUpIsUnchanged) {
  int h = Handle(kStockA);
  // 14-bit prices with unit code 1 (no wire decimals): 1100 and 900 become 110000 and 90000.
  auto both = [](unsigned up, unsigned down) {
    // Each price takes 14 bits, with 0x40 in its high byte as the unit code. For example, 1100 is
    // 0x44C, which puts 0x44 and 0x4C on the wire.
    return StockRec('R', kStockA.no, {0x40 | (up >> 8), up & 0xFF, 0x40 | (down >> 8), down & 0xFF});
  };
  Send({both(1100, 900)});
  EXPECT_EQ(RdmGetStockUpStop(h), 110000);
  EXPECT_EQ(RdmGetStockDnStop(h), 90000);
  EXPECT_EQ(Codes(), (Codes_{259, 260}));
  Log().clear();
  Send({both(1100, 800)});  // limit-up unchanged: limit-down left alone
  EXPECT_EQ(RdmGetStockDnStop(h), 90000);
  EXPECT_TRUE(Log().empty());
  Send({both(1200, 900)});  // limit-down unchanged: one message
  // Only the limit-up changed, so only its message 259 is posted.
  EXPECT_EQ(Codes(), (Codes_{259}));
}

TEST_F(ResolverTest, StatusRecordSetsWarningAndAbnormalBits) {
  int h = Handle(kStockA);
  // The visible bit 0x40000000 is set when the quote reply loads the stock.
  unsigned long visible = RdmGetStockStatus(h) & 0x40000000ul;
  ASSERT_NE(visible, 0u);
  Send({StockRec('j', kStockA.no, {0x50, 0xAB, 0, 0})});
  // The high nibble of byte 4 is the warning status, so 0x50 gives 5 and 0xE0 gives 14.
  EXPECT_EQ(RdmGetStockWarnStatus(h), 5);
  EXPECT_EQ(RdmGetStockAnormalStatus(h), 0);
  Send({StockRec('j', kStockA.no, {0xE0, 0xAB, 0, 0})});
  EXPECT_EQ(RdmGetStockWarnStatus(h), 14);
  // Byte 5 (0xAB) is stored in bits 10-17 of the status word.
  EXPECT_EQ((RdmGetStockStatus(h) >> 10) & 0xFF, 0xABu);
  // Rewriting the status bits keeps the stock visible.
  EXPECT_TRUE(RdmIsStockVisible(h));
  EXPECT_EQ(Codes(), (Codes_{261, 261}));
}

// A 'V' record: value low byte first in bytes 4-6, its top nibble and the kind in byte 7.
std::vector<unsigned char> Volume(uint16_t no, uint32_t value, unsigned kind) {
  // The 28-bit value is split up: for example, 0x0ABCDEF1 of kind 0 is sent as F1 DE BC A0.
  return StockRec('V', no, {value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, ((value >> 24) << 4) | kind});
}

TEST_F(ResolverTest, VolumeKindsStoreTheirFields) {
  struct Case {
    unsigned kind;
    long (*field)(int);
    uint16_t message;
  };
  const Case cases[] = {{0, &RdmGetStockYstVol, 258},      {1, &RdmGetStockVol, 265},
                        {2, &RdmGetStockVol, 265},         {4, &RdmGetStockFixVol, 269},
                        {6, &RdmGetStockLastBuyRec, 282},  {7, &RdmGetStockLastSellRec, 283},
                        {10, &RdmGetStockAmt, 292},        {11, &RdmGetStock5MAVol, 306}};
  int h = Handle(kStockA);
  // The value uses 28 bits, so the top-nibble path in byte 7 is tested.
  uint32_t value = 0x0ABCDEF0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ++value;
    Log().clear();
    Send({Volume(kStockA.no, value, c.kind)});
    EXPECT_EQ(c.field(h), static_cast<long>(value));
    EXPECT_EQ(Codes(), Codes_{c.message});
  }
  Log().clear();
  // Kinds 3, 5, 12 and 15 post no message.
  for (unsigned kind : {3u, 5u, 12u, 15u}) Send({Volume(kStockA.no, 1, kind)});
  Send({Volume(kStockA.no, value, 11)});
  EXPECT_EQ(Codes(), Codes_{306});  // five-day volume is stored without comparing
  Log().clear();
  // This is the same value kind 0 stored in the first case, so nothing changes.
  Send({Volume(kStockA.no, 0x0ABCDEF1, 0)});  // yesterday's volume unchanged
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolverTest, LastTradeTimeIsTheDecimalOfThreeBytes) {
  int h = Handle(kStockA);
  // Kind 9 joins hour, minute and second as decimal digits, with the second padded to two digits:
  // 9, 30, 5 gives 93005.
  Send({StockRec('V', kStockA.no, {9, 30, 5, 9})});
  EXPECT_EQ(RdmGetStockLastTime(h), 93005);
  Send({StockRec('V', kStockA.no, {14, 123, 5, 9})});  // "14" "123" "05"
  EXPECT_EQ(RdmGetStockLastTime(h), 1412305);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].code, zel::kMsgLastTime);
  EXPECT_EQ(Log()[0].param, h);
}

TEST_F(ResolverTest, VolumeInAMinuteWithoutLastFillsTheGroupLastFromThePreviousMinute) {
  int h = Handle(kStockA);
  RdmSetStockLast(h, 1500);
  // At 09:33 the minute slot is 3.
  RdmSetTradeMin(33);  // slot 3
  Send({Volume(kStockA.no, 100, 1)});
  EXPECT_EQ(RdmGetGroupExecVolAtIndex(h, 3), 100);
  // Slots 0 to 3 had no last, so each gets the stock's current last.
  for (int slot = 0; slot <= 3; ++slot) EXPECT_EQ(RdmGetGroupLastAtIndex(h, slot), 1500) << slot;

  RdmSetStockLast(h, 1700);
  RdmSetTradeMin(37);  // slot 7: fills 3..7
  // Kind 10 is the amount. Filling starts at slot 3, the slot of the previous volume.
  Send({Volume(kStockA.no, 50, 10)});
  EXPECT_EQ(RdmGetGroupExecAmtAtIndex(h, 7), 50);
  // Slot 2 was filled earlier and is not rewritten.
  EXPECT_EQ(RdmGetGroupLastAtIndex(h, 2), 1500);
  for (int slot = 3; slot <= 7; ++slot) EXPECT_EQ(RdmGetGroupLastAtIndex(h, slot), 1700) << slot;

  RdmSetGroupLastAtIndex(h, 9, 1234);
  RdmSetTradeMin(39);  // slot 9 has a last: nothing filled
  RdmSetStockLast(h, 1800);
  Send({Volume(kStockA.no, 60, 2)});
  // Slot 8 stays 0 because nothing is filled when the current slot already has a last.
  EXPECT_EQ(RdmGetGroupLastAtIndex(h, 8), 0);
  EXPECT_EQ(RdmGetGroupLastAtIndex(h, 9), 1234);

  RdmSetTradeMin(20);  // before the open: the volume is stored, the series is not touched
  Send({Volume(kStockA.no, 70, 1)});
  EXPECT_EQ(RdmGetStockVol(h), 70);
  // Ten slots, 0 through 9, exist from the earlier sends, and the pre-open record adds none.
  EXPECT_EQ(RdmGetGroupInfoCount(h), 10u);
}

TEST_F(ResolverTest, BestPriceLevelCodes) {
  struct Case {
    unsigned code;
    bool bid;
    int element;  // -1: ignored
    uint16_t message;
  };
  const Case cases[] = {{0, true, 0, 277},  {1, false, 0, 278}, {6, true, 3, 277},  {7, false, 3, 278},
                        {16, true, 4, 277}, {17, false, 4, 278}, {24, true, 8, 277}, {25, false, 8, 278},
                        {9, true, -1, 0},   {13, true, -1, 0},  {26, true, -1, 0},  {63, true, -1, 0}};
  int h = Handle(kStockA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    uint32_t zeros[9] = {};
    // Zeroing both arrays before each case lets the checks show the one element that was written.
    RdmSetStockOptmBid(h, zeros, sizeof zeros);
    RdmSetStockOptmAsked(h, zeros, sizeof zeros);
    Log().clear();
    Send({Value24Rec('f', kStockA.no, 321, (c.code << 2) | 1)});  // unit 1: x100
    uint32_t bid[9], ask[9];
    unsigned long size = sizeof bid;
    RdmGetStockOptmBid(h, bid, &size);
    size = sizeof ask;
    RdmGetStockOptmAsked(h, ask, &size);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(bid[i], (c.bid && i == c.element) ? 32100u : 0u) << i;
      EXPECT_EQ(ask[i], (!c.bid && i == c.element) ? 32100u : 0u) << i;
    }
    EXPECT_EQ(Codes(), c.element < 0 ? Codes_{} : Codes_{c.message});
  }
  Log().clear();
  // Codes 14 and 15 set the average bid and ask, scaled by 100: 5 becomes 500 and 6 becomes 600.
  Send({Value24Rec('f', kStockA.no, 5, (14u << 2) | 1), Value24Rec('f', kStockA.no, 6, (15u << 2) | 1)});
  EXPECT_EQ(RdmGetStockAvgBid(h), 500);
  EXPECT_EQ(RdmGetStockAvgAsked(h), 600);
  EXPECT_EQ(Codes(), (Codes_{290, 291}));
}

TEST_F(ResolverTest, BestVolumeAndOrderTotalCodes) {
  int h = Handle(kStockA);
  RdmSetTradeMin(31);  // slot 1
  // For 'v', byte 7 is the code alone, with no unit: 0 and 1 set the first bid and ask volumes.
  Send({Value24Rec('v', kStockA.no, 11, 0), Value24Rec('v', kStockA.no, 12, 1), Value24Rec('v', kStockA.no, 13, 2),
        Value24Rec('v', kStockA.no, 14, 26)});
  EXPECT_EQ(RdmGetStockFirstOptmBidVol(h), 11);
  EXPECT_EQ(RdmGetStockFirstOptmAskedVol(h), 12);
  // The four records post three messages, the last with code 0.
  EXPECT_EQ(Codes(), (Codes_{273, 274, 0}));
  Log().clear();
  // Code 4 writes bid[0], 11 writes ask[3], 16 writes bid[4] and 25 writes ask[8].
  Send({Value24Rec('v', kStockA.no, 40, 4), Value24Rec('v', kStockA.no, 41, 11), Value24Rec('v', kStockA.no, 42, 16),
        Value24Rec('v', kStockA.no, 43, 25)});
  uint32_t bid[9], ask[9];
  unsigned long size = sizeof bid;
  RdmGetStockOptmBidVol(h, bid, &size);
  size = sizeof ask;
  RdmGetStockOptmAskedVol(h, ask, &size);
  EXPECT_EQ(bid[0], 40u);
  EXPECT_EQ(ask[3], 41u);
  EXPECT_EQ(bid[4], 42u);
  EXPECT_EQ(ask[8], 43u);
  EXPECT_EQ(Codes(), (Codes_{275, 276, 275, 276}));
  Log().clear();
  // Codes 12 to 15 store the order totals both in the stock and in minute slot 1.
  Send({Value24Rec('v', kStockA.no, 50, 12), Value24Rec('v', kStockA.no, 51, 13), Value24Rec('v', kStockA.no, 52, 14),
        Value24Rec('v', kStockA.no, 53, 15)});
  EXPECT_EQ(RdmGetStockBidRec(h), 50);
  EXPECT_EQ(RdmGetStockBidVol(h), 51);
  EXPECT_EQ(RdmGetStockAskedRec(h), 52);
  EXPECT_EQ(RdmGetStockAskedVol(h), 53);
  EXPECT_EQ(RdmGetGroupBidRecAtIndex(h, 1), 50);
  EXPECT_EQ(RdmGetGroupBidVolAtIndex(h, 1), 51);
  EXPECT_EQ(RdmGetGroupAskedRecAtIndex(h, 1), 52);
  EXPECT_EQ(RdmGetGroupAskedVolAtIndex(h, 1), 53);
  EXPECT_EQ(Codes(), (Codes_{302, 300, 303, 301}));
}

TEST_F(ResolverTest, OddLotAndAuctionFieldsScaleOnlyPrices) {
  struct Case {
    unsigned kind;
    long (*field)(int);
    long expected;  // for 12 sent with unit code 1 (x100 when scaled)
    uint16_t message;
  };
  // Prices and kind 5 are scaled by 100, while volumes and kind 14 are stored as sent.
  const Case cases[] = {{1, &RdmGetStockOddLotVol, 12, 288},       {2, &RdmGetStockOddLotLast, 1200, 287},
                        {3, &RdmGetStockOddLotBid, 1200, 285},     {4, &RdmGetStockOddLotAsked, 1200, 286},
                        {5, &RdmGetStockOddLotTime, 1200, 289},    {10, &RdmGetStockVirtualVol, 12, 295},
                        {11, &RdmGetStockVirtualLast, 1200, 296},  {12, &RdmGetStockVirtualBidVol, 12, 297},
                        {13, &RdmGetStockVirtualAskedVol, 12, 298}, {14, &RdmGetStockVirtualLastTime, 12, 299}};
  int h = Handle(kStockA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Log().clear();
    // Each record is sent twice, and the unchanged repeat posts nothing.
    Send({Value24Rec('Z', kStockA.no, 12, (c.kind << 4) | 1), Value24Rec('Z', kStockA.no, 12, (c.kind << 4) | 1)});
    EXPECT_EQ(c.field(h), c.expected);
    EXPECT_EQ(Codes(), Codes_{c.message});  // the repeat is unchanged
  }
  Log().clear();
  // Kinds 6 and 15 store nothing that posts a message.
  Send({Value24Rec('Z', kStockA.no, 12, (6u << 4) | 1), Value24Rec('Z', kStockA.no, 12, (15u << 4) | 1)});
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolverTest, RecordsOfUnknownStocksChangeNothing) {
  // Stock number 999 is not loaded, so every record code must be dropped.
  for (char code : {'A', 'a', 'R', 'j', 's', 'V', 'f', 'v', 'Z'})
    Send({StockRec(code, kUnknownNo, {0x12, 0x34, 0x56, 0x01})});
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace zel_test

namespace zel_test {
namespace {
// An opening price sets open, high, low and last at once: a row read on another thread while
// such records arrive sees all four equal, never a record half applied.
TEST_F(ResolverTest, ARowReadSeesARecordWholeWhileRecordsArrive) {
  // Detaching the notifier keeps the many records below out of the log.
  CZelResolver::AttachNotifier(nullptr);
  const int h = Handle(kStockA);
  std::atomic<bool> done{false};
  std::atomic<long> checked{0};
  long torn = 0;
  Send({Value24Rec('s', kStockA.no, 999, (3 << 4) | 3)});  // from here on the four agree
  ASSERT_EQ(RdmGetStockHigh(h), 999);
  std::thread reader([&] {
    quarry::StockRow row;
    while (!done.load()) {
      // Failed reads are skipped and not counted.
      if (!quarry::ReadStockRow(h, row)) continue;
      const uint32_t last = row[quarry::qLast];
      if (row[quarry::qOpen] != last || row[quarry::qHigh] != last || row[quarry::qLow] != last) ++torn;
      ++checked;
    }
  });
  // At least 19000 prices are sent. Sending then continues until 2000 rows have been read, but
  // never past 200000.
  for (uint32_t price = 1000; price < 200000 && (price < 20000 || checked.load() < 2000); ++price)
    Send({Value24Rec('s', kStockA.no, price, (3 << 4) | 3)});
  done = true;
  reader.join();
  // A torn row is one whose open, high or low differs from its last.
  EXPECT_EQ(torn, 0) << "of " << checked.load() << " rows read";
}
}  // namespace
}  // namespace zel_test
