// The market model: determinism, the day's clock, price limits and the consistency of the
// derived values.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <map>
#include <set>

#include "rivez/coding.h"
#include "rivezd/clock.h"
#include "rivezd/market.h"
#include "test_market.h"

using namespace rivezd;
using rivezd_test::TestMarket;

namespace {

// The text joins code, last price, volume, amount and trade count for each security in order.
// Equal text therefore means equal state for these fields.
std::string Fingerprint(const Market& m) {
  std::string out;
  for (const auto& s : m.securities())
    out += s.security->code + ":" + std::to_string(s.last) + "/" + std::to_string(s.vol) + "/" +
           std::to_string(s.amountYuan) + "/" + std::to_string(s.trades()) + ";";
  return out;
}

std::string Bytes(const FeedRecords& records) {
  std::string out;
  // A frame record takes 36 bytes and any other record 9, so these bytes are what the feed would
  // carry.
  for (const auto& r : records) out.append(reinterpret_cast<const char*>(r.bytes), r.frame() ? 36 : 9);
  return out;
}

}  // namespace

TEST(Clock, PhasesAndStatusCodesOfTheDay) {
  struct Case {
    const char* time;
    Phase phase;
    uint8_t code;
    int stage, marketStatus;
  } cases[] = {
      {"09:14:59", Phase::kPreOpen, 0, 0, 0},
      {"09:15:00", Phase::kOpeningAuction, 0xBB, 2, 1},
      {"09:24:59", Phase::kOpeningAuction, 0xBB, 2, 1},
      {"09:25:00", Phase::kOpeningPause, 0xCC, 3, 2},
      {"09:30:00", Phase::kContinuous, 0xBB, 2, 1},
      {"11:29:59", Phase::kContinuous, 0xBB, 2, 1},
      {"11:30:00", Phase::kLunch, 0xCC, 3, 2},
      {"13:00:00", Phase::kContinuous, 0xBB, 2, 1},
      {"14:57:00", Phase::kClosingAuction, 0xDD, 4, 2},
      {"15:00:00", Phase::kClosed, 0xFF, 5, 3},
  };
  for (const auto& c : cases) {
    const int sec = *ParseClockTime(c.time);
    EXPECT_EQ(PhaseAt(sec), c.phase) << c.time;
    EXPECT_EQ(StatusCodeAt(sec), c.code) << c.time;
    EXPECT_EQ(StageOfStatus(c.code), c.stage) << c.time;
    EXPECT_EQ(MarketStatusOfStatus(c.code), c.marketStatus) << c.time;
  }
  // A time needs a two-digit hour and a minute below 60, with nothing after it. The seconds are
  // optional, so "09:25" is 33900.
  EXPECT_FALSE(ParseClockTime("9:25:00"));
  EXPECT_FALSE(ParseClockTime("09:60:00"));
  EXPECT_FALSE(ParseClockTime("09:25:00x"));
  EXPECT_EQ(ParseClockTime("09:25"), 9 * 3600 + 25 * 60);
}

TEST(Clock, SpeedScalesAndPauseFreezes) {
  const auto t0 = SimClock::WallClock::now();
  // At speed 10, three wall seconds advance the clock by 30 simulated seconds.
  SimClock c(kDefaultStart, 10, t0);
  EXPECT_DOUBLE_EQ(c.Now(t0 + std::chrono::seconds(3)), kDefaultStart + 30);
  c.SetPaused(true, t0 + std::chrono::seconds(3));
  // While paused the clock holds still. After resuming at 60 wall seconds, one more wall second
  // adds 10, giving kDefaultStart + 40.
  EXPECT_DOUBLE_EQ(c.Now(t0 + std::chrono::seconds(60)), kDefaultStart + 30);
  c.SetPaused(false, t0 + std::chrono::seconds(60));
  EXPECT_DOUBLE_EQ(c.Now(t0 + std::chrono::seconds(61)), kDefaultStart + 40);
}

TEST(Model, SameSeedSameMarketOtherSeedAnother) {
  TestMarket a(11), b(11), c(12);
  FeedRecords ra, rb;
  // Beyond the same end state, the same seed must produce the same feed bytes. Another seed must
  // produce a different market.
  a.RunTo(10 * 3600, &ra);
  b.RunTo(10 * 3600, &rb);
  c.RunTo(10 * 3600);
  EXPECT_EQ(Fingerprint(*a.market), Fingerprint(*b.market));
  EXPECT_EQ(Bytes(ra), Bytes(rb));
  EXPECT_NE(Fingerprint(*a.market), Fingerprint(*c.market));
}

TEST(Model, StateDoesNotDependOnTheStartTime) {
  // Caught up silently to 10:30 or stepped live from 09:25: the same market at 10:30.
  TestMarket live(5), caughtUp(5);
  FeedRecords ignored;
  live.market->CatchUp(kDefaultStart);
  live.RunTo(10 * 3600 + 1800, &ignored);
  // Catching up to 10:30:01 stops at 10:30:00, so the target second itself is not stepped.
  caughtUp.market->CatchUp(10 * 3600 + 1801);
  EXPECT_EQ(caughtUp.market->now(), 10 * 3600 + 1800);
  EXPECT_EQ(Fingerprint(*live.market), Fingerprint(*caughtUp.market));
}

TEST(Model, LimitPercentByBoardAndName) {
  struct Case {
    const char* code;
    const char* name;
    bool index;
    int pct;
  } cases[] = {
      {"600000K", "浦发银行", false, 10}, {"000001J", "平安银行", false, 10}, {"300750J", "宁德时代", false, 20},
      {"301236J", "软通动力", false, 20}, {"688981K", "中芯国际", false, 20}, {"600001K", "ST模拟", false, 5},
      {"000004J", "*ST模拟", false, 5},   {"300999J", "ST创业", false, 20},   {"000001K", "上证指数", true, 0},
  };
  for (const auto& c : cases) {
    Security s;
    s.code = c.code;
    s.name = c.name;
    s.board = c.index ? Board::kIndex : BoardOfCode(c.code);
    EXPECT_EQ(LimitPercent(s), c.pct) << c.code << " " << c.name;
  }
}

TEST(Model, PricesStayWithinTheDayLimitsAllDay) {
  TestMarket t(3, 60);
  t.RunTo(kClose + 5);
  for (const auto& s : t.market->securities()) {
    if (s.isIndex()) continue;
    // Limits are yesterday's close +/- the percentage, rounded to 0.01.
    EXPECT_EQ(s.up, (int64_t{s.yst} * (100 + s.limitPct) + 50) / 100) << s.security->code;
    EXPECT_EQ(s.dn, (int64_t{s.yst} * (100 - s.limitPct) + 50) / 100) << s.security->code;
    ASSERT_FALSE(s.ticks.empty()) << s.security->code;
    for (const Tick& tick : s.ticks) {
      ASSERT_GE(tick.price, s.dn) << s.security->code;
      ASSERT_LE(tick.price, s.up) << s.security->code;
    }
    EXPECT_LE(s.low, s.last);
    EXPECT_LE(s.last, s.high);
    EXPECT_GE(s.low, s.dn);
    EXPECT_LE(s.high, s.up);
  }
}

TEST(Model, TradesHappenOnlyInTradingTimeAndAddUp) {
  TestMarket t(9);
  t.RunTo(kClose + 60);
  for (const auto& s : t.market->securities()) {
    if (s.isIndex()) continue;
    uint64_t vol = 0;
    int64_t amount = 0;
    for (const Tick& tick : s.ticks) {
      const Phase p = PhaseAt(tick.sec);
      // Trades happen only in continuous trading and at the two match seconds. Tick type 0 marks
      // exactly the ticks at those match seconds.
      const bool matchSecond = tick.sec == kOpenMatch || tick.sec == kClose;
      ASSERT_TRUE(p == Phase::kContinuous || matchSecond) << s.security->code << " trades at " << tick.sec;
      EXPECT_EQ(tick.type == 0, matchSecond);
      vol += tick.volume;
      // The amount is price times volume summed over the ticks, in the same units as amountYuan.
      amount += int64_t{tick.price} * tick.volume;
    }
    EXPECT_EQ(s.ticks.front().sec, kOpenMatch);
    EXPECT_EQ(s.open, s.ticks.front().price);
    EXPECT_EQ(vol, s.vol) << s.security->code;
    EXPECT_EQ(amount, s.amountYuan) << s.security->code;
    // Inner and outer volume cover continuous trading only. The opening match and any closing
    // match make up the rest of the day's volume.
    EXPECT_EQ(s.inVol + s.outVol + s.ticks.front().volume + (s.ticks.back().sec == kClose ? s.ticks.back().volume : 0),
              s.vol);
  }
}

TEST(Model, StatusRecordsAtTheirMoments) {
  TestMarket t(4, 10);
  // Stepping second by second from 30 seconds before the auction to 10 seconds after the close,
  // the status byte of 'T' records is kept for each second that sends one.
  t.market->CatchUp(kAuctionStart - 30);
  FeedRecords records;
  std::map<int, uint8_t> sessions;
  for (int sec = kAuctionStart - 30; sec <= kClose + 10; ++sec) {
    records.clear();
    t.market->Step(sec, &records);
    for (const auto& r : records)
      if (!r.frame() && r.bytes[1] == 'T') sessions[sec] = r.bytes[7];
  }
  const std::map<int, uint8_t> expected = {{kAuctionStart, 0xBB}, {kOpenMatch, 0xCC},      {kMorningOpen, 0xBB},
                                           {kMorningClose, 0xCC}, {kAfternoonOpen, 0xBB}, {kClosingAuction, 0xDD},
                                           {kClose, 0xFF}};
  // Exactly these seven seconds may send a status record, so status goes out only when the phase
  // changes.
  EXPECT_EQ(sessions, expected);
}

TEST(Model, AuctionSendsVirtualQuotesThenTheOpenMatchSetsOpen) {
  TestMarket t(8, 10);
  t.market->CatchUp(kAuctionStart);
  FeedRecords auction, match;
  t.RunTo(kOpenMatch - 1, &auction);
  size_t virtualRecords = 0;
  // During the auction only virtual quotes ('Z' records) go out, and no security has a last price
  // yet.
  for (const auto& r : auction) virtualRecords += !r.frame() && r.bytes[1] == 'Z';
  EXPECT_GT(virtualRecords, 0u);
  for (const auto& s : t.market->securities()) EXPECT_EQ(s.last, 0);
  t.RunTo(kOpenMatch, &match);
  for (const auto& s : t.market->securities()) {
    EXPECT_GT(s.open, 0) << s.security->code;
    EXPECT_EQ(s.open, s.last);
  }
  // The open goes out as kind 3 ('s' record: open, high, low and last at once).
  size_t opens = 0;
  // The high nibble of byte 7 carries the price kind. One open record must go out per security,
  // indices included.
  for (const auto& r : match) opens += !r.frame() && r.bytes[1] == 's' && (r.bytes[7] >> 4) == kPriceOpen;
  EXPECT_EQ(opens, t.market->securities().size());
}

TEST(Model, IndicesFollowTheirConstituents) {
  TestMarket t(6, 50);
  t.RunTo(10 * 3600);
  const Market& m = *t.market;
  for (const char* code : {"000001K", "399106J", "399001J", "000300K"}) {
    const SecurityState* x = m.Find(code);
    ASSERT_NE(x, nullptr);
    ASSERT_FALSE(x->constituents.empty()) << code;
    uint64_t vol = 0;
    double capNow = 0, capYst = 0;
    Breadth b;
    // A constituent with no trade counts at yesterday's price for the capital sum and as
    // unexecuted for breadth. Only a traded stock is compared with yesterday's close.
    for (uint32_t row : x->constituents) {
      const auto& s = m.securities()[row];
      vol += s.vol;
      capNow += double(s.floatShares) * (s.last ? s.last : s.yst);
      capYst += double(s.floatShares) * s.yst;
      if (s.vol == 0) ++b.unexec;
      else if (s.last > s.yst) ++b.up;
      else if (s.last < s.yst) ++b.down;
      else ++b.equ;
    }
    EXPECT_EQ(x->vol, vol) << code;
    // The index level is yesterday's level scaled by the float capital ratio, within one price
    // unit.
    EXPECT_NEAR(x->last, x->yst * capNow / capYst, 1.0) << code;
    EXPECT_EQ(x->breadth.up, b.up) << code;
    EXPECT_EQ(x->breadth.down, b.down) << code;
    EXPECT_EQ(x->breadth.equ, b.equ) << code;
    EXPECT_EQ(x->breadth.unexec, b.unexec) << code;
  }
  // Shanghai's composite holds every Shanghai stock, Shenzhen's every Shenzhen stock.
  size_t sh = 0, sz = 0;
  for (const auto& s : m.securities())
    if (!s.isIndex()) (s.security->exchange == Exchange::kShanghai ? sh : sz)++;
  EXPECT_EQ(m.Find("000001K")->constituents.size(), sh);
  EXPECT_EQ(m.Find("399106J")->constituents.size(), sz);
}

TEST(Model, BookQueueAndMatchesAgreeWithTheTrades) {
  TestMarket t(2, 30);
  t.RunTo(11 * 3600);
  const Market& m = *t.market;
  for (const auto& s : m.securities()) {
    if (s.isIndex()) continue;
    const BookLevels b = m.Book(s);
    // The best bid must lie below the best ask when both exist. Deeper levels must fall on the bid
    // side and rise on the ask side wherever a level is filled.
    if (b.bid[0] && b.ask[0]) {
      EXPECT_LT(b.bid[0], b.ask[0]) << s.security->code;
    }
    for (int i = 1; i < 9; ++i) {
      if (b.bid[i]) {
        EXPECT_LT(b.bid[i], b.bid[i - 1]);
      }
      if (b.ask[i]) {
        EXPECT_GT(b.ask[i], b.ask[i - 1]);
      }
    }
    for (bool ask : {false, true}) {
      const auto q = m.Queue(s, ask);
      uint64_t sum = 0;
      for (uint32_t v : q) {
        sum += v;
        EXPECT_GT(v, 0u);
      }
      EXPECT_LE(q.size(), 50u);
      // The order queue at the best price holds at most 50 positive entries, and they add up to
      // that level's volume.
      EXPECT_EQ(sum, ask ? b.askVol[0] : b.bidVol[0]) << s.security->code;
    }
    uint32_t matches = 0;
    for (size_t i = 0; i < s.ticks.size(); ++i) {
      // Each tick splits into its recorded number of matches, and those parts add up to its
      // volume.
      const auto parts = m.MatchVolumes(s, i);
      uint64_t sum = 0;
      for (uint32_t v : parts) sum += v;
      EXPECT_EQ(sum, s.ticks[i].volume);
      EXPECT_EQ(parts.size(), s.ticks[i].matches);
      matches += s.ticks[i].matches;
    }
    EXPECT_EQ(matches, s.matchCount);
  }
}

TEST(Model, NextDayCarriesTheCloseForward) {
  TestMarket t(1, 12);
  t.RunTo(kClose + 10);
  std::map<std::string, int32_t> closes;
  for (const auto& s : t.market->securities()) closes[s.security->code] = s.last;
  FeedRecords records;
  // NextDay turns each close into yesterday's price, clears volume and ticks, and emits records
  // whose first byte 1 is '*'.
  t.market->NextDay(&records);
  EXPECT_EQ(t.market->date(), (Date{2024, 6, 17}));  // Friday to Monday
  for (const auto& s : t.market->securities()) {
    EXPECT_EQ(s.yst, closes[s.security->code]) << s.security->code;
    EXPECT_EQ(s.vol, 0u);
    EXPECT_TRUE(s.ticks.empty());
  }
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().bytes[1], '*');
  t.RunTo(kOpenMatch);
  for (const auto& s : t.market->securities()) EXPECT_GT(s.last, 0);
}

TEST(Universe, ShippedListParsesAndRejectsBadEntries) {
  Universe u;
  std::string error;
  ASSERT_TRUE(ParseUniverse(ShippedUniverse(), u, error)) << error;
  EXPECT_GE(u.StockCount(), 300u);
  for (const char* index : {"000001K", "399001J", "399106J", "000300K"}) {
    auto it = std::find_if(u.securities.begin(), u.securities.end(), [&](const Security& s) { return s.code == index; });
    ASSERT_NE(it, u.securities.end()) << index;
    EXPECT_TRUE(it->isIndex());
  }
  struct Bad {
    const char* text;
    const char* why;
  } bad[] = {
      {"600000K 浦发银行\n", "entry before"},
      {"[stocks]\n60000K 短码\n", "bad code"},
      {"[stocks]\n600000X 坏后缀\n", "bad code"},
      {"[stocks]\n600000K 一二三四五六\n", "longer than 15"},
      {"[stocks]\n600000K 浦发银行 8.555\n", "bad price"},
      {"[stocks]\n600000K 浦发银行\n600000K 又一个\n", "duplicate"},
  };
  for (const auto& b : bad) {
    Universe v;
    EXPECT_FALSE(ParseUniverse(b.text, v, error)) << b.text;
    EXPECT_NE(error.find(b.why), std::string::npos) << error;
  }
}

TEST(Universe, GeneratedStocksFillUpToTheCountDeterministically) {
  Universe a = rivezd_test::SmallUniverse(6), b = rivezd_test::SmallUniverse(6);
  // The same seed and count must yield the same codes in the same order. All codes must be valid
  // and unique, names must fit kMaxNameBytes and some names must be ST.
  AddGeneratedStocks(a, 5000, 42);
  AddGeneratedStocks(b, 5000, 42);
  EXPECT_EQ(a.StockCount(), 5000u);
  ASSERT_EQ(a.securities.size(), b.securities.size());
  std::set<std::string> codes;
  size_t st = 0;
  for (size_t i = 0; i < a.securities.size(); ++i) {
    EXPECT_EQ(a.securities[i].code, b.securities[i].code);
    EXPECT_TRUE(IsValidCode(a.securities[i].code));
    EXPECT_LE(a.securities[i].name.size(), kMaxNameBytes);
    EXPECT_TRUE(codes.insert(a.securities[i].code).second);
    st += IsSpecialTreatment(a.securities[i].name);
  }
  EXPECT_GT(st, 0u);
  // A count above the maximum is capped at kMaxStocks.
  AddGeneratedStocks(a, 9000, 42);
  EXPECT_EQ(a.StockCount(), kMaxStocks);
}
