// Ticker-tape and match-detail merges, the price-volume table, the group series, the five-second
// ring and the order-volume detail.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "quarry/quarry.h"
#include "wire.h"

namespace {
using quarry_test::PutBE16;
using quarry_test::PutBE32;
using quarry_test::StoreTest;
using quarry_test::WireQuote;

// One input tick: wall time, tick type, and the values each record kind picks from.
struct TickIn {
  int hour, minute, second, type;
  uint32_t bid, ask, last, vol, amt;
};

// Records of a kind as the server sends them.
std::vector<unsigned char> Tape(unsigned long kind, const std::vector<TickIn>& ticks) {
  // Records sit back to back at the kind's record size. Kind 2 uses 16 bytes, a 4-byte header plus
  // three values, so three ticks take 48.
  const unsigned long size = quarry::tape::RecordSize(kind);
  std::vector<unsigned char> out(size * ticks.size(), 0);
  for (size_t i = 0; i < ticks.size(); ++i) {
    unsigned char* p = &out[i * size];
    const TickIn& t = ticks[i];
    // The minute of the day plus one, as a big-endian 16-bit value: 09:31 goes out as 572 and
    // reads back as tick 571.
    PutBE16(p, static_cast<uint16_t>(t.hour * 60 + t.minute + 1));
    p[2] = static_cast<unsigned char>(t.second);
    p[3] = static_cast<unsigned char>(t.type);
    std::vector<uint32_t> values;
    // Kinds 1, 2, 3 and 9 carry different subsets, in this order, after the header; any other kind
    // writes only the header.
    if (kind == 1) values = {t.bid, t.ask, t.last, t.vol, t.amt};
    if (kind == 2) values = {t.last, t.vol, t.amt};
    if (kind == 3) values = {t.last, t.vol};
    if (kind == 9) values = {t.bid, t.ask, t.last, t.vol};
    for (size_t k = 0; k < values.size(); ++k) PutBE32(p + 4 + 4 * k, values[k]);
  }
  return out;
}

// Every test starts with one ordinary stock at 0x20000000, with yesterday's close 1000 and
// yesterday's volume 777. The group series uses these to fill rows before the first tick.
class TapeStoreTest : public StoreTest {
 protected:
  int h_ = -1;
  void SetUp() override {
    StoreTest::SetUp();
    // open 09:30, close 15:00; yesterday's close 1000, yesterday's volume 777
    h_ = WireQuote("600000K", "PUFA", 1).U32(152, 1000).U32(156, 777).Add();
    ASSERT_EQ(h_, 0x20000000);
  }
  // Merges ticks for 600000K; cut drops that many bytes from the end to make a partial record.
  unsigned long Merge(unsigned long kind, const std::vector<TickIn>& ticks, long cut = 0) {
    auto bytes = Tape(kind, ticks);
    return RdmMergeToStockTickerTape("600000K", kind, bytes.data(), static_cast<unsigned long>(bytes.size() - cut));
  }
};

// Fields a kind does not carry read 0. The tape is zeroed between kinds, so each merge starts
// empty.
TEST_F(TapeStoreTest, EveryKindReadsItsFields) {
  struct Case {
    unsigned long kind;
    bool bidAsk, amount;
  } cases[] = {{1, true, true}, {2, false, true}, {3, false, false}, {9, true, false}};
  for (const Case& c : cases) {
    RdmZeroStockTradeQuote(h_);
    ASSERT_EQ(Merge(c.kind, {{9, 31, 7, 1, 998, 1002, 1001, 500, 50000}}), 1u) << c.kind;
    ASSERT_EQ(RdmGetStockTickerTapeCount(h_), 1u);
    // 09:31 reads back as tick 571, 9 * 60 + 31.
    EXPECT_EQ(RdmGetStockTickerTapeTickAtIter(h_, 0), 571);
    EXPECT_EQ(RdmGetStockTickerTapeSecAtIter(h_, 0), 7);
    EXPECT_EQ(RdmGetStockTickerTapeTypeAtIter(h_, 0), 1);
    EXPECT_EQ(RdmGetStockTickerTapeLastAtIter(h_, 0), 1001);
    EXPECT_EQ(RdmGetStockTickerTapeVolAtIter(h_, 0), 500);
    EXPECT_EQ(RdmGetStockTickerTapeBidAtIter(h_, 0), c.bidAsk ? 998 : 0) << c.kind;
    EXPECT_EQ(RdmGetStockTickerTapeAskedAtIter(h_, 0), c.bidAsk ? 1002 : 0) << c.kind;
    EXPECT_EQ(RdmGetStockTickerTapeAmtAtIter(h_, 0), c.amount ? 50000 : 0) << c.kind;
  }
  RdmZeroStockTradeQuote(h_);
  auto other = Tape(1, {{9, 31, 0, 1, 1, 1, 1, 1, 1}});
  // Kind 4 is not handled, 999999K is not in the store, and a null buffer is refused; each returns
  // 0 and adds nothing.
  EXPECT_EQ(RdmMergeToStockTickerTape("600000K", 4, other.data(), other.size()), 0u);
  EXPECT_EQ(RdmMergeToStockTickerTape("999999K", 1, other.data(), other.size()), 0u);
  EXPECT_EQ(RdmMergeToStockTickerTape("600000K", 1, nullptr, 24), 0u);
  EXPECT_EQ(RdmGetStockTickerTapeCount(h_), 0u);
}

TEST_F(TapeStoreTest, RecordCountIsLengthOverRecordSize) {
  const std::vector<TickIn> three = {{9, 30, 0, 1, 0, 0, 10, 100, 1000},
                                     {9, 31, 0, 2, 0, 0, 11, 200, 2100},
                                     {9, 32, 0, 1, 0, 0, 12, 300, 3300}};
  // Kind 2 records are 16 bytes, so 48 bytes hold three.
  EXPECT_EQ(Merge(2, three), 3u);  // 48 bytes
  RdmZeroStockTradeQuote(h_);
  // Cutting 8 bytes leaves 40: two whole records, and the half record is dropped.
  EXPECT_EQ(Merge(2, three, 8), 2u);  // 40 bytes
  EXPECT_EQ(RdmGetStockTickerTapeCount(h_), 2u);
}

TEST_F(TapeStoreTest, DerivedReadersAndThePriceVolumeTable) {
  // Four ticks with cumulative volume 100, 250, 300, 310 and amounts 1000, 2650, 3150, 3270.
  Merge(1, {{9, 30, 5, 1, 9, 11, 10, 100, 1000},
            {9, 31, 6, 2, 9, 11, 11, 250, 2650},
            {9, 32, 7, 1, 9, 11, 10, 300, 3150},
            {9, 33, 8, 3, 9, 11, 12, 310, 3270}});
  EXPECT_EQ(RdmGetStockTickerTapeSingleVolAtIter(h_, 0), 100);  // the first tick's cumulative volume
  // Single volume is the difference from the tick before: 250 - 100 = 150. The single amount at 2
  // is 3150 - 2650 = 500.
  EXPECT_EQ(RdmGetStockTickerTapeSingleVolAtIter(h_, 1), 150);
  EXPECT_EQ(RdmGetStockTickerTapeSingleAmtAtIter(h_, 2), 500);
  // The tape-level readers give the latest tick: 09:33 is 573, second 8, single volume 310 - 300 =
  // 10.
  EXPECT_EQ(RdmGetStockTickerTapeTick(h_), 573);
  EXPECT_EQ(RdmGetStockTickerTapeSec(h_), 8);
  EXPECT_EQ(RdmGetStockTickerTapeSingleVol(h_), 10);
  // Index 4 is past the four ticks and -1 is before them; both read 0.
  EXPECT_EQ(RdmGetStockTickerTapeVolAtIter(h_, 4), 0);
  EXPECT_EQ(RdmGetStockTickerTapeVolAtIter(h_, -1), 0);

  // price 10: 100 (in) + 50 (in); price 11: 150 (out); price 12: 10 (neither)
  struct Entry {
    long price, vol, in, out;
  } expected[] = {{10, 150, 150, 0}, {11, 150, 0, 150}, {12, 10, 0, 0}};
  // One entry per price. Type 1 ticks count toward in, type 2 toward out, and type 3 toward
  // neither.
  ASSERT_EQ(RdmGetStockPriVsVolCount(h_), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RdmGetStockPriVsVolPriceAtIter(h_, i), expected[i].price);
    EXPECT_EQ(RdmGetStockPriVsVolVolAtIter(h_, i), expected[i].vol);
    EXPECT_EQ(RdmGetStockPriVsVolInVolAtIter(h_, i), expected[i].in);
    EXPECT_EQ(RdmGetStockPriVsVolOutVolAtIter(h_, i), expected[i].out);
  }
}

TEST_F(TapeStoreTest, ExistingVolumeUpdatesInsteadOfAdding) {
  Merge(1, {{9, 30, 0, 1, 0, 0, 10, 100, 1000}, {9, 31, 0, 1, 0, 0, 11, 200, 2100}});
  // A tick whose cumulative volume of 200 equals one already held updates that tick, rather than
  // adding a third: last, second and amount are checked.
  Merge(1, {{9, 31, 30, 2, 5, 6, 13, 200, 2600}});
  ASSERT_EQ(RdmGetStockTickerTapeCount(h_), 2u);
  EXPECT_EQ(RdmGetStockTickerTapeLastAtIter(h_, 1), 13);
  EXPECT_EQ(RdmGetStockTickerTapeSecAtIter(h_, 1), 30);
  EXPECT_EQ(RdmGetStockTickerTapeAmtAtIter(h_, 1), 2600);
  // The same reply merged again counts no volume twice.
  long total = 0;
  // The table's volumes must sum to the last cumulative volume, 200, not 300.
  for (unsigned long i = 0; i < RdmGetStockPriVsVolCount(h_); ++i) total += RdmGetStockPriVsVolVolAtIter(h_, int(i));
  EXPECT_EQ(total, 200);
}

TEST_F(TapeStoreTest, LaterReplyKeepsTimeOrderAndFillsFromTheTickBefore) {
  // First page: 09:30 and 09:33, with cumulative 100 and 200.
  Merge(1, {{9, 30, 0, 1, 0, 0, 10, 100, 1000}, {9, 33, 0, 1, 0, 0, 11, 200, 2100}});
  // A second page: its first new tick goes after the ticks it follows, not to the front.
  Merge(1, {{9, 36, 0, 2, 0, 0, 12, 260, 2820}, {9, 37, 0, 2, 0, 0, 13, 300, 3340}});
  ASSERT_EQ(RdmGetStockTickerTapeCount(h_), 4u);
  // 570, 573, 576, 577: the new page follows the old one.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RdmGetStockTickerTapeTickAtIter(h_, i), std::vector<long>({570, 573, 576, 577})[i]);
  // The first tick of the new page takes its single volume from the last tick of the old page: 260
  // - 200 = 60.
  EXPECT_EQ(RdmGetStockTickerTapeSingleVolAtIter(h_, 2), 60);
  // Minutes 4 and 5 carry the tick of minute 3, not yesterday's values.
  EXPECT_EQ(RdmGetGroupLastAtIndex(h_, 4), 11);
  EXPECT_EQ(RdmGetGroupExecVolAtIndex(h_, 5), 200);
  // Row 6 is 09:36, the first tick of the second page.
  EXPECT_EQ(RdmGetGroupLastAtIndex(h_, 6), 12);
  // A tick of an earlier page arriving late slots in by volume.
  Merge(1, {{9, 31, 0, 1, 0, 0, 10, 150, 1500}});
  EXPECT_EQ(RdmGetStockTickerTapeVolAtIter(h_, 1), 150);
  EXPECT_EQ(RdmGetStockTickerTapeVolAtIter(h_, 2), 200);
}

TEST_F(TapeStoreTest, GroupSeriesFill) {
  // Ticks at rows 3 and 7: rows 0-2 get yesterday's close and volume, rows 4-6 the first tick's.
  Merge(2, {{9, 33, 0, 1, 0, 0, 1010, 400, 4000}, {9, 37, 0, 1, 0, 0, 1020, 900, 9100}});
  struct Row {
    int index;
    long last, vol, amt;
  } rows[] = {{0, 1000, 777, 0},    {2, 1000, 777, 0},    {3, 1010, 400, 4000}, {4, 1010, 400, 4000},
              {6, 1010, 400, 4000}, {7, 1020, 900, 9100}, {8, 0, 0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(RdmGetGroupLastAtIndex(h_, r.index), r.last) << "row " << r.index;
    EXPECT_EQ(RdmGetGroupExecVolAtIndex(h_, r.index), r.vol) << "row " << r.index;
    EXPECT_EQ(RdmGetGroupExecAmtAtIndex(h_, r.index), r.amt) << "row " << r.index;
  }
  // The used count is 8: rows 0 to 7.
  EXPECT_EQ(RdmGetGroupInfoCount(h_), 8u);
  EXPECT_EQ(RdmGetGroupOrderTimeAtIndex(h_, 7), 577);
  EXPECT_EQ(RdmGetGroupLastAtTime(h_, 577), 1020);
  EXPECT_EQ(RdmGetGroupLastAtTime(h_, 578), 0);  // no row has that key yet
  // Per-tick readers find the row by tick: 577 - 570 = row 7. The single volume there is 900 - 400
  // = 500 and the single amount 9100 - 4000 = 5100.
  EXPECT_EQ(RdmGetStockLastAtTick(h_, 573), 1010);
  EXPECT_EQ(RdmGetStockSingleVolAtTick(h_, 577), 500);
  EXPECT_EQ(RdmGetStockSingleAmtAtTick(h_, 577), 5100);
  // Row 0 has no row before it, so its single volume is the whole 777.
  EXPECT_EQ(RdmGetGroupSingleExecVolAtIndex(h_, 0), 777);
}

// Open 570 to close 900, inclusive, gives 331 rows.
TEST_F(TapeStoreTest, GroupSeriesRowsAndCounts) {
  // 09:30-15:00 gives 331 rows: 0 .. 330.
  RdmSetGroupBidVolAtIndex(h_, 330, 5);
  EXPECT_EQ(RdmGetGroupBidVolAtIndex(h_, 330), 5);
  // Index 331 is past the end, so the write is dropped.
  RdmSetGroupBidVolAtIndex(h_, 331, 5);
  EXPECT_EQ(RdmGetGroupBidVolAtIndex(h_, 331), 0);
  // Writing row 330 set the used count to 331.
  EXPECT_EQ(RdmGetGroupInfoCount(h_), 331u);
  // An earlier row written later does not shrink the used count.
  RdmSetGroupExecRecAtIndex(h_, 2, 40);
  RdmSetGroupExecRecAtIndex(h_, 3, 70);
  EXPECT_EQ(RdmGetGroupInfoCount(h_), 331u);
  // Row 3's single exec rec is its difference from row 2: 70 - 40 = 30.
  EXPECT_EQ(RdmGetGroupSingleExecRecAtIndex(h_, 3), 30);
  RdmSetGroupUpCountAtIndex(h_, 3, 12);
  RdmSetGroupUnExecCountAtIndex(h_, 3, 70000);  // 16-bit
  // Time 573 maps to row 3.
  EXPECT_EQ(RdmGetGroupUpCountAtTime(h_, 573), 12);
  // Only the low 16 bits of 70000 remain: 70000 - 65536 = 4464.
  EXPECT_EQ(RdmGetGroupUnExecCountAtIndex(h_, 3), 70000 & 0xFFFF);
  // These counts have no index and are held once per stock; the down count was never set and reads
  // 0.
  RdmSetGroupAskedStopCount(h_, 9);
  RdmSetGroupUpCount(h_, 8);
  EXPECT_EQ(RdmGetGroupAskedStopCount(h_), 9);
  EXPECT_EQ(RdmGetGroupUpCount(h_), 8);
  EXPECT_EQ(RdmGetGroupDownCount(h_), 0);
  // Index -1 is refused for writes and reads 0.
  RdmSetGroupLastAtIndex(h_, -1, 5);
  EXPECT_EQ(RdmGetGroupLastAtIndex(h_, -1), 0);
  // Zeroing the trade quote empties the group series and its counts.
  RdmZeroStockTradeQuote(h_);
  EXPECT_EQ(RdmGetGroupInfoCount(h_), 0u);
  EXPECT_EQ(RdmGetGroupUpCount(h_), 0);
}

// The time of step n reads 33300 + 5 * n, and after step 60 the ring starts a new round.
TEST_F(TapeStoreTest, FiveSecondRingWraps) {
  RdmSetGroup5SecIndexAtTime(h_, 0, 999);  // step 0 is written as slot 1
  // Step 0 in slot 1 makes the count 2.
  EXPECT_EQ(RdmGetGroup5SecIndexCount(h_), 2u);
  EXPECT_EQ(RdmGetGroup5SecTimeAtIndex(h_, 1), 33300);
  // Steps 1 to 60 fill slots 1 to 60, with times 33305 to 33600.
  for (int n = 1; n <= 60; ++n) RdmSetGroup5SecIndexAtTime(h_, n, 1000 + n);
  EXPECT_EQ(RdmGetGroup5SecIndexCount(h_), 61u);
  EXPECT_EQ(RdmGetGroup5SecIndexAtIndex(h_, 1), 1001);
  EXPECT_EQ(RdmGetGroup5SecTimeAtIndex(h_, 1), 33305);
  EXPECT_EQ(RdmGetGroup5SecIndexAtIndex(h_, 60), 1060);
  // Step 61 starts a new round. Slot 0 takes step 60's value and time, slot 1 holds step 61 at
  // 33605, and the count falls to 2.
  RdmSetGroup5SecIndexAtTime(h_, 61, 2000);
  EXPECT_EQ(RdmGetGroup5SecIndexCount(h_), 2u);
  EXPECT_EQ(RdmGetGroup5SecIndexAtIndex(h_, 0), 1060);  // entry 60 carried into entry 0
  EXPECT_EQ(RdmGetGroup5SecTimeAtIndex(h_, 0), 33300 + 5 * 60);
  EXPECT_EQ(RdmGetGroup5SecIndexAtIndex(h_, 1), 2000);
  EXPECT_EQ(RdmGetGroup5SecTimeAtIndex(h_, 1), 33605);
  EXPECT_EQ(RdmGetGroup5SecIndexAtIndex(h_, 2), 0);  // past the count
  RdmSetGroup5SecIndexAtTime(h_, 65, 3000);
  EXPECT_EQ(RdmGetGroup5SecIndexCount(h_), 5u);
}

// Setting index 4 grows the bid list to five entries, with zeros below it; the asked list is
// separate.
TEST_F(TapeStoreTest, OrderVolumeDetailGrows) {
  RdmSetBidVolDetailAtIndex(h_, 4, 900);
  EXPECT_EQ(RdmGetBidVolDetailCount(h_), 5u);
  EXPECT_EQ(RdmGetBidVolDetailAtIndex(h_, 3), 0);
  EXPECT_EQ(RdmGetBidVolDetailAtIndex(h_, 4), 900);
  EXPECT_EQ(RdmGetAskedVolDetailCount(h_), 0u);
  // Sixty entries, the last ten written as 0, still count 60, so the count follows the highest
  // index written and not the non-zero values.
  for (int i = 0; i < 60; ++i) RdmSetAskedVolDetailAtIndex(h_, i, i < 50 ? 10 + i : 0);
  EXPECT_EQ(RdmGetAskedVolDetailCount(h_), 60u);
  EXPECT_EQ(RdmGetAskedVolDetailAtIndex(h_, 49), 59);
  RdmSetAskedVolDetailAtIndex(h_, 1 << 20, 1);  // a wild index is refused
  EXPECT_EQ(RdmGetAskedVolDetailCount(h_), 60u);
  // Removing one side leaves the other side untouched.
  RdmRemoveAllBidVolDetail(h_);
  EXPECT_EQ(RdmGetBidVolDetailCount(h_), 0u);
  EXPECT_EQ(RdmGetAskedVolDetailCount(h_), 60u);
  RdmRemoveAllAskedVolDetail(h_);
  EXPECT_EQ(RdmGetAskedVolDetailCount(h_), 0u);
}

// Match-detail records are four big-endian 32-bit values, 16 bytes each: time as hhmmss, a value
// not read back here, price, and volume.
std::vector<unsigned char> Details(const std::vector<std::array<uint32_t, 4>>& recs) {
  std::vector<unsigned char> out(16 * recs.size());
  for (size_t i = 0; i < recs.size(); ++i)
    for (int k = 0; k < 4; ++k) PutBE32(&out[16 * i + 4 * k], recs[i][k]);
  return out;
}

TEST_F(TapeStoreTest, MatchDetailDayListAndPerTick) {
  // Two ticks: 09:30:10 of type 1 with bid 99 and ask 101, and 09:31:00 of type 2 with bid 98 and
  // ask 102.
  Merge(1, {{9, 30, 10, 1, 99, 101, 100, 100, 1000}, {9, 31, 0, 2, 98, 102, 101, 300, 3000}});
  auto day = Details({{93005, 0, 100, 40}, {93010, 0, 100, 60}, {93059, 7, 101, 200}, {150000, 0, 99, 1}});
  // 64 - 3 = 61 bytes hold three whole records, so the 15:00:00 record is cut. Tick 0 means the
  // day list.
  ASSERT_EQ(RdmMergeToStockExecMatchDetail("600000K", 0, day.data(), day.size() - 3), 3u);  // partial record dropped
  ASSERT_EQ(RdmGetStockMatchDetailCount(h_), 3u);
  // 93059 splits into hour 9, minute 30, second 59.
  EXPECT_EQ(RdmGetStockMatchDetailHourAtIter(h_, 2), 9);
  EXPECT_EQ(RdmGetStockMatchDetailMinAtIter(h_, 2), 30);
  EXPECT_EQ(RdmGetStockMatchDetailSecAtIter(h_, 2), 59);
  EXPECT_EQ(RdmGetStockMatchDetailLastAtIter(h_, 2), 101);
  EXPECT_EQ(RdmGetStockMatchDetailVolAtIter(h_, 2), 200);
  // Type, bid and ask come from the tick the detail belongs to (the first at or after its time).
  EXPECT_EQ(RdmGetStockMatchDetailTypeAtIter(h_, 0), 1);
  EXPECT_EQ(RdmGetStockMatchDetailBidAtIter(h_, 1), 99);
  EXPECT_EQ(RdmGetStockMatchDetailTypeAtIter(h_, 2), 2);
  EXPECT_EQ(RdmGetStockMatchDetailAskedAtIter(h_, 2), 102);

  const unsigned long live[4] = {150001, 0, 105, 5};
  // A live detail appends to the day list; at 15:00:01 it is after both ticks, so its type reads
  // 0.
  RdmAddStockMatchDetail(h_, live);
  EXPECT_EQ(RdmGetStockMatchDetailCount(h_), 4u);
  EXPECT_EQ(RdmGetStockMatchDetailTypeAtIter(h_, 3), 0);  // after every tick: no tick yet

  // Tick numbers count from 1 here: 2 is the second tick, 09:31, and it has no detail before this
  // merge.
  EXPECT_EQ(RdmIsStockMatchDetailOKAtTickTape(h_, 2), 0);
  auto one = Details({{93030, 0, 101, 150}, {93059, 0, 101, 50}});
  // The per-tick merge stores the two records under tick 2 only; tick 1 stays without detail.
  ASSERT_EQ(RdmMergeToStockExecMatchDetail("600000K", 2, one.data(), one.size()), 2u);
  EXPECT_EQ(RdmIsStockMatchDetailOKAtTickTape(h_, 2), 1);
  EXPECT_EQ(RdmIsStockMatchDetailOKAtTickTape(h_, 1), 0);
  ASSERT_EQ(RdmGetStockMatchDetailCountAtTickTape(h_, 2), 2u);
  EXPECT_EQ(RdmGetStockMatchDetailVolAtIterAtTickTape(h_, 2, 0), 150);
  EXPECT_EQ(RdmGetStockMatchDetailSecAtIterAtTickTape(h_, 2, 1), 59);
  // The type comes from tick 2 itself, type 2.
  EXPECT_EQ(RdmGetStockMatchDetailTypeAtIterAtTickTape(h_, 2, 1), 2);
  // Index 2 is past the two records and reads 0.
  EXPECT_EQ(RdmGetStockMatchDetailVolAtIterAtTickTape(h_, 2, 2), 0);
  EXPECT_EQ(RdmMergeToStockExecMatchDetail("600000K", 3, one.data(), one.size()), 0u);  // no third tick
  EXPECT_EQ(RdmGetStockMatchDetailCount(h_), 4u);  // the per-tick form leaves the day list
}

// Deleting and re-adding gives the code a fresh stock, whose tape, price-volume table, order
// detail and group series are all empty.
TEST_F(TapeStoreTest, DeletingTheStockDropsItsDetail) {
  Merge(1, {{9, 30, 0, 1, 0, 0, 10, 100, 1000}});
  RdmSetBidVolDetailAtIndex(h_, 0, 5);
  RdmDelStockContext("600000K");
  h_ = WireQuote("600000K", "PUFA", 1).Add();
  EXPECT_EQ(RdmGetStockTickerTapeCount(h_), 0u);
  EXPECT_EQ(RdmGetStockPriVsVolCount(h_), 0u);
  EXPECT_EQ(RdmGetBidVolDetailCount(h_), 0u);
  EXPECT_EQ(RdmGetGroupInfoCount(h_), 0u);
}

TEST_F(TapeStoreTest, TapeFullBitComesWithTheStatus) {
  EXPECT_EQ(RdmIsStockTickTapeFull(h_), 0);
  // Status bit 0x80000000 in the record makes the tape-full reader return 1; the fixture's stock
  // has it clear.
  const int full = WireQuote("000001K", "PINGAN", 2).Status(0x80000000u).Add();
  EXPECT_EQ(RdmIsStockTickTapeFull(full), 1);
}
}  // namespace
