// One writer thread applying resolver-like updates (setters, group series, merges, deletes and
// re-adds) while another thread reads. Run under the sanitizers (and once by hand under TSan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform_testing/temp_home.h"
#include "quarry/quarry.h"
#include "wire.h"

namespace {
using quarry_test::PutBE16;
using quarry_test::PutBE32;
using quarry_test::WireQuote;

class ConcurrencyTest : public quarry_test::StoreTest {};

std::string Code(int i) { return "S" + std::to_string(100000 + i); }

TEST_F(ConcurrencyTest, WriterAndReaderShareTheStore) {
  constexpr int kStocks = 200;
  for (int i = 0; i < kStocks; ++i) ASSERT_GE(WireQuote(Code(i), "N" + std::to_string(i), uint16_t(i + 1)).Add(), 0);

  std::atomic<bool> done{false};
  std::atomic<long> rounds{0};
  std::atomic<long> reads{0};
  std::thread writer([&] {
    // Start once the reader is reading, so that the two overlap.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (reads.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    std::vector<unsigned char> tape(24);
    for (int round = 0; round < 300; ++round) {
      for (int i = 0; i < kStocks; ++i) {
        const int h = RdmGetStockCtxByNo(uint16_t(i + 1));
        // Every stock keeps last == 2 * high, written together, so a reader can check that it
        // never sees half of a write.
        {
          quarry::StockWriter w(h);
          w.Set(quarry::qHigh, uint32_t(round * 1000 + i));
          w.Set(quarry::qLast, 2u * uint32_t(round * 1000 + i));
        }
        RdmSetStockOpen(h, round);
        RdmSetGroupExecVolAtIndex(h, round % 300, round);
        RdmSetBidVolDetailAtIndex(h, round % 50, round);
      }
      PutBE16(&tape[0], uint16_t(571 + round % 200));
      PutBE32(&tape[16], uint32_t(round + 1));
      RdmMergeToStockTickerTape(Code(round % kStocks).c_str(), 1, tape.data(), 24);
      if (round % 10 == 0) {  // a repeated quote reply: delete and re-add a stock
        const int i = round % kStocks;
        RdmDelStockContext(Code(i).c_str());
        WireQuote(Code(i), "N" + std::to_string(i), uint16_t(i + 1)).Add();
      }
      std::string block = "K" + std::to_string(round) + ".S.T.N.P.D." + Code(round % kStocks) +
                          ".\r\n01/02/2024  10:00:00\r\nHead\r\nBody\r\n";
      CNewsDir::import(block.data(), unsigned(block.size()));
      rounds = round;
    }
    done = true;
  });

  long torn = 0;
  quarry::StockRow stock;
  while (!done) {
    for (int row = 0; row < kStocks; ++row) {
      const int h = RdmGetStockCtxByIter(row);
      char id[16];
      unsigned long size = sizeof id;
      if (RdmGetStockID(h, id, &size)) {  // a row being re-added may be missing for a moment
        EXPECT_EQ(size, 8u);
        EXPECT_EQ(id[0], 'S');
      }
      if (quarry::ReadStockRow(h, stock) && stock[quarry::qLast] != 2 * stock[quarry::qHigh]) ++torn;
      RdmGetGroupExecVolAtIndex(h, 5);
      RdmGetGroupInfoCount(h);
      RdmGetBidVolDetailAtIndex(h, 3);
      const unsigned long ticks = RdmGetStockTickerTapeCount(h);
      if (ticks) RdmGetStockTickerTapeLastAtIter(h, int(ticks - 1));
      RdmGetStockPriVsVolCount(h);
      ++reads;
    }
    char buf[32];
    RdmGetNewsHeadAtRow(int(RdmGetNewsCount()) - 1, buf, sizeof buf);
    RdmGetCountOfStkNews(Code(0).c_str());
  }
  writer.join();
  EXPECT_EQ(torn, 0) << "rows read while the writer ran that mixed two writes";
  EXPECT_EQ(rounds.load(), 299);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(RdmGetStockCount(), unsigned(kStocks));
  EXPECT_EQ(RdmGetNewsCount(), 300u);
  // After the writer: every stock's last is twice its high, as written together.
  for (int row = 0; row < kStocks; ++row) {
    const int h = RdmGetStockCtxByIter(row);
    EXPECT_EQ(RdmGetStockLast(h), 2 * RdmGetStockHigh(h));
  }
}
}  // namespace
