// Service replies: trade status, the full quote reply, group records, tape conversions, news.
#include "resolver_fixture.h"

namespace zel_test {
namespace {

// Builds a 12-byte trade-status reply with high byte first: year in bytes 0-1, month, day, hour,
// minute and second in bytes 2-6, the exchange code in byte 7, the total tick count in bytes 8-9
// and the day-off word in bytes 10-11.
std::vector<unsigned char> TradeStatus(unsigned char code, uint16_t dayOff) {
  std::vector<unsigned char> r(12, 0);
  Put16(r.data(), 2024);
  r[2] = 3;
  r[3] = 15;
  r[4] = 10;
  r[5] = 11;
  r[6] = 12;
  r[7] = code;
  Put16(r.data() + 8, 240);
  Put16(r.data() + 10, dayOff);
  return r;
}

TEST_F(ResolverTest, TradeStatusSetsDateTimeDayAndStage) {
  // 0x13 is the starting value, so the expected result can show which bits survive the reply and
  // which it replaces.
  RdmSetTradeSts(0x13);  // stage 3, clear-trade flag
  auto r = TradeStatus(0xBB, 0);
  ASSERT_EQ(CZelResolver::ZelResolver(1002, r.data(), r.size(), nullptr), 0);
  EXPECT_EQ(RdmGetTradeYear(), 2024);
  EXPECT_EQ(RdmGetTradeMon(), 3);
  EXPECT_EQ(RdmGetTradeDay(), 15);
  EXPECT_EQ(RdmGetTradeHour(), 10);
  EXPECT_EQ(RdmGetLocalMin(), 11);
  EXPECT_EQ(RdmGetLocalSec(), 12);
  EXPECT_EQ(RdmGetTotTradeTick(), 240);
  // 0x92 is 0x80 (trading day, since the day-off word is 0), plus the kept 0x10, plus stage 2 from
  // code 0xBB.
  EXPECT_EQ(RdmGetTradeSts(), 0x92);  // trading day, clear flag kept, stage 2
  EXPECT_EQ(RdmGetTradeStatus(1), 1);
  // Host16 reads bytes in native order, so reading 2024 back shows the resolver rewrote the year
  // bytes of the caller's buffer.
  EXPECT_EQ(Host16(r.data()), 2024);  // converted in place
  EXPECT_TRUE(Log().empty());

  r = TradeStatus(0, 1);  // a day off clears the trading-day bit
  ASSERT_EQ(CZelResolver::ZelResolver(1002, r.data(), r.size(), nullptr), 0);
  // Code 0 sets stage 0 and day-off 1 drops 0x80, leaving only the 0x10 flag from before.
  EXPECT_EQ(RdmGetTradeSts(), 0x10);
}

TEST_F(ResolverTest, ExchangeStatusCodesMapToStageAndMarketStatus) {
  struct Case {
    unsigned char code;
    int stage;
    int market;
  };
  // Code 17 is not one of the listed codes and still maps to stage 6 and market status 3.
  const Case cases[] = {{0x00, 0, 0}, {0xBB, 2, 1}, {0xCC, 3, 2}, {0xDD, 4, 2}, {0xFF, 5, 3}, {17, 6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // 0x86 presets the trading-day bit and stage 6, so every case must overwrite the stage while
    // the upper nibble stays 0x80.
    RdmSetTradeSts(0x86);
    // The preset of 3 makes the cases that expect 0, 1 or 2 prove that the market status is
    // rewritten.
    RdmSetTradeStatus(1, 3);
    auto r = TradeStatus(c.code, 0);
    ASSERT_EQ(CZelResolver::ZelResolver(1002, r.data(), r.size(), nullptr), 0);
    EXPECT_EQ(RdmGetTradeStage(), c.stage);
    EXPECT_EQ(RdmGetTradeSts() & 0xF0, 0x80);
    EXPECT_EQ(RdmGetTradeStatus(1), c.market);
  }
}

TEST_F(ResolverTest, QuoteReplyMessageDependsOnRecordsAndTheNetIdOnEntry) {
  struct Case {
    uint32_t netIdOnEntry;
    bool withRecord;
    bool message;
  };
  // Only an empty reply that arrives with a nonzero net id on entry posts no quotes-loaded
  // message.
  const Case cases[] = {{0, false, true}, {9, false, false}, {0, true, true}, {9, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.netIdOnEntry << " " << c.withRecord);
    Log().clear();
    std::vector<std::vector<unsigned char>> records;
    if (c.withRecord) records.push_back(QuoteRecord(kStockA));
    auto reply = QuoteReply(0x1234, records);
    uint32_t netId = c.netIdOnEntry;
    // The net id is passed by pointer, and the resolver always writes the reply id (0x1234) back
    // into it.
    ASSERT_EQ(CZelResolver::ZelResolver(1006, reply.data(), reply.size(), &netId), 0);
    EXPECT_EQ(netId, 0x1234u);
    EXPECT_EQ(Log().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(Log()[0].code, zel::kMsgQuotesLoaded);
    }
  }
}

TEST_F(ResolverTest, QuoteReplyReplacesStocksAndTrimsCodes) {
  StockSpec changed = kStockA;
  changed.decimals = 3;
  // Stock number 77 is not among the stocks already loaded, so this record adds a stock.
  StockSpec fresh{"600001K", 77, 2, "01"};
  // The changed record carries its code padded with trailing spaces, and lookup by the bare code
  // must still find it.
  auto reply = QuoteReply(1, {QuoteRecord(changed, "600000K   "), QuoteRecord(fresh)});
  const size_t before = RdmGetStockCount();
  uint32_t netId = 0;
  ASSERT_EQ(CZelResolver::ZelResolver(1006, reply.data(), reply.size(), &netId), 0);
  // The count grows by one because the changed stock replaces its old entry instead of adding a
  // second one.
  EXPECT_EQ(RdmGetStockCount(), before + 1);
  int h = RdmGetStockCtxByID("600000K");
  ASSERT_NE(h, -1);
  EXPECT_EQ(RdmGetStockDeciPoint(h), 3);
  // The old entry is deleted and the replacement appended, so it lands at index before-1, and the
  // fresh stock follows at index before.
  EXPECT_EQ(RdmGetIterByCtx(h), static_cast<int>(before) - 1);  // deleted, then added at the end
  EXPECT_EQ(RdmGetStockCtxByNo(77), RdmGetStockCtxByID("600001K"));
  // The code field starts right after the 16-byte header, and its trailing spaces are overwritten
  // with zero bytes.
  EXPECT_EQ(std::memcmp(reply.data() + 16, "600000K\0\0\0", 10), 0);  // trimmed in place
}

TEST_F(ResolverTest, QuoteReplyReadsOnlyTheRecordsThatFit) {
  StockSpec x{"700001K", 81, 2, "01"}, y{"700002K", 82, 2, "01"};
  auto reply = QuoteReply(1, {QuoteRecord(x), QuoteRecord(y)}, 3);  // announces 3
  reply.resize(reply.size() - 1);                                  // the second is cut short
  uint32_t netId = 0;
  ASSERT_EQ(CZelResolver::ZelResolver(1006, reply.data(), reply.size(), &netId), 0);
  EXPECT_NE(RdmGetStockCtxByID("700001K"), -1);
  // The second record is one byte short, so only the first is loaded, and the third that was
  // announced is never read.
  EXPECT_EQ(RdmGetStockCtxByID("700002K"), -1);
}

// A group record: 32 unread bytes, stock number, entry count, entries.
std::vector<unsigned char> GroupRecord(uint16_t no, const std::vector<std::vector<uint32_t>>& entries, size_t width) {
  // The 36 header bytes are filled with 0xEE, so the resolver can't depend on the unread bytes
  // being zero.
  std::vector<unsigned char> r(36, 0xEE);
  Put16(r.data() + 32, no);
  Put16(r.data() + 34, static_cast<uint16_t>(entries.size()));
  for (const auto& e : entries) {
    size_t at = r.size();
    // Each entry takes e.size() times width bytes: 2-byte words for the rise-fall reply and 4-byte
    // words for the order-book reply.
    r.resize(at + e.size() * width);
    for (size_t k = 0; k < e.size(); ++k) {
      if (width == 2)
        Put16(r.data() + at + 2 * k, e[k]);
      else
        Put32(r.data() + at + 4 * k, e[k]);
    }
  }
  return r;
}

TEST_F(ResolverTest, RiseFallCountsSkipUnknownStocksAtTheirStride) {
  int h = Handle(kIndex100000);
  std::vector<unsigned char> reply;
  auto add = [&](std::vector<unsigned char> r) { reply.insert(reply.end(), r.begin(), r.end()); };
  // The resolver steps over an unknown stock's record using its entry count and the 2-byte stride
  // (36 + 2 × 6 × 2), and lands exactly on the next record.
  add(GroupRecord(kUnknownNo, {{9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9}}, 2));  // 60 bytes, skipped
  add(GroupRecord(kIndex100000.no, {{1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}}, 2));
  // The copy keeps the bytes as sent for the second call, whatever the first call leaves in reply.
  auto copy = reply;

  uint32_t selector = 1;  // per-index setters
  ASSERT_EQ(CZelResolver::ZelResolver(1010, reply.data(), reply.size(), &selector), 0);
  // The entry fields are, in order, up, unexecuted, down, limit-up, equal and limit-down. Entry 0
  // supplies 1, 2, 3 and entry 1 supplies 14, 15, 16.
  EXPECT_EQ(RdmGetGroupUpCountAtIndex(h, 0), 1);
  EXPECT_EQ(RdmGetGroupUnExecCountAtIndex(h, 0), 2);
  EXPECT_EQ(RdmGetGroupDownCountAtIndex(h, 0), 3);
  EXPECT_EQ(RdmGetGroupUpStopCountAtIndex(h, 1), 14);
  EXPECT_EQ(RdmGetGroupEquCountAtIndex(h, 1), 15);
  EXPECT_EQ(RdmGetGroupDownStopCountAtIndex(h, 1), 16);
  // With selector 1, only the per-index series is written, and the current counts keep their zero.
  EXPECT_EQ(RdmGetGroupUpCount(h), 0);

  selector = 0;  // current values: the last entry wins
  ASSERT_EQ(CZelResolver::ZelResolver(1010, copy.data(), copy.size(), &selector), 0);
  // 11 is the first field of the second entry, which overwrites the 1 from the first entry.
  EXPECT_EQ(RdmGetGroupUpCount(h), 11);
  EXPECT_EQ(RdmGetGroupDownStopCount(h), 16);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ResolverTest, GroupRecordRunningPastTheEndEndsTheWalk) {
  int h = Handle(kIndex100000);
  auto reply = GroupRecord(kIndex100000.no, {{1, 2, 3, 4, 5, 6}}, 2);
  Put16(reply.data() + 34, 2);  // claims two entries, holds one
  uint32_t selector = 0;
  ASSERT_EQ(CZelResolver::ZelResolver(1010, reply.data(), reply.size(), &selector), 0);
  // Even the one entry that fits is not applied, so a record whose size runs past the buffer is
  // dropped whole.
  EXPECT_EQ(RdmGetGroupUpCount(h), 0);
}

TEST_F(ResolverTest, OrderBookTotalsFillTheMinutesBetweenEntries) {
  int h = Handle(kStockA);  // opens 09:30
  std::vector<unsigned char> reply;
  auto add = [&](std::vector<unsigned char> r) { reply.insert(reply.end(), r.begin(), r.end()); };
  // Each entry is eight 4-byte words: an HHMMSS time and then seven totals. The unknown stock's
  // 68-byte record is skipped.
  add(GroupRecord(kUnknownNo, {{93000, 1, 1, 1, 1, 1, 1, 1}}, 4));
  // Against the 09:30 open, 09:31 maps to slot 1 and 09:34 maps to slot 4.
  add(GroupRecord(kStockA.no, {{93100, 10, 20, 30, 40, 50, 60, 70}, {93400, 11, 21, 31, 41, 51, 61, 71}}, 4));
  ASSERT_EQ(CZelResolver::ZelResolver(1040, reply.data(), reply.size(), nullptr), 0);
  // Slot 0 stays empty because no entry comes before 09:31.
  EXPECT_EQ(RdmGetGroupBidVolAtIndex(h, 0), 0);
  // Slots 2 and 3 have no entry of their own, so they repeat the 09:31 values until the 09:34
  // entry takes over.
  for (int slot : {1, 2, 3}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(RdmGetGroupBidVolAtIndex(h, slot), 10);
    EXPECT_EQ(RdmGetGroupAskedVolAtIndex(h, slot), 20);
    EXPECT_EQ(RdmGetGroupExecVolAtIndex(h, slot), 30);
    EXPECT_EQ(RdmGetGroupBidRecAtIndex(h, slot), 40);
    EXPECT_EQ(RdmGetGroupAskedRecAtIndex(h, slot), 50);
    EXPECT_EQ(RdmGetGroupExecRecAtIndex(h, slot), 60);
    EXPECT_EQ(RdmGetGroupExecAmtAtIndex(h, slot), 70);
  }
  EXPECT_EQ(RdmGetGroupBidVolAtIndex(h, 4), 11);
  EXPECT_EQ(RdmGetGroupExecAmtAtIndex(h, 4), 71);
  // Five slots, 0 through 4, exist once the 09:34 entry has been stored.
  EXPECT_EQ(RdmGetGroupInfoCount(h), 5u);
}

TEST_F(ResolverTest, TapeRepliesAreConvertedInPlaceRecordByRecord) {
  // The buffer holds a 16-byte header, two 24-byte records and 5 trailing bytes, too few to form a
  // record.
  std::vector<unsigned char> tape(16 + 24 * 2 + 5, 0);
  // The first word of each record comes back one less than sent: 571 reads as 570.
  Put16(tape.data() + 16, 571);
  tape[18] = 0x12;
  tape[19] = 0x34;
  Put32(tape.data() + 20, 100);
  // Offset 36 is the fifth word of the first record, and offset 40 starts the second record, whose
  // first word 1 becomes 0.
  Put32(tape.data() + 36, 500);
  Put16(tape.data() + 40, 1);
  std::fill(tape.end() - 5, tape.end(), 0x55);
  const std::vector<unsigned char> tail(tape.end() - 5, tape.end());
  ASSERT_EQ(CZelResolver::ZelResolver(1007, tape.data(), tape.size(), nullptr), 0);
  EXPECT_EQ(Host16(tape.data() + 16), 570);
  EXPECT_EQ(tape[18], 0x12);  // not converted
  EXPECT_EQ(tape[19], 0x34);
  EXPECT_EQ(Host32(tape.data() + 20), 100u);
  EXPECT_EQ(Host32(tape.data() + 36), 500u);
  EXPECT_EQ(Host16(tape.data() + 40), 0);
  EXPECT_EQ(std::vector<unsigned char>(tape.end() - 5, tape.end()), tail);

  // The buffer holds a 16-byte header, one whole 16-byte record and 8 bytes of a record that is
  // cut short.
  std::vector<unsigned char> detail(16 + 16 + 8, 0);
  Put32(detail.data() + 16, 93001);
  Put32(detail.data() + 28, 77);
  Put32(detail.data() + 32, 5);  // part of a cut-short record: left alone
  ASSERT_EQ(CZelResolver::ZelResolver(1029, detail.data(), detail.size(), nullptr), 0);
  EXPECT_EQ(Host32(detail.data() + 16), 93001u);
  EXPECT_EQ(Host32(detail.data() + 28), 77u);
  // The 5 is still in the last byte, as written high byte first, which shows the word was not
  // byte-swapped.
  EXPECT_EQ(detail[35], 5);

  // The 60 bytes hold fifteen 4-byte words with no header.
  std::vector<unsigned char> after(60, 0);
  for (int k = 0; k < 15; ++k) Put32(after.data() + 4 * k, k + 1);
  ASSERT_EQ(CZelResolver::ZelResolver(1013, after.data(), after.size(), nullptr), 0);
  EXPECT_EQ(Host32(after.data()), 1u);
  // Word 14, at byte 52, is the last word that is converted.
  EXPECT_EQ(Host32(after.data() + 52), 14u);
  EXPECT_EQ(after[59], 15);  // the fifteenth word stays as received
}

// Builds a news text: the key and dotted fields, a date-and-time line, the head line and two body
// lines, each ended by CRLF.
std::string NewsText(const std::string& key, const std::string& head) {
  return key + ".SRC.T.CN.P.TXT.600000K.\r\n03/15/2024  10:11:12\r\n" + head + "\r\nline one\r\nline two\r\n";
}

TEST_F(ResolverTest, NewsReplyImportsEachItemAndStopsAtAnOverlongOne) {
  std::vector<unsigned char> reply;
  // Each item is an 8-byte key field, a 4-byte length written high byte first, and then the text.
  auto item = [&](const std::string& text, uint32_t claimed) {
    size_t at = reply.size();
    reply.resize(at + 12);
    std::memcpy(reply.data() + at, "KEY12345", 8);
    Put32(reply.data() + at + 8, claimed);
    reply.insert(reply.end(), text.begin(), text.end());
  };
  std::string a = NewsText("N1", "first"), b = NewsText("N2", "second"), c = NewsText("N3", "third");
  item(a, static_cast<uint32_t>(a.size()));
  item(b, static_cast<uint32_t>(b.size()));
  item(c, static_cast<uint32_t>(c.size()) + 1);  // points past the end
  // A first request byte of 1 has the reply read as a run of length-prefixed items. The value 4
  // used further down has it read as one bare text.
  unsigned char request[24] = {1};
  ASSERT_EQ(CZelResolver::ZelResolver(1015, reply.data(), reply.size(), request), 0);
  // The third item's length runs past the end, so the import stops after the second.
  ASSERT_EQ(CNewsDir::getCount(), 2u);
  char head[32];
  EXPECT_GT(CNewsDir::getHeadAtKey("N2", head, sizeof head), 0u);
  EXPECT_STREQ(head, "second");
  char content[64];
  CNewsDir::getContentAtKey("N1", content, sizeof content);
  // The body lines are joined with a single CR, and the final line break is dropped.
  EXPECT_STREQ(content, "line one\rline two");
  EXPECT_EQ(Host32(reply.data() + 8), a.size());  // lengths converted in place
  EXPECT_TRUE(Log().empty());

  std::string single = NewsText("N9", "alone");
  request[0] = 4;
  ASSERT_EQ(CZelResolver::ZelResolver(1015, single.data(), single.size(), request), 0);
  // N9 takes index 2, after N1 and N2 from the first reply.
  EXPECT_EQ(CNewsDir::getIndexAtKey("N9"), 2);
}

}  // namespace
}  // namespace zel_test
