// Whole-row reads and writes of a stock: the row read gives what the getters give, one write of
// several fields is seen whole by a reader on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "quarry/quarry.h"
#include "wire.h"

namespace {
using quarry::StockRow;
using quarry::StockWriter;
using quarry_test::WireQuote;

class StockRowTest : public quarry_test::StoreTest {};

// Every number of the record distinct (offset * 3 + 7), so a value copied from the wrong place
// shows up against its getter.
TEST_F(StockRowTest, TheRowHoldsWhatTheGettersGive) {
  // Each 32-bit field at offset off holds off * 3 + 7, so 92 holds 283 and no two fields share a
  // value.
  WireQuote q("600000K", "PUFA", 0x1234);
  for (size_t off = 84; off < 316; off += 4) q.U32(off, uint32_t(off * 3 + 7));
  for (size_t off = 320; off < 348; off += 4) q.U32(off, uint32_t(off * 3 + 7));
  for (size_t off = 372; off <= 420; off += 4) q.U32(off, uint32_t(off * 3 + 7));
  for (size_t off : {431u, 435u, 439u}) q.U32(off, uint32_t(off * 3 + 7));
  q.Status(0x00000204u);
  const int h = q.Add();
  ASSERT_GE(h, 0);

  StockRow row;
  // ReadStockRow fills the whole row for handle h and returns true when the handle names a stock.
  ASSERT_TRUE(quarry::ReadStockRow(h, row));
  EXPECT_EQ(row.handle, h);
  EXPECT_STREQ(row.code, "600000K");
  EXPECT_STREQ(row.name, "PUFA");
  // With no fourth WireQuote argument, the test expects category 1 and position SH.
  EXPECT_STREQ(row.catg, "1");
  EXPECT_STREQ(row.exPosition, "SH");
  EXPECT_EQ(row.no, 0x1234);
  EXPECT_EQ(row.decimals, 2);
  EXPECT_EQ(row.openTime, 570);
  EXPECT_EQ(row.closeTime, 900);
  // The row holds the stored status, the same value the getter gives after add, not the raw 0x204
  // of the record.
  EXPECT_EQ(row.status, RdmGetStockStatus(h));
  EXPECT_TRUE(row.hasQuote);
  // Change() on the row must agree with RdmGetStockChange on the same stored values.
  EXPECT_EQ(row.Change(), RdmGetStockChange(h));

  using quarry::QuoteField;
  // Each getter is paired with the QuoteField index that reads the same number out of the row
  // through row[field].
  const struct {
    long (*get)(int);
    QuoteField field;
  } fields[] = {
      {RdmGetStockBid, quarry::qBid}, {RdmGetStockAsked, quarry::qAsked}, {RdmGetStockLast, quarry::qLast},
      {RdmGetStockVol, quarry::qVol}, {RdmGetStockSingleVol, quarry::qSingleVol}, {RdmGetStockAmt, quarry::qAmt},
      {RdmGetStockInVol, quarry::qInVol}, {RdmGetStockOutVol, quarry::qOutVol},
      {RdmGetStockFirstOptmBidVol, quarry::qFirstOptmBidVol}, {RdmGetStockFirstOptmAskedVol, quarry::qFirstOptmAskedVol},
      {RdmGetStockOpen, quarry::qOpen}, {RdmGetStockHigh, quarry::qHigh}, {RdmGetStockLow, quarry::qLow},
      {RdmGetStockUpStop, quarry::qUpStop}, {RdmGetStockDnStop, quarry::qDnStop}, {RdmGetStockYst, quarry::qYst},
      {RdmGetStockYstVol, quarry::qYstVol}, {RdmGetStockFixVol, quarry::qFixVol}, {RdmGetStockBidVol, quarry::qBidVol},
      {RdmGetStockAskedVol, quarry::qAskedVol}, {RdmGetStockBidRec, quarry::qBidRec},
      {RdmGetStockAskedRec, quarry::qAskedRec}, {RdmGetStockLastBuyRec, quarry::qLastBuyRec},
      {RdmGetStockLastSellRec, quarry::qLastSellRec}, {RdmGetStockLastTime, quarry::qLastTime},
      {RdmGetStockOddLotBid, quarry::qOddLotBid}, {RdmGetStockOddLotAsked, quarry::qOddLotAsked},
      {RdmGetStockOddLotLast, quarry::qOddLotLast}, {RdmGetStockOddLotVol, quarry::qOddLotVol},
      {RdmGetStockOddLotTime, quarry::qOddLotTime}, {RdmGetStockAvgBid, quarry::qAvgBid},
      {RdmGetStockAvgAsked, quarry::qAvgAsked}, {RdmGetStockVirtualLastTime, quarry::qVirtualLastTime},
      {RdmGetStockVirtualLast, quarry::qVirtualLast}, {RdmGetStockVirtualVol, quarry::qVirtualVol},
      {RdmGetStockVirtualBidVol, quarry::qVirtualBidVol}, {RdmGetStockVirtualAskedVol, quarry::qVirtualAskedVol},
      {RdmGetStockShare, quarry::qShare}, {RdmGetStockCurrencyShare, quarry::qCurrencyShare},
      {RdmGetStock5MAVol, quarry::q5MAVol},
  };
  // row[field] is unsigned, so it is cast to long to match the getter's type.
  for (const auto& f : fields) EXPECT_EQ(static_cast<long>(row[f.field]), f.get(h)) << "field " << int(f.field);

  // For the level arrays the field names level 0, and Level(first, i) reads level i of that array.
  const struct {
    int (*get)(int, void*, unsigned long*);
    QuoteField first;
  } levels[] = {{RdmGetStockOptmBid, quarry::qOptmBid}, {RdmGetStockOptmAsked, quarry::qOptmAsked},
                {RdmGetStockOptmBidVol, quarry::qOptmBidVol}, {RdmGetStockOptmAskedVol, quarry::qOptmAskedVol}};
  for (const auto& l : levels) {
    uint32_t got[quarry::kLevels];
    // A buffer of kLevels entries, so every level is compared.
    unsigned long size = sizeof got;
    ASSERT_EQ(l.get(h, got, &size), 1);
    for (size_t i = 0; i < quarry::kLevels; ++i) EXPECT_EQ(row.Level(l.first, i), got[i]) << int(l.first) << " " << i;
  }
}

// Only a second-kind stock exists, at 0x40000000. 0x20000000 has the other kind bit, 0x40000001 is
// past the end and 0x20010000 has a stray bit.
TEST_F(StockRowTest, UnknownHandlesAndStocksWithoutAQuote) {
  const int future = WireQuote("IF01", "FUT", 50, "82").U32(92, 1234).Add();
  StockRow row;
  // 77 marks the row, so a failed read that wrote into it would show.
  row.no = 77;
  for (int bad : {-1, 0x20000000, 0x40000001, 0x20010000}) EXPECT_FALSE(quarry::ReadStockRow(bad, row)) << bad;
  EXPECT_EQ(row.no, 77) << "a failed read leaves the row alone";
  ASSERT_TRUE(quarry::ReadStockRow(future, row));
  EXPECT_STREQ(row.code, "IF01");
  // A stock with no quote row still yields its directory fields, with hasQuote false and quote
  // fields 0.
  EXPECT_FALSE(row.hasQuote);
  EXPECT_EQ(row[quarry::qLast], 0u);

  // A writer on a handle that names no stock is not ok; one on a second-kind stock is ok, but its
  // quote writes are dropped.
  StockWriter none(0x20000000);
  EXPECT_FALSE(none.ok());
  StockWriter w(future);
  ASSERT_TRUE(w.ok());
  w.Set(quarry::qLast, 5);  // nothing to write, as with RdmSetStockLast
  EXPECT_EQ(w.Get(quarry::qLast), 0u);
  EXPECT_STREQ(w.catg(), "82");
}

// A and B share number 9, so ByNo(9) picks A, the lower row.
TEST_F(StockRowTest, AWriterChangesWhatTheGettersSee) {
  WireQuote("A", "SA", 9).Add();
  const int b = WireQuote("B", "SB", 9).Add();  // the same number: ByNo finds the first
  {
    // The writer lives in this block, and its changes are checked after it has gone out of scope.
    StockWriter w = StockWriter::ByNo(9);
    ASSERT_TRUE(w);
    EXPECT_EQ(w.handle(), RdmGetStockCtxByID("A"));
    EXPECT_EQ(w.decimals(), 2);
    EXPECT_EQ(w.openTime(), 570);
    w.Set(quarry::qHigh, 120);
    w.Set(quarry::qLast, 240);
    // 0x200 is the bit RdmIsStockUpPause reports.
    w.SetStatus(w.status() | 0x200);
  }
  const int a = RdmGetStockCtxByID("A");
  EXPECT_EQ(RdmGetStockHigh(a), 120);
  EXPECT_EQ(RdmGetStockLast(a), 240);
  EXPECT_EQ(RdmIsStockUpPause(a), 1);
  EXPECT_EQ(RdmGetStockLast(b), 0);
  // No stock has number 10, so ByNo gives a writer that is not ok.
  EXPECT_FALSE(StockWriter::ByNo(10).ok());
}

// A writer keeps last == 2 * high and volume == 3 * high in every stock, writing the three
// together, while it also deletes and adds stocks (which moves rows and handles). Every row read
// on this thread, while it runs, must show the invariant.
TEST_F(StockRowTest, ARowReadNeverMixesTwoWrites) {
  // The stocks are numbered 1 to 64, so ByNo(i + 1) reaches stock i.
  constexpr int kStocks = 64;
  auto code = [](int i) { return "S" + std::to_string(1000 + i); };
  for (int i = 0; i < kStocks; ++i) ASSERT_GE(WireQuote(code(i), "N", uint16_t(i + 1)).Add(), 0);

  // done ends the reader loop; checked counts rows read and lets the writer stop once enough reads
  // have overlapped it.
  std::atomic<bool> done{false};
  std::atomic<long> checked{0};
  std::thread writer([&] {
    // At least 400 rounds, and on until the reader has read rows while this thread writes.
    for (uint32_t round = 1; round <= 400 || (checked.load() < 5000 && round < 4000000); ++round) {
      for (int i = 0; i < kStocks; ++i) {
        StockWriter w = StockWriter::ByNo(uint16_t(i + 1));
        // The stock may be between its delete and its re-add; it is then skipped this round.
        if (!w) continue;
        // high differs by round and stock: round 3, stock 5 gives 305, last 610, volume 915.
        const uint32_t high = round * 100 + uint32_t(i);
        w.Set(quarry::qHigh, high);
        w.Set(quarry::qLast, 2 * high);
        w.Set(quarry::qVol, 3 * high);
      }
      // Every 20 rounds one stock is deleted and added again, stepping through all 64 by round /
      // 20. A new row that reads all three values as 0 still keeps the invariant.
      if (round % 20 == 0) {
        const int i = int(round / 20) % kStocks;
        RdmDelStockContext(code(i).c_str());
        WireQuote(code(i), "N", uint16_t(i + 1)).Add();
      }
    }
    done = true;
  });

  long torn = 0;
  StockRow row;
  while (!done.load()) {
    for (int r = 0; r < kStocks; ++r) {
      // A row index at or past the current count gives handle -1 and a failed read, which is
      // skipped.
      if (!quarry::ReadStockRow(RdmGetStockCtxByIter(r), row)) continue;  // a row being re-added
      ++checked;
      // A torn row pairs a new high with an older last or volume, so last = 2 * high or volume = 3
      // * high fails.
      if (row[quarry::qLast] != 2 * row[quarry::qHigh] || row[quarry::qVol] != 3 * row[quarry::qHigh]) ++torn;
    }
  }
  writer.join();
  EXPECT_EQ(torn, 0) << "of " << checked << " rows read while the writer ran";
  // This guards against a run where the reader got no rows, which would pass torn == 0 without
  // checking anything.
  EXPECT_GT(checked, 0);
}
}  // namespace
