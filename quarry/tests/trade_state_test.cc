// Trade status, market states, trade date and time, server parameters and the announcement.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "quarry/quarry.h"
#include "wire.h"

namespace {
using quarry_test::PutBE32;
using quarry_test::PutText;

TEST(TradeState, StatusByteBits) {
  RdmSetTradeSts(0x93);  // trading day, clear flag 1, stage 3
  EXPECT_EQ(RdmGetTradeSts(), 0x93);
  EXPECT_EQ(RdmGetTradeStage(), 3);
  EXPECT_EQ(RdmIsClearTrade(), 1);
  EXPECT_EQ(RdmIsTradeDay(), 1);
  RdmSetIsClearTrade(0);
  EXPECT_EQ(RdmGetTradeSts(), 0x83);
  RdmSetIsClearTrade(5);
  EXPECT_EQ(RdmGetTradeSts(), 0x93);
  RdmSetTradeSts(0);
  EXPECT_EQ(RdmIsTradeDay(), 0);
  RdmSetTotTradeTick(240);
  EXPECT_EQ(RdmGetTotTradeTick(), 240);
}

TEST(TradeState, DateAndTimeStartFromTheLocalClock) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The store was made at load, moments ago, and no earlier test sets the date.
  EXPECT_EQ(RdmGetTradeYear(), tm.tm_year + 1900);
  EXPECT_EQ(RdmGetTradeMon(), tm.tm_mon + 1);
  RdmSetTradeYear(2024), RdmSetTradeMon(3), RdmSetTradeDay(15);
  RdmSetTradeHour(9), RdmSetTradeMin(31), RdmSetTradeSec(5);
  RdmSetLocalHour(10), RdmSetLocalMin(1), RdmSetLocalSec(2);
  EXPECT_EQ(RdmGetTradeYear(), 2024);
  EXPECT_EQ(RdmGetTradeMon(), 3);
  EXPECT_EQ(RdmGetTradeDay(), 15);
  EXPECT_EQ(RdmGetTradeHour() * 10000 + RdmGetTradeMin() * 100 + RdmGetTradeSec(), 93105);
  EXPECT_EQ(RdmGetLocalHour() * 10000 + RdmGetLocalMin() * 100 + RdmGetLocalSec(), 100102);
}

TEST(TradeState, MarketRecords) {
  EXPECT_EQ(RdmGetTradeStatus(700), 0);  // unknown market reads zeroed
  RdmSetTradeStatus(700, 3);
  RdmSetTradeDayOff(700, 1);
  EXPECT_EQ(RdmGetTradeStatus(700), 3);
  EXPECT_EQ(RdmIsTradeDayOff(700), 1);
  RdmSetTradeStatus(700, 1);
  EXPECT_EQ(RdmIsTradeDayOff(700), 1);  // the day-off bit survives a status change
  RdmSetTradeDayOff(700, 0);
  EXPECT_EQ(RdmGetTradeStatus(700), 1);
  RdmSetTradeOpenTime(700, 9, 30);
  RdmSetTradeCloseTime(700, 15, 0);
  EXPECT_EQ(RdmGetTradeOpenTime(700), 570);
  EXPECT_EQ(RdmGetTradeCloseTime(700), 900);
}

TEST(TradeState, SystemParameters) {
  std::vector<unsigned char> p(632, 0);
  PutBE32(&p[48], 200);  // self-stock limit
  PutBE32(&p[52], 3);    // three market entries
  p[56 + 0] = 11, p[56 + 17] = 1;
  p[78 + 0] = 12, p[78 + 17] = 2;
  p[100 + 0] = 13, p[100 + 17] = 9;
  PutText(&p[593], "\x7f\x00\x00\x01");
  p[594] = 0, p[595] = 0, p[596] = 1;
  PutText(&p[609], "20240315");
  PutText(&p[618], "20240314");
  const std::vector<unsigned char> sent = p;
  RdmSetTradeStatus(13, 2);
  RdmSetSysParam(p.data());
  EXPECT_EQ(p, sent);  // the caller's record is not changed
  EXPECT_EQ(RdmGetSelfStockLimitedCount(), 200u);
  EXPECT_EQ(RdmGetTradeStatus(11), 1);
  EXPECT_EQ(RdmGetTradeStatus(12), 3);
  EXPECT_EQ(RdmGetTradeStatus(13), 2);  // other kinds change nothing
  char host[8];
  std::memset(host, '#', sizeof host);
  EXPECT_EQ(RdmGetRTHostName(host, sizeof host), 4u);
  EXPECT_EQ(0, std::memcmp(host, "\x7f\x00\x00\x01", 4));
  EXPECT_EQ(host[4], '#');
  EXPECT_EQ(RdmGetRTHostName(host, 2), 2u);
  EXPECT_EQ(RdmGetLastStk000Date(), 20240315);
  EXPECT_EQ(RdmGetLastStk001Date(), 20240314);
  EXPECT_EQ(RdmGetLastStk002Date(), RdmGetLastStk001Date());

  // A count larger than the record holds reads only the entries that fit; texts without digits read 0.
  PutBE32(&p[52], 0xFFFFFFFFu);
  std::memcpy(&p[609], "2024X", 5);
  std::memset(&p[618], 'x', 14);
  RdmSetSysParam(p.data());
  EXPECT_EQ(RdmGetLastStk000Date(), 2024);
  EXPECT_EQ(RdmGetLastStk001Date(), 0);
}

TEST(TradeState, Announcement) {
  RdmSetAnnouncement("market opens late");
  char buf[8];
  EXPECT_EQ(RdmGetAnnouncement(buf, sizeof buf), 8u);
  EXPECT_STREQ(buf, "market ");
  char big[64];
  EXPECT_EQ(RdmGetAnnouncement(big, sizeof big), 18u);
  EXPECT_EQ(RdmGetAnnouncement(nullptr, 10), 0u);
  RdmSetAnnouncement(nullptr);
  EXPECT_EQ(RdmGetAnnouncement(big, sizeof big), 1u);
}
}  // namespace
