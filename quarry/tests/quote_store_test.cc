/*
 * Checks the quote store through its C-style functions. A wire quote record is built with
 * WireQuote, converted and added, which yields an integer handle; getters and setters then read
 * and write through that handle. Handles of ordinary stocks are 0x20000000 plus the row and those
 * of the second kind 0x40000000 plus the row, so deleting a row shifts later rows and their
 * handles down by one. Most tests run under StoreTest and expect the first stock added to get
 * 0x20000000. The tests pin byte offsets, handle checks, first-match look-ups, buffer sizes and
 * status bits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quarry/quarry.h"
#include "wire.h"

namespace {
using quarry_test::StoreTest;
using quarry_test::WireQuote;

class QuoteStoreTest : public StoreTest {};

// Every number of the record gets its own value (offset * 3 + 7), so a field read from the wrong
// offset or left unconverted shows up.
TEST_F(QuoteStoreTest, QuoteRecordConversionMatchesTheBytes) {
  WireQuote q("600000K", "PUFA", 0x1234);
  // v gives each offset its own value: for offset 92, the last price, it is 92 * 3 + 7 = 283, so a
  // getter reading offset 88 would give 271 instead.
  auto v = [](size_t off) { return static_cast<uint32_t>(off * 3 + 7); };
  // Three runs of 32-bit numbers are filled: 84 to 312, 320 to 344 and 372 to 420. The gaps at 316
  // and at 348 to 371 are the status word and the 24 bytes checked below.
  for (size_t off = 84; off < 316; off += 4) q.U32(off, v(off));
  for (size_t off = 320; off < 348; off += 4) q.U32(off, v(off));
  for (size_t off = 372; off <= 420; off += 4) q.U32(off, v(off));
  // These three numbers sit just after the flag bytes at 429 and 430, so they start at odd
  // offsets.
  for (size_t off : {431u, 435u, 439u}) q.U32(off, v(off));
  // The record's status word is 0x204; after add it reads 0x40000204, with up-pause and warn
  // status both 1.
  q.Status(0x00000204u);
  q.b[429] = 0xA1, q.b[430] = 0xB2;

  // The conversion works in place, so it runs on a copy and q.b keeps the received bytes for the
  // comparisons.
  std::vector<unsigned char> rec = q.b;
  RdmntohStkQuo(rec.data());
  // The 24 bytes at 348 and the status word stay as received.
  EXPECT_EQ(0, std::memcmp(&rec[348], &q.b[348], 24));
  EXPECT_EQ(0, std::memcmp(&rec[316], &q.b[316], 4));
  // As the first ordinary stock added, this record takes row 0 and so handle 0x20000000.
  const int h = RdmAddStockContext(rec.data());
  ASSERT_EQ(h, 0x20000000);

  // Each getter is paired with the offset its value was written at, so a mismatch reports the
  // offset.
  struct Field {
    long (*get)(int);
    size_t off;
  } fields[] = {
      {RdmGetStockBid, 84},           {RdmGetStockAsked, 88},          {RdmGetStockLast, 92},
      {RdmGetStockVol, 96},           {RdmGetStockSingleVol, 100},     {RdmGetStockAmt, 104},
      {RdmGetStockInVol, 108},        {RdmGetStockOutVol, 112},        {RdmGetStockFirstOptmBidVol, 116},
      {RdmGetStockFirstOptmAskedVol, 120}, {RdmGetStockOpen, 132},     {RdmGetStockHigh, 136},
      {RdmGetStockLow, 140},          {RdmGetStockUpStop, 144},        {RdmGetStockDnStop, 148},
      {RdmGetStockYst, 152},          {RdmGetStockYstVol, 156},        {RdmGetStockFixVol, 160},
      {RdmGetStockBidRec, 320},       {RdmGetStockBidVol, 324},        {RdmGetStockAskedRec, 328},
      {RdmGetStockAskedVol, 332},     {RdmGetStockLastBuyRec, 336},    {RdmGetStockLastSellRec, 340},
      {RdmGetStockLastTime, 344},     {RdmGetStockOddLotTime, 372},    {RdmGetStockOddLotVol, 376},
      {RdmGetStockOddLotLast, 380},   {RdmGetStockOddLotBid, 384},     {RdmGetStockOddLotAsked, 388},
      {RdmGetStockAvgBid, 392},       {RdmGetStockAvgAsked, 396},      {RdmGetStockVirtualLast, 400},
      {RdmGetStockVirtualVol, 404},   {RdmGetStockVirtualBidVol, 408}, {RdmGetStockVirtualAskedVol, 412},
      {RdmGetStockVirtualLastTime, 416}, {RdmGetStockCurrencyShare, 431}, {RdmGetStockShare, 435},
      {RdmGetStock5MAVol, 439},
  };
  for (const Field& f : fields) EXPECT_EQ(f.get(h), static_cast<long>(v(f.off))) << "offset " << f.off;

  // The best-level arrays are nine 32-bit entries, 36 bytes each, laid end to end from 172: 172,
  // 208, 244 and 280.
  struct Levels {
    int (*get)(int, void*, unsigned long*);
    size_t off;
  } levels[] = {{RdmGetStockOptmBid, 172}, {RdmGetStockOptmBidVol, 208}, {RdmGetStockOptmAsked, 244},
                {RdmGetStockOptmAskedVol, 280}};
  for (const Levels& l : levels) {
    uint32_t got[9];
    // A full 36-byte buffer; the getter returns 1 and hands back the size it copied through size.
    unsigned long size = sizeof got;
    ASSERT_EQ(l.get(h, got, &size), 1);
    EXPECT_EQ(size, 36u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], v(l.off + 4 * i)) << "offset " << l.off << " level " << i;
  }

  // 0x1234 comes from the third WireQuote argument; the decimals and trading times are not among
  // the fields written above.
  EXPECT_EQ(RdmGetStockNo(h), 0x1234);
  EXPECT_EQ(RdmGetStockDeciPoint(h), 2);
  EXPECT_EQ(RdmGetStockOpenTime(h), 570);   // 09:30
  EXPECT_EQ(RdmGetStockCloseTime(h), 900);  // 15:00
  // The third loop's bound is inclusive, so offset 420 was filled and the last trade date reads
  // 420 * 3 + 7 = 1267.
  EXPECT_EQ(RdmGetStockLastTradeDate(h), static_cast<unsigned long>(v(420)));
  EXPECT_EQ(RdmGetStockFlag1(h), 0xA1);
  EXPECT_EQ(RdmGetStockFlag2(h), 0xB2);
  EXPECT_EQ(RdmGetStockStatus(h), 0x40000204ul);  // visible bit added
  EXPECT_EQ(RdmIsStockUpPause(h), 1);
  EXPECT_EQ(RdmGetStockWarnStatus(h), 1);
  char buf[40];
  unsigned long size = sizeof buf;
  ASSERT_EQ(RdmGetStockExtName(h, buf, &size), 1);
  EXPECT_STREQ(buf, "PUFA Ltd");
  // The size is 9: the eight characters of the name plus its NUL.
  EXPECT_EQ(size, 9u);
}

// Handles are 0x20000000 plus the row, and they follow the row when an earlier row is deleted.
TEST_F(QuoteStoreTest, HandlesFollowRowsThroughDeletes) {
  EXPECT_EQ(WireQuote("A", "SA", 1).Add(), 0x20000000);
  EXPECT_EQ(WireQuote("B", "SB", 2).Add(), 0x20000001);
  // U32(92, 333) sets C's last price, which must travel with C when its row moves.
  EXPECT_EQ(WireQuote("C", "SC", 3).U32(92, 333).Add(), 0x20000002);
  // Handle and iteration index convert both ways; with three stocks, row 3 does not exist and
  // gives -1.
  EXPECT_EQ(RdmGetIterByCtx(0x20000002), 2);
  EXPECT_EQ(RdmGetStockCtxByIter(1), 0x20000001);
  EXPECT_EQ(RdmGetStockCtxByIter(3), -1);

  // Deleting A, row 0, moves B to row 0 and C to row 1.
  RdmDelStockContext("A");
  EXPECT_EQ(RdmGetStockCount(), 2u);
  const int c = RdmGetStockCtxByID("C");
  EXPECT_EQ(c, 0x20000001);
  EXPECT_EQ(RdmGetStockLast(c), 333);  // its quote row moved with it
  EXPECT_EQ(RdmGetStockCtxByNo(3), 0x20000001);
  EXPECT_EQ(RdmGetStockCtxByName("SB"), 0x20000000);
  EXPECT_EQ(RdmGetStockCtxByID("A"), -1);
  EXPECT_EQ(RdmGetStockCtxByNo(1), -1);
  // A re-added stock goes to the end, row 2, and its number is found again.
  EXPECT_EQ(WireQuote("A", "SA", 1).Add(), 0x20000002);
  EXPECT_EQ(RdmGetStockCtxByNo(1), 0x20000002);
  // A handle past the end, with stray bits or of the wrong kind reads 0 and writes nothing.
  for (int bad : {-1, 0x20000003, 0x00000001, 0x60000001, 0x20010001, 0x40000001}) {
    // The list holds -1, row 3 past three rows, no kind bit, both kind bits, a stray 0x10000 bit,
    // and the second kind, of which none is added here. 0x20010001 would reach C's row 1 if the
    // stray bit were dropped; the check after the loop shows C kept 333.
    RdmSetStockLast(bad, 9);
    EXPECT_EQ(RdmGetStockLast(bad), 0) << std::hex << bad;
    EXPECT_EQ(RdmGetStockNo(bad), 0) << std::hex << bad;
  }
  EXPECT_EQ(RdmGetStockLast(c), 333);
}

// Two stocks share name SAME and number 7, and two share code X; each look-up answers with the
// lowest row.
TEST_F(QuoteStoreTest, LookupsKeepTheFirstMatch) {
  WireQuote("X", "SAME", 7).Add();
  WireQuote("Y", "SAME", 7).Add();
  WireQuote("X", "OTHER", 8).Add();  // the same code twice: the first row answers
  EXPECT_EQ(RdmGetStockCtxByName("SAME"), 0x20000000);
  EXPECT_EQ(RdmGetStockCtxByNo(7), 0x20000000);
  EXPECT_EQ(RdmGetStockCtxByID("X"), 0x20000000);
  RdmDelStockContext("X");  // deletes the first X; the look-ups move on to the next match
  EXPECT_EQ(RdmGetStockCtxByName("SAME"), 0x20000000);  // Y, now row 0
  // The second X was row 2 and is row 1 after the delete.
  EXPECT_EQ(RdmGetStockCtxByID("X"), 0x20000001);
  EXPECT_EQ(RdmGetStockCtxByNo(8), 0x20000001);
  RdmDelStockContext("X");
  EXPECT_EQ(RdmGetStockCtxByID("X"), -1);
  EXPECT_EQ(RdmGetStockCount(), 1u);
}

// Category 82 gives a handle of the second kind, 0x40000000, with no quote row: quote reads give 0
// and quote writes are dropped.
TEST_F(QuoteStoreTest, SecondKindHasAContextButNoQuote) {
  const int h = WireQuote("IF01", "FUT", 50, "82").U32(92, 1234).Add();
  EXPECT_EQ(h, 0x40000000);
  EXPECT_EQ(RdmGetStockCtxByNo(50), h);
  EXPECT_EQ(RdmGetStockCtxByIter(0), h);
  EXPECT_EQ(RdmGetStockOpenTime(h), 570);
  EXPECT_EQ(RdmGetStockLast(h), 0);
  RdmSetStockLast(h, 5);
  EXPECT_EQ(RdmGetStockLast(h), 0);
  EXPECT_EQ(RdmGetStockLast(0x20000000), 0);  // the ordinary bit does not reach it either
  // The future holds row 0, so the ordinary stock gets row 1; rows are counted across both kinds.
  const int o = WireQuote("600000K", "PUFA", 1).Add();
  EXPECT_EQ(o, 0x20000001);
  // The ordinary kind reads its settlement value as 0, even after a set.
  RdmSetStockStlmnt(o, 7);
  EXPECT_EQ(RdmGetStockStlmnt(o), 0);
}

TEST_F(QuoteStoreTest, SettersChangeAndBestLevels) {
  const int h = WireQuote("600000K", "PUFA", 1).U32(152, 1000).Add();
  EXPECT_EQ(RdmGetStockChange(h), 0);  // last 0: no change whatever yesterday's close
  // Once last is set, change is last minus yesterday's close: 950 - 1000 = -50.
  RdmSetStockLast(h, 950);
  EXPECT_EQ(RdmGetStockChange(h), -50);
  RdmSetStockAmt(h, 3000000000L);  // amounts above 2^31 stay positive
  EXPECT_EQ(RdmGetStockAmt(h), 3000000000L);

  const uint32_t prices[9] = {11, 12, 13, 14, 15, 16, 17, 18, 19};
  ASSERT_EQ(RdmSetStockOptmBid(h, prices, sizeof prices), 1);
  uint32_t got[9] = {};
  // A size of 20 bytes copies five entries (20 / 4) and size stays 20. got was zeroed, so got[5]
  // shows nothing more was written.
  unsigned long size = 20;
  ASSERT_EQ(RdmGetStockOptmBid(h, got, &size), 1);
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(got[4], 15u);
  EXPECT_EQ(got[5], 0u);  // only five copied
  // A size above 36 is cut to 36, the bytes of nine levels.
  size = 100;
  RdmGetStockOptmBid(h, got, &size);
  EXPECT_EQ(size, 36u);
  unsigned long unknown = 36;
  EXPECT_EQ(RdmGetStockOptmBid(-1, got, &unknown), 0);
  // Only 8 bytes, two entries, are given; level 2 then reads 0.
  const uint32_t two[2] = {91, 92};
  RdmSetStockOptmAskedVol(h, two, 8);
  // size is still 36 from the earlier call, so all nine asked-volume levels are read into got.
  RdmGetStockOptmAskedVol(h, got, &size);
  EXPECT_EQ(got[1], 92u);
  EXPECT_EQ(got[2], 0u);

  // 0x40000100 holds the visible bit 0x40000000 and the down-pause bit 0x100.
  RdmSetStockStatus(h, 0x40000100);
  EXPECT_EQ(RdmIsStockDownPause(h), 1);
  EXPECT_EQ(RdmIsStockUpPause(h), 0);
  // Clearing visibility removes only 0x40000000 and leaves 0x100.
  RdmSetStockVisible(h, 0);
  EXPECT_EQ(RdmIsStockVisible(h), 0);
  EXPECT_EQ(RdmGetStockStatus(h), 0x100ul);
  // 3 placed at bit 10 reads back as the abnormal status, and 2 at bit 6 as the price type.
  RdmSetStockStatus(h, 3u << 10 | 2u << 6);
  EXPECT_EQ(RdmGetStockAnormalStatus(h), 3);
  EXPECT_EQ(RdmGetStockPriceType(h), 2);

  // Zeroing the trade quote clears prices such as last and yesterday's close but keeps the stock
  // in the store.
  RdmZeroStockTradeQuote(h);
  EXPECT_EQ(RdmGetStockLast(h), 0);
  EXPECT_EQ(RdmGetStockYst(h), 0);
  EXPECT_EQ(RdmGetStockCount(), 1u);
}

TEST_F(QuoteStoreTest, StringGettersTakeAndReturnTheSize) {
  const int h = WireQuote("600000K", "ABCDEF", 1).Add();
  char buf[8];
  // Size 4 fits three characters and the NUL, and size comes back as 4.
  unsigned long size = 4;
  EXPECT_EQ(RdmGetStockName(h, buf, &size), 1);
  EXPECT_STREQ(buf, "ABC");
  EXPECT_EQ(size, 4u);
  size = 8;
  // An unknown handle returns 0 and sets size to 0; a null buffer or a null size pointer also
  // returns 0.
  EXPECT_EQ(RdmGetStockID(-1, buf, &size), 0);
  EXPECT_EQ(size, 0u);
  size = 8;
  EXPECT_EQ(RdmGetStockID(h, nullptr, &size), 0);
  EXPECT_EQ(RdmGetStockID(h, buf, nullptr), 0);
}

TEST_F(QuoteStoreTest, ClearTradeEmptiesAndFlags) {
  WireQuote("A", "SA", 1).Add();
  // Clearing the trade removes every stock and raises the flag that RdmIsClearTrade reads.
  RdmClearTrade();
  EXPECT_EQ(RdmIsClearTrade(), 1);
  EXPECT_EQ(RdmGetStockCount(), 0u);
  EXPECT_EQ(RdmGetStockCtxByNo(1), -1);
}

TEST_F(QuoteStoreTest, IndexSummaryConversion) {
  // A 68-byte index record. The conversion returns the big-endian 32-bit value at 64 in host
  // order. It also leaves the word at 32, bytes 01 02, reading 0x0102 in host order.
  unsigned char r[68] = {};
  r[32] = 0x01, r[33] = 0x02;
  quarry_test::PutBE32(&r[64], 0xA0B0C0D0u);
  EXPECT_EQ(RdmntohIdxLastInfo(r), 0xA0B0C0D0ul);
  uint16_t w;
  std::memcpy(&w, &r[32], 2);
  EXPECT_EQ(w, 0x0102);
}

TEST(QueryPriceType, Table) {
  struct Case {
    long a, b, c;
    unsigned char type;
  } cases[] = {{5, 1, 3, 1}, {5, 0, 3, 2}, {5, 1, 5, 1}, {5, 1, 6, 2}, {0, 1, 6, 1}};
  for (const Case& c : cases) EXPECT_EQ(RdmQueryPriceType(c.a, c.b, c.c), c.type) << c.a << "," << c.b << "," << c.c;
}
}  // namespace
