// Feed records as the client decodes them, packing into packets, sequence numbers, and the
// recording file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "feed_decoder.h"
#include "platform_testing/temp_home.h"
#include "rivez/coding.h"
#include "rivezd/feed.h"
#include "rivezd/feed_registry.h"
#include "rivezd/feed_records.h"
#include "rivezd/recording.h"
#include "test_market.h"

using namespace rivezd;
using namespace rivezd_test;

TEST(FeedRecords, DecodeAsTheResolverReadsThem) {
  uint8_t r[9];
  EncodePrice(r, 0x1234, kPriceHigh, 158399);
  EXPECT_EQ(r[1], 's');
  EXPECT_EQ(rivez::Load16(r + 2), 0x1234);
  EXPECT_EQ(r[7] >> 4, kPriceHigh);
  EXPECT_EQ(Scaled(Value24(r), r[7] & 3), 158399u);  // unit code 3: two decimals, stored as sent

  // Volumes: 28 bits, low byte first, kind in the low nibble of byte 7; larger values saturate.
  EncodeVolume(r, 7, kVolTotal, 0x0ABCDEF1);
  EXPECT_EQ(r[4], 0xF1);
  EXPECT_EQ(r[7] & 15, kVolTotal);
  EXPECT_EQ(Volume28(r), 0x0ABCDEF1u);
  EncodeVolume(r, 7, kVolAmount, 0x30000000);
  EXPECT_EQ(Volume28(r), kMax28);

  EncodeTradeTime(r, 7, 10 * 3600 + 23 * 60 + 45);
  EXPECT_EQ(r[7], kVolTime);
  EXPECT_EQ(r[4] * 10000 + r[5] * 100 + r[6], 102345);

  // Book levels: 'f' o codes 0/2/4/6 bid levels 1-4, 16.. levels 5-9; odd for the ask side.
  struct Level {
    bool ask;
    int level;
    int o;
  } levels[] = {{false, 0, 0}, {true, 0, 1}, {false, 3, 6}, {true, 3, 7}, {false, 4, 16}, {true, 8, 25}};
  for (const auto& l : levels) {
    EncodeBestPrice(r, 1, l.ask, l.level, 1000);
    EXPECT_EQ(r[7] >> 2, l.o);
    EXPECT_EQ(r[7] & 3, kUnitTwoDecimals);
    EncodeBestVolume(r, 1, l.ask, l.level, 55);
    EXPECT_EQ(r[7], l.o < 8 ? l.o + 4 : l.o) << l.level;
  }
  EncodeFirstVolume(r, 1, true, 9);
  EXPECT_EQ(r[7], 1);
  EncodeTotal(r, 1, kAskTotal, 123456);
  EXPECT_EQ(r[7], 15);
  EXPECT_EQ(Value24(r), 123456u);

  // Trade date: the resolver takes (byte 2 - 11) mod 256 + 1911.
  EncodeTradeDate(r, 2024, 6, 14);
  EXPECT_EQ((uint8_t)(r[2] - 11) + 1911, 2024);
  EXPECT_EQ(r[4], 6);
  EXPECT_EQ(r[6], 14);
  EncodeSession(r, 0xBB);
  EXPECT_EQ(r[6], 'D');  // 240 minutes
  EXPECT_EQ(r[7], 0xBB);

  // Breadth counts little-endian; the five-second value as whole hundreds and the rest.
  EncodeBreadth(r, 72, 0x0102, 0x0304);
  EXPECT_EQ(r[3] | (r[4] << 8), 0x0102);
  EXPECT_EQ(r[5] | (r[6] << 8), 0x0304);
  EncodeFiveSecond(r, 'i', 0x81, 301234, 17);
  EXPECT_EQ(r[4] + 100 * (r[2] | (r[3] << 8)), 301234);
  EXPECT_EQ(r[6] | (r[7] << 8), 17);
  EXPECT_EQ(r[5], 0x81);
}

TEST(FeedRecords, BigFramesCarryMatchesQueuesAndAlerts) {
  uint8_t f[36];
  EncodeMatchFrame(f, 9, 9 * 3600 + 31 * 60 + 5, 1234, 50, 77);
  EXPECT_EQ(f[0], 's');
  EXPECT_EQ(rivez::Load16(f + 1), 9);
  EXPECT_EQ((f[3] << 16) | (f[4] << 8) | f[5], 93105);
  EXPECT_EQ(rivez::Load32(f + 6), 1234u);
  EXPECT_EQ(f[10], 2);
  EXPECT_EQ(rivez::Load32(f + 11), 50u);
  EXPECT_EQ(rivez::Load32(f + 16), 77u);

  const uint32_t entries[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0x123456};
  EncodeQueueFrame(f, 9, true, 20, 10, 9, entries);
  EXPECT_EQ(f[3], 33);
  EXPECT_EQ(rivez::Load16(f + 4), 20);
  EXPECT_EQ(f[6], 20);
  EXPECT_EQ(f[7], 10);
  EXPECT_EQ(f[8], 9);
  EXPECT_EQ((f[33] << 16) | (f[34] << 8) | f[35], 0x123456);

  EncodeAlertFrame(f, 9, 10 * 3600, 1500, 2, 2000, 1499, 1500, "600000K");
  EXPECT_EQ(f[0], 'V');
  EXPECT_EQ(f[10] & 7, 2);         // decimals
  EXPECT_EQ((f[10] >> 3) & 7, 2);  // tick type
  EXPECT_EQ(rivez::Load32(f + 11), 2000u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f + 23), 12), "600000K     ");
}

TEST(Packing, FourRecordsAPacketFramesAloneFiltersAndAlerts) {
  FeedRecords records;
  for (uint16_t i = 0; i < 5; ++i) EncodePrice(AddRecord(records, i % 2 ? 3 : 4), i % 2 ? 3 : 4, kPriceLast, 100 + i);
  EncodeMatchFrame(AddFrame(records, 3), 3, 34200, 100, 1, 1);
  EncodeClock(AddRecord(records, 0), 34200);
  uint8_t* alert = AddFrame(records, 4, FeedRecord::kAlert);
  records.back().alertVolume = 1500;
  EncodeAlertFrame(alert, 4, 34200, 100, 1, 1500, 99, 100, "600000K");

  std::vector<uint8_t> all;
  PackRecords(records, nullptr, all);
  ASSERT_EQ(all.size(), 4 * rivez::kRtPacketSize);  // 4 records, 1 record, the frame, the clock; no alert
  EXPECT_EQ(all[4], rivez::kRtKindRecords);
  EXPECT_EQ(all[7], 4);
  EXPECT_EQ(all[rivez::kRtPacketSize + 7], 1);
  EXPECT_EQ(all[2 * rivez::kRtPacketSize + 4], rivez::kRtKindFrame);
  EXPECT_EQ(all[3 * rivez::kRtPacketSize + 8 + 1], 't');

  Subscription only3;
  only3.all = false;
  only3.stocks.assign(10, 0);
  only3.stocks[3] = 1;
  std::vector<uint8_t> some;
  PackRecords(records, &only3, some);
  ASSERT_EQ(some.size(), 3 * rivez::kRtPacketSize);  // stock 3's two prices, its frame, the clock
  EXPECT_EQ(some[7], 2);
  EXPECT_EQ(rivez::Load16(some.data() + 8 + 2), 3);
  EXPECT_EQ(some[rivez::kRtPacketSize + 4], rivez::kRtKindFrame);
  EXPECT_EQ(some[2 * rivez::kRtPacketSize + 8 + 1], 't');

  only3.alertThreshold = 1000;
  some.clear();
  PackRecords(records, &only3, some);
  ASSERT_EQ(some.size(), 4 * rivez::kRtPacketSize);  // alerts pass on volume, whatever the stock list
  EXPECT_EQ(some[3 * rivez::kRtPacketSize + 8], 'V');
  only3.alertThreshold = 2000;
  some.clear();
  PackRecords(records, &only3, some);
  EXPECT_EQ(some.size(), 3 * rivez::kRtPacketSize);
}

TEST(Packing, SequenceNumbersCountFromOneAndSkipZero) {
  std::vector<uint8_t> packets(3 * rivez::kRtPacketSize, 0);
  Sequencer s;
  s.Stamp(packets.data(), 3);
  EXPECT_EQ(rivez::Load32(packets.data()), 1u);
  EXPECT_EQ(rivez::Load32(packets.data() + 2 * rivez::kRtPacketSize), 3u);
  EXPECT_EQ(s.last(), 3u);
  // Wrap-around: after 0xFFFFFFFF comes 1 (the client always accepts numbers up to 30).
  Sequencer near(0xFFFFFFFEu);
  std::vector<uint8_t> two(2 * rivez::kRtPacketSize, 0);
  near.Stamp(two.data(), 2);
  EXPECT_EQ(rivez::Load32(two.data()), 0xFFFFFFFFu);
  EXPECT_EQ(rivez::Load32(two.data() + rivez::kRtPacketSize), 1u);
}

TEST(Packing, AReplayedStreamPacksAsRecorded) {
  TestMarket t(13, 20);
  FeedRecords records;
  t.RunTo(9 * 3600 + 31 * 60, &records);
  std::vector<uint8_t> original;
  PackRecords(records, nullptr, original);
  ASSERT_GT(original.size(), 100 * rivez::kRtPacketSize);
  FeedRecords unpacked;
  for (size_t i = 0; i < original.size(); i += rivez::kRtPacketSize) ASSERT_TRUE(UnpackPacket(original.data() + i, unpacked));
  std::vector<uint8_t> again;
  PackRecords(unpacked, nullptr, again);
  EXPECT_EQ(again, original);
  // Stock numbers survive, so a filtered feed can be cut from a replay.
  size_t withStock = 0;
  for (const auto& r : unpacked) withStock += r.stock != 0;
  EXPECT_GT(withStock, unpacked.size() / 2);

  uint8_t bad[rivez::kRtPacketSize] = {};
  bad[4] = 7;
  FeedRecords none;
  EXPECT_FALSE(UnpackPacket(bad, none));
  bad[4] = 0;
  bad[7] = 5;
  EXPECT_FALSE(UnpackPacket(bad, none));
  EXPECT_TRUE(none.empty());
}

TEST(Recording, WritesAndReplaysBySecond) {
  platform_testing::TempHome home;
  const std::string path = home / "stream.rvz";
  std::vector<uint8_t> packets(3 * rivez::kRtPacketSize, 0);
  for (int i = 0; i < 3; ++i) EncodeClock(packets.data() + rivez::kRtPacketSize * i + 8, 34200 + i), packets[rivez::kRtPacketSize * i + 7] = 1;
  Sequencer seq;
  seq.Stamp(packets.data(), 3);
  {
    Recorder rec;
    std::string error;
    ASSERT_TRUE(rec.Open(path, error)) << error;
    ASSERT_TRUE(rec.Write(34200, packets.data(), 2));
    ASSERT_TRUE(rec.Write(34205, packets.data() + 2 * rivez::kRtPacketSize, 1));
  }
  // A torn last entry (the recorder killed mid-write) is ignored.
  { std::ofstream(path, std::ios::app | std::ios::binary) << "torn"; }
  Replay replay;
  std::string error;
  ASSERT_TRUE(replay.Load(path, error)) << error;
  EXPECT_EQ(replay.firstSecond(), 34200);
  FeedRecords out;
  replay.Take(34204, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].flags & FeedRecord::kFlushAfter);
  replay.Take(34210, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(replay.done());

  { std::ofstream(home / "junk.rvz", std::ios::binary) << "not a recording at all"; }
  Replay junk;
  EXPECT_FALSE(junk.Load(home / "junk.rvz", error));
  EXPECT_FALSE(junk.Load(home / "missing.rvz", error));
}

TEST(Registry, ANewFeedKeepsTheStepsAfterItsQuotesUntilItIsAttached) {
  FeedRegistry feeds;
  Subscription only;
  only.all = false;
  only.stocks = {0, 0, 1};
  const uint32_t id = feeds.Create(only, 5);
  auto keep = [](const Subscription& s, std::vector<uint8_t>& out) { out.push_back(s.Passes(2) ? 2 : 1); };
  feeds.KeepForUnattached(5, keep);  // a step the reply's quotes already hold
  feeds.KeepForUnattached(6, keep);
  feeds.KeepForUnattached(7, keep);
  EXPECT_EQ(feeds.Attach(id), (std::vector<uint8_t>{2, 2}));
  feeds.KeepForUnattached(8, keep);  // attached: the server queues to the connection itself
  EXPECT_TRUE(feeds.Attach(id).empty());

  // A new list applies from the step after its quotes; the step before still follows the old one.
  ASSERT_TRUE(feeds.SetStocks(id, true, {}, 10));
  auto sub = feeds.Get(id);
  ASSERT_NE(sub->At(10), nullptr);
  EXPECT_FALSE(sub->At(10)->all);
  EXPECT_TRUE(sub->At(11)->all);
  EXPECT_EQ(feeds.Get(id)->At(5), nullptr);  // before the first quotes: nothing
  EXPECT_FALSE(feeds.SetStocks(999, true, {}, 10));
  feeds.Remove(id);
  EXPECT_FALSE(feeds.Exists(id));
}
