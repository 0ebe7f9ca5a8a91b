// The simulated market: one state per security (stocks and indices), advanced one simulated
// second at a time. Everything follows from the universe, the seed and the trade date: the state
// at a given second is the same in every run, whatever time the server started at (the server
// catches the model up from the start of the day to its start time without sending anything).
//
// Units: prices in 0.01 (indices in 0.01 points); volumes in lots of 100 shares; amounts in
// thousands of currency units (the amount of a trade in currency units is price x lots, since a
// lot is 100 shares and a price is in 0.01); share counts in lots.
//
// Stocks trade with a per-stock activity (the chance of a trade report in a second) by a random
// walk with a per-stock volatility, bounded by the day's limit prices; the order book follows
// the last trade. Indices are float-capitalisation weighted over their constituents:
// 000001K all Shanghai stocks, 399106J all Shenzhen stocks, 399001J the 500 largest Shenzhen
// stocks, 000300K the 300 largest stocks of both exchanges.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rivezd/calendar.h"
#include "rivezd/clock.h"
#include "rivezd/feed.h"
#include "rivezd/rng.h"
#include "rivezd/universe.h"

namespace rivezd {

// One trade report: one to three matches at one price in one second.
struct Tick {
  int32_t price = 0;
  uint32_t volume = 0;  // lots in this report
  uint16_t sec = 0;     // seconds after midnight
  uint8_t type = 0;     // 1 at the bid (inner volume), 2 at the ask (outer volume), 0 auction match
  uint8_t matches = 1;
};

struct BookLevels {
  int32_t bid[9] = {}, ask[9] = {};
  uint32_t bidVol[9] = {}, askVol[9] = {};
};
struct OrderTotals {
  uint32_t bidRecs = 0, bidVol = 0, askRecs = 0, askVol = 0;
};

// Market breadth over an index's constituents.
struct Breadth {
  uint16_t up = 0, unexec = 0, down = 0, upStop = 0, equ = 0, downStop = 0;
  uint16_t bid = 0, bidStop = 0, ask = 0, askStop = 0;
};

// An index at the end of one minute (for the per-minute replies).
struct MinuteSnapshot {
  bool valid = false;
  uint32_t vol = 0;        // cumulative lots
  uint32_t amount = 0;     // cumulative thousands
  uint32_t trades = 0;     // cumulative trade reports
  OrderTotals totals;
  Breadth breadth;
};

struct NewsItem {
  std::string key;
  int sec = 0;
  std::string code;
  std::string head;
  std::string content;
  std::string text;  // the text block as sent: header line, date line, headline, content
};

struct SecurityState {
  const Security* security = nullptr;
  uint16_t no = 0;
  int limitPct = 0;
  int32_t yst = 0, up = 0, dn = 0;
  uint32_t ystVol = 0, ma5Vol = 0;
  uint32_t shares = 0, floatShares = 0;  // lots
  double sigma = 0;       // per trade report
  double activity = 0;    // chance of a trade report per second
  double lotScale = 1;    // typical lots per report
  uint64_t seed = 0;      // stream seed of this security (books, queues, matches)
  Rng rng;

  int32_t open = 0, high = 0, low = 0, last = 0;
  uint32_t vol = 0;
  int64_t amountYuan = 0;
  uint32_t singleVol = 0, inVol = 0, outVol = 0;
  uint32_t buyTrades = 0, sellTrades = 0;
  uint32_t matchCount = 0;  // stocks: matches so far; indices: the constituents' trade reports
  int lastSec = 0;
  uint8_t lastType = 0;
  int32_t virtualPrice = 0;
  uint32_t virtualVol = 0, virtualBidVol = 0, virtualAskVol = 0;
  int virtualSec = 0;
  std::vector<Tick> ticks;
  std::vector<int64_t> tickAmounts;  // indices: amount (currency units) of each tick's volume

  // Indices.
  std::vector<uint32_t> constituents;  // security rows
  double capYst = 0, capNow = 0, capVirtual = 0;
  Breadth breadth;
  OrderTotals totals;  // stocks: Totals() after the last trade; indices: sum over the constituents
  std::vector<MinuteSnapshot> minutes;
  std::vector<uint32_t> memberOf;  // stocks: rows of the indices that contain it
  uint32_t tickedVol = 0;          // indices: volume and amount up to the last tick
  int64_t tickedAmount = 0;
  Breadth sentBreadth;

  // What the feed has carried (for sending changes only): the best bid/ask and first volumes that
  // go with each trade, and the nine-level arrays and totals of the periodic book records.
  int32_t sentBid = 0, sentAsk = 0;
  uint32_t sentBidVol1 = 0, sentAskVol1 = 0;
  BookLevels sentBook;
  OrderTotals sentTotals;
  int bookSentSec = -1000, queueSentSec = -1000;
  uint32_t bookSentTrades = ~0u;

  bool isIndex() const { return security->isIndex(); }
  uint32_t amountThousands() const;
  uint32_t trades() const { return static_cast<uint32_t>(ticks.size()); }
};

struct MarketOptions {
  uint64_t seed = 20240614;
  Date date;  // a zero date: today, or the last weekday
};

class Market {
 public:
  Market(const Universe& universe, const MarketOptions& options);
  Market(const Market&) = delete;  // the states point into the market's own universe
  Market& operator=(const Market&) = delete;

  // Brings the model to the moment just before `sec` without producing records (start-up).
  void CatchUp(int sec);
  // Simulates second `sec` (the next one); appends the records it produces when out is given.
  void Step(int sec, FeedRecords* out);
  // Records that tell a new feed the date, time and status.
  void HelloRecords(FeedRecords& out) const;

  int now() const { return now_; }          // the last simulated second
  const Date& date() const { return date_; }
  uint8_t statusCode() const { return StatusCodeAt(now_); }
  uint64_t seed() const { return options_.seed; }
  const std::vector<SecurityState>& securities() const { return states_; }
  const SecurityState* Find(std::string_view code) const;
  const SecurityState* ByNumber(uint16_t no) const;
  const Universe& universe() const { return universe_; }
  const std::vector<NewsItem>& news() const { return news_; }
  uint64_t generation() const { return generation_; }  // changes on every step

  // Derived state (pure functions of a security's state).
  BookLevels Book(const SecurityState& s) const;
  OrderTotals Totals(const SecurityState& s) const;
  // The order queue at the best bid or ask: up to 50 volumes that sum to the first level.
  std::vector<uint32_t> Queue(const SecurityState& s, bool ask) const;
  // The same, as they were right after `trades` trade reports with the given last trade.
  BookLevels BookAt(const SecurityState& s, int32_t last, uint8_t type, uint32_t trades) const;
  OrderTotals TotalsAt(const SecurityState& s, int32_t last, uint8_t type, uint32_t trades) const;
  // Volumes of the matches of tick i (they sum to the tick's volume).
  std::vector<uint32_t> MatchVolumes(const SecurityState& s, size_t tick) const;

  // --loop: after the close, the next trading day (yesterday's values from today's); the clock
  // then restarts before 09:15. Sends the clear record and the new date.
  void NextDay(FeedRecords* out);

  // Replay: applies a record of a recorded stream to the quote state (last, volume, amount,
  // time, open/high/low, bid/ask), so that replies match the replayed feed.
  void ApplyRecord(const FeedRecord& r, int sec);

 private:
  void InitSecurity(SecurityState& s, const Security& sec, uint16_t no);
  void InitIndices();
  void StartDay(FeedRecords* out, bool sendDay);
  void AuctionStep(SecurityState& s, int sec, FeedRecords* out);
  void Match(SecurityState& s, int sec, int32_t price, uint32_t volume, uint8_t type, FeedRecords* out);
  void TradeStep(SecurityState& s, int sec, FeedRecords* out);
  void PublishBook(SecurityState& s, int sec, FeedRecords* out, bool force);
  void PublishQueue(SecurityState& s, FeedRecords* out);
  void UpdateIndices(int sec, FeedRecords* out);
  void UpdateBreadthOf(SecurityState& s, bool remove);
  void Snapshot(int sec);
  void MarketRecords(int sec, FeedRecords* out);
  void MaybeNews(int sec, FeedRecords* out);
  // Every half hour of continuous trading (from 09:35) an expert notice: a titled news text of
  // type 'Z' whose member level ("1", "2" or "3" in turn) says which subscribers it is for.
  void MaybeExpertNotice(int sec, FeedRecords* out);

  Universe universe_;
  MarketOptions options_;
  Date date_;
  std::vector<SecurityState> states_;
  std::unordered_map<std::string, uint32_t> byCode_;
  std::vector<uint32_t> indexRows_;
  int now_ = 0;
  uint8_t lastStatus_ = 0;
  uint64_t generation_ = 0;
  std::vector<NewsItem> news_;
  Rng newsRng_;
  int dayIndex_ = 0;
};

// Amount in thousands (saturated to 32 bits).
uint32_t Thousands(int64_t yuan);

}  // namespace rivezd
