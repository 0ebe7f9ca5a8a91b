// The market model: initial state of each security, the trading day's steps and the records
// they produce. Derived book/queue/match values are in market_book.cc, index upkeep in
// market_index.cc, news in market_news.cc.
#include "rivezd/market.h"

#include <algorithm>
#include <cmath>

namespace rivezd {
namespace {

// Match emits an alert frame for any single trade of at least this many lots.
constexpr uint32_t kAlertMinimum = 500;  // lots: trades this large become alert records
// PublishBook skips a stock unless at least this many seconds have passed since its last book,
// unless forced.
constexpr int kBookInterval = 3;         // seconds between book publications of a stock
// Checked inside PublishBook, so queues only go out along with a book publication.
constexpr int kQueueInterval = 30;       // seconds between order-queue publications

// Clamps in 64 bits before narrowing, so a rounded price beyond int32 range cannot wrap before it
// meets the limits.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi)); }

}  // namespace

// Truncates to whole thousands: 1,234,567 yuan gives 1234. Zero or negative amounts give 0, and
// the result saturates at 0xFFFFFFFF.
uint32_t Thousands(int64_t yuan) {
  if (yuan <= 0) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(yuan / 1000, 0xFFFFFFFFll));
}

uint32_t SecurityState::amountThousands() const { return Thousands(amountYuan); }

// States keep universe order; each stock's number is its index plus one, while records added with
// number 0 carry market-wide data. byCode_.emplace keeps the first index on a duplicate code.
// Indices are set up only after every state exists, and the first day starts silently. The clock
// then sits an hour before the auction, with lastStatus_ matched to it so no session change is
// reported for the start.
Market::Market(const Universe& universe, const MarketOptions& options)
    : universe_(universe), options_(options), date_(options.date) {
  if (date_.year == 0) date_ = DefaultTradeDate();
  states_.resize(universe_.securities.size());
  for (size_t i = 0; i < states_.size(); ++i) {
    InitSecurity(states_[i], universe_.securities[i], static_cast<uint16_t>(i + 1));
    byCode_.emplace(universe_.securities[i].code, static_cast<uint32_t>(i));
  }
  InitIndices();
  StartDay(nullptr, false);
  now_ = kAuctionStart - 3600;
  lastStatus_ = StatusCodeAt(now_);
}

// The seed comes from the global seed and the code's hash, so a stock's character is independent
// of its position and repeats each day. A missing reference price becomes 100000 for an index, or
// for a stock a log-normal draw around 1500 clamped to 200..30000. Indices stop after setting yst.
// sigma spreads the daily volatility over the day's expected trade count. TradeStep trades with
// probability activity each second, so activity × kTradingMinutes × 60 seconds of steps build up
// about `daily`.
void Market::InitSecurity(SecurityState& s, const Security& sec, uint16_t no) {
  s.security = &sec;
  s.no = no;
  s.limitPct = LimitPercent(sec);
  s.seed = Mix(options_.seed, HashText(sec.code));
  // The security's character does not change from day to day.
  Rng p(Mix(s.seed, 0x6368617261637465ull));  // "characte"
  const double u1 = p.Uniform(), u2 = p.Uniform(), u3 = p.Uniform(), u4 = p.Uniform(), u5 = p.Uniform();
  const double n1 = p.Normal();
  int32_t ref = sec.refPrice;
  if (ref <= 0) ref = sec.isIndex() ? 100000 : static_cast<int32_t>(std::clamp(std::exp(std::log(1500.0) + 0.8 * n1), 200.0, 30000.0));
  s.yst = ref;
  if (sec.isIndex()) return;
  s.activity = sec.generated ? 0.02 + 0.10 * u1 : 0.08 + 0.27 * u1;
  // Boards with a 20% limit get daily volatility 2%..4.5% instead of 1.2%..3%.
  const bool wide = s.limitPct == 20;
  const double daily = wide ? 0.02 + 0.025 * u2 : 0.012 + 0.018 * u2;
  s.sigma = daily / std::sqrt(s.activity * kTradingMinutes * 60);
  double capYuan = std::exp(std::log(3e10) + 1.1 * p.Normal());
  if (ref >= 10000) capYuan *= 3;
  capYuan = std::clamp(capYuan, 1.5e9, 2.5e12);
  s.shares = static_cast<uint32_t>(std::min(capYuan / ref, 4.0e9));  // lots: a lot costs `ref` currency units
  s.floatShares = static_cast<uint32_t>(s.shares * (0.45 + 0.55 * u3));
  // Daily volume is 0.4%..3% of float, at least 200 lots. lotScale divides it by 1.2 × the
  // expected trade count, at least 1; trade and auction volumes are multiples of it.
  const double dayVol = std::max(200.0, s.floatShares * (0.004 + 0.026 * u4));
  s.ystVol = static_cast<uint32_t>(dayVol * (0.7 + 0.6 * u5));
  s.ma5Vol = static_cast<uint32_t>(dayVol * (0.85 + 0.3 * p.Uniform()));
  s.lotScale = std::max(1.0, dayVol / (s.activity * kTradingMinutes * 60 * 1.2));
}

// The day's generator is seeded from the stock's seed and the date, so a given date always replays
// the same day. The random swing of yst is applied on the first day only. Limits round half up, at
// least 1 for the floor: with yst 1234 and 10%, up = (135740 + 50) / 100 = 1357 and dn = (111060 +
// 50) / 100 = 1111. bookSentSec of -1000 and bookSentTrades of ~0u let the first PublishBook of
// the day through.
void Market::StartDay(FeedRecords* out, bool sendDay) {
  ++dayIndex_;
  for (auto& s : states_) {
    // Yesterday's close varies from day to day around the stock's level.
    Rng day(Mix(s.seed, Yyyymmdd(date_)));
    if (dayIndex_ == 1) {
      const double swing = s.isIndex() ? 0.04 : 0.15;
      s.yst = std::max<int32_t>(1, static_cast<int32_t>(std::llround(s.yst * std::exp(swing * day.Normal()))));
    }
    s.rng.Seed(Mix(day.Next(), 0x7472616465ull));  // "trade"
    if (!s.isIndex()) {
      s.up = static_cast<int32_t>((int64_t{s.yst} * (100 + s.limitPct) + 50) / 100);
      s.dn = std::max<int32_t>(1, static_cast<int32_t>((int64_t{s.yst} * (100 - s.limitPct) + 50) / 100));
    } else {
      s.up = s.dn = 0;
    }
    s.open = s.high = s.low = s.last = 0;
    s.vol = 0;
    s.amountYuan = 0;
    s.singleVol = s.inVol = s.outVol = 0;
    s.buyTrades = s.sellTrades = s.matchCount = 0;
    s.lastSec = 0;
    s.lastType = 0;
    s.virtualPrice = 0;
    s.virtualVol = s.virtualBidVol = s.virtualAskVol = 0;
    s.virtualSec = 0;
    s.ticks.clear();
    s.tickAmounts.clear();
    s.totals = OrderTotals{};
    s.sentBook = BookLevels{};
    s.sentBid = s.sentAsk = 0;
    s.sentBidVol1 = s.sentAskVol1 = 0;
    s.sentTotals = OrderTotals{};
    s.bookSentSec = s.queueSentSec = -1000;
    s.bookSentTrades = ~0u;
  }
  // Index base capitalisation is summed after the stock loop, so it uses each constituent's float
  // and the yst just set for this day.
  for (uint32_t row : indexRows_) {
    auto& x = states_[row];
    x.capYst = 0;
    for (uint32_t c : x.constituents) x.capYst += double(states_[c].floatShares) * states_[c].yst;
    x.capNow = x.capVirtual = x.capYst;
    x.breadth = Breadth{};
    x.breadth.unexec = x.breadth.equ = 0;
    x.minutes.assign(kMinuteSlots, MinuteSnapshot{});
  }
  // Runs after every index's breadth has been zeroed, so each stock is counted into the fresh
  // breadth once.
  for (auto& s : states_)
    if (!s.isIndex()) UpdateBreadthOf(s, false);
  news_.clear();
  newsRng_.Seed(Mix(options_.seed, Mix(Yyyymmdd(date_), 0x6E657773ull)));  // "news"
  if (sendDay && out) {
    EncodeTradeDate(AddRecord(*out, 0), date_.year, date_.month, date_.day);
  }
}

// A clock still before the auction jumps straight to one second before it, or to sec - 1 if that
// is earlier, skipping pre-market seconds. Every second after that up to sec - 1 is stepped
// without output, leaving now_ at sec - 1 when any step ran. lastStatus_ is reset first so the
// jump itself reports no session change.
void Market::CatchUp(int sec) {
  if (now_ < kAuctionStart - 1) now_ = std::min(sec - 1, kAuctionStart - 1);
  lastStatus_ = StatusCodeAt(now_);
  for (int t = now_ + 1; t < sec; ++t) Step(t, nullptr);
}

// Gives a client the current date, clock and session. It is const and leaves lastStatus_ alone, so
// the shared feed's session tracking is not disturbed.
void Market::HelloRecords(FeedRecords& out) const {
  EncodeTradeDate(AddRecord(out, 0), date_.year, date_.month, date_.day);
  EncodeClock(AddRecord(out, 0), now_);
  EncodeSession(AddRecord(out, 0), StatusCodeAt(now_));
}

// A clock record goes out every second, a session record only when the status changes. The change
// is tracked even with no output, so silent catch-up does not cause a late session record. At
// kAuctionStart the date and market states are resent, followed by every security's yesterday
// close; stocks also get limits and reference volumes.
void Market::MarketRecords(int sec, FeedRecords* out) {
  const uint8_t status = StatusCodeAt(sec);
  if (out) EncodeClock(AddRecord(*out, 0), sec);
  if (status != lastStatus_) {
    lastStatus_ = status;
    if (out) EncodeSession(AddRecord(*out, 0), status);
    if (out && sec == kClose) EncodeMarketState(AddRecord(*out, 0), 4, static_cast<uint8_t>(Exchange::kShenzhen));
  }
  if (sec == kAuctionStart && out) {
    // A new trading day: both markets open (the client clears the day's quotes), then every
    // stock's reference values follow.
    EncodeTradeDate(AddRecord(*out, 0), date_.year, date_.month, date_.day);
    EncodeMarketState(AddRecord(*out, 0), 3, static_cast<uint8_t>(Exchange::kShanghai));
    EncodeMarketState(AddRecord(*out, 0), 3, static_cast<uint8_t>(Exchange::kShenzhen));
    for (const auto& s : states_) {
      EncodePrice(AddRecord(*out, s.no), s.no, kPriceYst, static_cast<uint32_t>(s.yst));
      if (s.isIndex()) continue;
      EncodeLimitUp(AddRecord(*out, s.no), s.no, static_cast<uint32_t>(s.up));
      EncodeLimitDown(AddRecord(*out, s.no), s.no, static_cast<uint32_t>(s.dn));
      EncodeVolume(AddRecord(*out, s.no), s.no, kVolYst, s.ystVol);
      EncodeVolume(AddRecord(*out, s.no), s.no, kVol5Ma, s.ma5Vol);
    }
  }
}

// Seconds at or before now_ are ignored, so repeated or backward calls do nothing. Clearing the
// virtual values at kClosingAuction makes the closing auction quote from the last trade, not the
// opening quote. Indices are skipped in the loop, and UpdateIndices runs after all stocks so it
// sees every match of the second.
void Market::Step(int sec, FeedRecords* out) {
  if (sec <= now_) return;
  now_ = sec;
  ++generation_;
  MarketRecords(sec, out);
  const Phase phase = PhaseAt(sec);
  if (sec == kClosingAuction)
    for (auto& s : states_) s.virtualPrice = 0, s.virtualVol = s.virtualBidVol = s.virtualAskVol = 0;
  for (auto& s : states_) {
    if (s.isIndex()) continue;
    switch (phase) {
      case Phase::kOpeningAuction:
      case Phase::kClosingAuction:
        AuctionStep(s, sec, out);
        break;
      case Phase::kOpeningPause:
        if (sec == kOpenMatch) {
          const int32_t price = s.virtualPrice > 0 ? s.virtualPrice : s.yst;
          // The opening match uses the auction's quote; without one it trades lotScale × 5 + 1
          // lots at yesterday's close.
          const uint32_t volume = s.virtualVol > 0 ? s.virtualVol : static_cast<uint32_t>(s.lotScale * 5 + 1);
          Match(s, sec, price, volume, 0, out);
        }
        break;
      case Phase::kContinuous:
        TradeStep(s, sec, out);
        PublishBook(s, sec, out, false);
        break;
      case Phase::kClosed:
        if (sec == kClose && s.virtualPrice > 0 && s.virtualVol > 0) Match(s, sec, s.virtualPrice, s.virtualVol, 0, out);
        break;
      default:
        break;
    }
  }
  UpdateIndices(sec, out);
  Snapshot(sec);
  MaybeNews(sec, out);
  MaybeExpertNotice(sec, out);
}

void Market::AuctionStep(SecurityState& s, int sec, FeedRecords* out) {
  // A stock updates its auction quote in about 40% of seconds.
  if (s.rng.Uniform() >= 0.4) return;
  const bool opening = sec < kOpenMatch;
  // Rebuilds the daily volatility from sigma, reversing the division in InitSecurity.
  const double daily = s.sigma * std::sqrt(s.activity * kTradingMinutes * 60);
  const int32_t base = opening ? s.yst : (s.last > 0 ? s.last : s.yst);
  int32_t old = s.virtualPrice;
  int32_t price;
  // The first quote of an auction moves from its base by 0.4 × daily (opening) or 0.05 × daily
  // (closing) standard deviations; later quotes drift by 0.03 × daily. All quotes are held within
  // the limits.
  if (old == 0)
    price = static_cast<int32_t>(std::llround(base * std::exp((opening ? 0.4 : 0.05) * daily * s.rng.Normal())));
  else
    price = static_cast<int32_t>(std::llround(old * std::exp(0.03 * daily * s.rng.Normal())));
  price = Clamp(price, s.dn, s.up);
  s.virtualPrice = price;
  // Matched volume accumulates over the auction, while the unmatched bid and ask volumes are
  // replaced each time.
  s.virtualVol += static_cast<uint32_t>(std::llround(s.lotScale * 3 * std::exp(0.8 * s.rng.Normal() - 0.3))) + 1;
  s.virtualBidVol = static_cast<uint32_t>(std::llround(s.lotScale * (1 + 4 * s.rng.Uniform())));
  s.virtualAskVol = static_cast<uint32_t>(std::llround(s.lotScale * (1 + 4 * s.rng.Uniform())));
  s.virtualSec = sec;
  // Only the opening auction moves each index's virtual capitalisation, by float × the change from
  // the previous quote, or from yst for the first quote.
  if (opening) {
    const int32_t before = old > 0 ? old : s.yst;
    for (uint32_t x : s.memberOf) states_[x].capVirtual += double(s.floatShares) * (price - before);
  }
  // State is updated before this return, so catching up without output reaches the same state as a
  // live run.
  if (!out) return;
  EncodeVirtual(AddRecord(*out, s.no), s.no, kVirtualPrice, static_cast<uint32_t>(price));
  EncodeVirtual(AddRecord(*out, s.no), s.no, kVirtualVol, s.virtualVol);
  EncodeVirtual(AddRecord(*out, s.no), s.no, kVirtualBidVol, s.virtualBidVol);
  EncodeVirtual(AddRecord(*out, s.no), s.no, kVirtualAskVol, s.virtualAskVol);
  EncodeVirtual(AddRecord(*out, s.no), s.no, kVirtualTime, Hhmmss(sec));
}

void Market::TradeStep(SecurityState& s, int sec, FeedRecords* out) {
  // In continuous trading a stock trades in about `activity` of its seconds.
  if (s.rng.Uniform() >= s.activity) return;
  const double z = s.rng.Normal();
  // The drift is -0.002 × log(last / yst): a last 10% above yst gives about -0.00019 per trade.
  const double pull = -0.002 * std::log(double(s.last) / s.yst);  // a faint pull back to the day's level
  int32_t price = static_cast<int32_t>(std::llround(s.last * std::exp(s.sigma * z + pull)));
  price = Clamp(price, s.dn, s.up);
  // An uptick is type 2 (a buy, counted in outVol), a downtick type 1 (a sell, counted in inVol),
  // and an unchanged price is a coin flip. A trade at the upper limit is always a buy, one at the
  // lower limit always a sell.
  uint8_t type = price > s.last ? 2 : price < s.last ? 1 : static_cast<uint8_t>(1 + s.rng.Below(2));
  if (price == s.up) type = 2;
  if (price == s.dn) type = 1;
  const uint32_t volume = static_cast<uint32_t>(std::max<long long>(1, std::llround(s.lotScale * std::exp(0.9 * s.rng.Normal() - 0.4))));
  Match(s, sec, price, volume, type, out);
}

// The update is bracketed by UpdateBreadthOf(s, true) before and UpdateBreadthOf(s, false) after.
// Before the first trade, index capitalisation moves from yst. The tick's match count is 1..3,
// fixed by seed and tick index and no more than the volume. Order-total changes are passed to each
// index as differences.
void Market::Match(SecurityState& s, int sec, int32_t price, uint32_t volume, uint8_t type, FeedRecords* out) {
  UpdateBreadthOf(s, true);
  const int32_t oldLast = s.last;
  const int32_t oldEffective = oldLast > 0 ? oldLast : s.yst;
  const int32_t oldHigh = s.high, oldLow = s.low;
  Tick t;
  t.price = price;
  t.volume = volume;
  t.sec = static_cast<uint16_t>(sec);
  t.type = type;
  t.matches = static_cast<uint8_t>(std::min<uint64_t>(volume, 1 + Mix(s.seed ^ 0x6D61746368ull, s.ticks.size()) % 3));
  s.ticks.push_back(t);
  if (s.open == 0) s.open = s.high = s.low = price;
  s.high = std::max(s.high, price);
  s.low = std::min(s.low, price);
  s.last = price;
  s.vol += volume;
  s.amountYuan += int64_t{price} * volume;
  s.singleVol = volume;
  if (type == 1) s.inVol += volume, ++s.sellTrades;
  if (type == 2) s.outVol += volume, ++s.buyTrades;
  s.matchCount += t.matches;
  s.lastSec = sec;
  s.lastType = type;
  const OrderTotals before = s.totals;
  s.totals = Totals(s);
  for (uint32_t x : s.memberOf) {
    auto& idx = states_[x];
    idx.capNow += double(s.floatShares) * (price - oldEffective);
    idx.vol += volume;  // index volume and amount accumulate here; ticks are cut in UpdateIndices
    idx.amountYuan += int64_t{price} * volume;
    idx.matchCount += 1;
    idx.totals.bidRecs += s.totals.bidRecs - before.bidRecs;
    idx.totals.bidVol += s.totals.bidVol - before.bidVol;
    idx.totals.askRecs += s.totals.askRecs - before.askRecs;
    idx.totals.askVol += s.totals.askVol - before.askVol;
  }
  UpdateBreadthOf(s, false);
  if (!out) return;

  const uint16_t no = s.no;
  // Exactly one price record per trade: open on the first trade, else high, low or last. A new
  // high or low is sent instead of a last price.
  if (oldLast == 0)
    EncodePrice(AddRecord(*out, no), no, kPriceOpen, static_cast<uint32_t>(price));
  else if (price > oldHigh)
    EncodePrice(AddRecord(*out, no), no, kPriceHigh, static_cast<uint32_t>(price));
  else if (price < oldLow)
    EncodePrice(AddRecord(*out, no), no, kPriceLow, static_cast<uint32_t>(price));
  else if (price != oldLast)
    EncodePrice(AddRecord(*out, no), no, kPriceLast, static_cast<uint32_t>(price));
  EncodeVolume(AddRecord(*out, no), no, kVolTotal, s.vol);
  EncodeVolume(AddRecord(*out, no), no, kVolAmount, s.amountThousands());
  EncodeTradeTime(AddRecord(*out, no), no, sec);
  if (type == 1) EncodeVolume(AddRecord(*out, no), no, kVolSellRecs, s.sellTrades);
  if (type == 2) EncodeVolume(AddRecord(*out, no), no, kVolBuyRecs, s.buyTrades);
  // The best bid and ask follow every trade; the deeper book goes out every few seconds.
  const BookLevels b = Book(s);
  if (b.bid[0] != s.sentBid) EncodePrice(AddRecord(*out, no), no, kPriceBid, static_cast<uint32_t>(b.bid[0]));
  if (b.ask[0] != s.sentAsk) EncodePrice(AddRecord(*out, no), no, kPriceAsk, static_cast<uint32_t>(b.ask[0]));
  if (b.bidVol[0] != s.sentBidVol1) EncodeFirstVolume(AddRecord(*out, no), no, false, b.bidVol[0]);
  if (b.askVol[0] != s.sentAskVol1) EncodeFirstVolume(AddRecord(*out, no), no, true, b.askVol[0]);
  s.sentBid = b.bid[0];
  s.sentAsk = b.ask[0];
  s.sentBidVol1 = b.bidVol[0];
  s.sentAskVol1 = b.askVol[0];
  // Match numbers continue from the running count: with matchCount 10 and three parts, the frames
  // are numbered 8, 9 and 10.
  const std::vector<uint32_t> parts = MatchVolumes(s, s.ticks.size() - 1);
  uint32_t matchNo = s.matchCount - static_cast<uint32_t>(parts.size());
  for (uint32_t part : parts) EncodeMatchFrame(AddFrame(*out, no), no, sec, static_cast<uint32_t>(price), part, ++matchNo);
  if (volume >= kAlertMinimum) {
    uint8_t* f = AddFrame(*out, no, FeedRecord::kAlert);
    // The volume is also stored on the alert record itself, apart from the encoded frame.
    out->back().alertVolume = volume;
    EncodeAlertFrame(f, no, sec, static_cast<uint32_t>(price), type, volume, static_cast<uint32_t>(b.bid[0]),
                     static_cast<uint32_t>(b.ask[0]), s.security->code);
  }
}

// Nothing is sent without output or before the stock's first trade. Without force, a book goes out
// only if there has been a trade since the last one and kBookInterval seconds have passed. Each of
// the nine levels and the four totals is sent only where it differs from the copy last sent.
void Market::PublishBook(SecurityState& s, int sec, FeedRecords* out, bool force) {
  if (!out || s.last == 0) return;
  if (!force && (s.bookSentTrades == s.trades() || sec - s.bookSentSec < kBookInterval)) return;
  s.bookSentSec = sec;
  s.bookSentTrades = s.trades();
  const uint16_t no = s.no;
  const BookLevels b = Book(s);
  for (int i = 0; i < 9; ++i) {
    if (b.bid[i] != s.sentBook.bid[i]) EncodeBestPrice(AddRecord(*out, no), no, false, i, static_cast<uint32_t>(b.bid[i]));
    if (b.bidVol[i] != s.sentBook.bidVol[i]) EncodeBestVolume(AddRecord(*out, no), no, false, i, b.bidVol[i]);
    if (b.ask[i] != s.sentBook.ask[i]) EncodeBestPrice(AddRecord(*out, no), no, true, i, static_cast<uint32_t>(b.ask[i]));
    if (b.askVol[i] != s.sentBook.askVol[i]) EncodeBestVolume(AddRecord(*out, no), no, true, i, b.askVol[i]);
  }
  s.sentBook = b;
  const OrderTotals t = s.totals;
  if (t.bidRecs != s.sentTotals.bidRecs) EncodeTotal(AddRecord(*out, no), no, kBidRecs, t.bidRecs);
  if (t.bidVol != s.sentTotals.bidVol) EncodeTotal(AddRecord(*out, no), no, kBidTotal, t.bidVol);
  if (t.askRecs != s.sentTotals.askRecs) EncodeTotal(AddRecord(*out, no), no, kAskRecs, t.askRecs);
  if (t.askVol != s.sentTotals.askVol) EncodeTotal(AddRecord(*out, no), no, kAskTotal, t.askVol);
  s.sentTotals = t;
  if (sec - s.queueSentSec >= kQueueInterval) {
    s.queueSentSec = sec;
    PublishQueue(s, out);
  }
}

// Each side goes out in frames of up to nine entries, with the 1-based position of the first entry
// and the side's full length. For example, 20 entries give frames starting at 1, 10 and 19,
// holding 9, 9 and 2 entries.
void Market::PublishQueue(SecurityState& s, FeedRecords* out) {
  for (bool ask : {false, true}) {
    const std::vector<uint32_t> q = Queue(s, ask);
    const uint8_t wanted = static_cast<uint8_t>(q.size());
    for (size_t first = 0; first < q.size(); first += 9) {
      const uint8_t count = static_cast<uint8_t>(std::min<size_t>(9, q.size() - first));
      EncodeQueueFrame(AddFrame(*out, s.no), s.no, ask, wanted, static_cast<uint8_t>(first + 1), count, q.data() + first);
    }
  }
}

}  // namespace rivezd
