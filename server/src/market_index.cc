// Indices: constituents, capitalisation-weighted values, breadth counts, the per-minute
// snapshots and the five-second and breadth records; look-ups; the next day; replay.
#include <algorithm>
#include <cmath>

#include "rivez/coding.h"
#include "rivezd/market.h"

namespace rivezd {
namespace {

// Breadth record selectors of the two indices the client maps.
struct BreadthCodes {
  const char* code;
  uint8_t counts[5];  // limit-up/up, unchanged/down, limit-down/untraded, bid/bid-limit, ask/ask-limit
};
constexpr BreadthCodes kBreadthCodes[] = {{"000001K", {72, 73, 74, 97, 98}}, {"399106J", {88, 89, 90, 113, 114}}};

// Adds delta (+1 or -1) to the breadth counters that describe one security. UpdateBreadthOf calls
// it with -1 on the old state and +1 on the new, so the counts follow the current state. An
// untraded security counts only as unexec. Otherwise up, down and equ are mutually exclusive, and
// limit-up also counts bidStop, limit-down askStop.
void Count(Breadth& b, const SecurityState& s, int delta) {
  auto add = [delta](uint16_t& v) { v = static_cast<uint16_t>(v + delta); };
  if (s.vol == 0) {
    add(b.unexec);
    return;
  }
  if (s.last > s.yst) add(b.up);
  if (s.last < s.yst) add(b.down);
  if (s.last == s.yst) add(b.equ);
  if (s.last >= s.up) add(b.upStop), add(b.bidStop);
  if (s.last <= s.dn) add(b.downStop), add(b.askStop);
  if (s.lastType == 2) add(b.bid);
  if (s.lastType == 1) add(b.ask);
}

}  // namespace

// Sorts rows into index rows, Shanghai, Shenzhen and all stocks. It then gives each index its
// constituents by code: a whole exchange, or the largest 500 Shenzhen or 300 overall. It also
// records on each constituent the index rows it belongs to (memberOf), which UpdateBreadthOf
// walks.
void Market::InitIndices() {
  std::vector<uint32_t> sh, sz, all;
  for (uint32_t i = 0; i < states_.size(); ++i) {
    const auto& s = states_[i];
    if (s.isIndex()) {
      indexRows_.push_back(i);
      continue;
    }
    all.push_back(i);
    (s.security->exchange == Exchange::kShanghai ? sh : sz).push_back(i);
  }
  // Takes the rows by value and stable-sorts them by float capitalisation (floatShares * yst),
  // largest first, with ties kept in row order. It keeps the first n, then sorts them back into
  // ascending row order, so constituents are always listed by row.
  auto largest = [this](std::vector<uint32_t> rows, size_t n) {
    std::stable_sort(rows.begin(), rows.end(), [this](uint32_t a, uint32_t b) {
      return double(states_[a].floatShares) * states_[a].yst > double(states_[b].floatShares) * states_[b].yst;
    });
    if (rows.size() > n) rows.resize(n);
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  for (uint32_t row : indexRows_) {
    auto& x = states_[row];
    const std::string& code = x.security->code;
    if (code == "000001K")
      x.constituents = sh;
    else if (code == "399106J")
      x.constituents = sz;
    else if (code == "399001J")
      x.constituents = largest(sz, 500);
    else if (code == "000300K")
      x.constituents = largest(all, 300);
    else
      x.constituents = x.security->exchange == Exchange::kShanghai ? sh : sz;
    for (uint32_t c : x.constituents) states_[c].memberOf.push_back(row);
  }
}

void Market::UpdateBreadthOf(SecurityState& s, bool remove) {
  for (uint32_t x : s.memberOf) Count(states_[x].breadth, s, remove ? -1 : 1);
}

// fiveSecond is true on every fifth second from kAuctionStart to kClose inclusive. Index values
// and ticks are updated from kOpenMatch on. Five-second and breadth records are produced only on
// that grid and only when out is given.
void Market::UpdateIndices(int sec, FeedRecords* out) {
  const bool fiveSecond = sec >= kAuctionStart && sec <= kClose && (sec - kAuctionStart) % 5 == 0;
  for (uint32_t row : indexRows_) {
    auto& x = states_[row];
    if (sec >= kOpenMatch && x.capYst > 0) {
      // Scales yesterday's value by the change in capitalisation. With yst 300000 and capNow 2%
      // above capYst, the value is 306000. The capYst > 0 check above keeps this division from
      // dividing by zero.
      const int32_t value = static_cast<int32_t>(std::llround(x.yst * x.capNow / x.capYst));
      // A tick is recorded only when the value or the volume moved. Its volume and amount are the
      // deltas since the previous tick, tracked through tickedVol and tickedAmount, which NextDay
      // resets to zero.
      if (value != x.last || x.vol != x.tickedVol) {
        const int32_t oldLast = x.last, oldHigh = x.high, oldLow = x.low;
        Tick t;
        t.price = value;
        t.volume = x.vol - x.tickedVol;
        t.sec = static_cast<uint16_t>(sec);
        x.ticks.push_back(t);
        x.tickAmounts.push_back(x.amountYuan - x.tickedAmount);
        x.tickedVol = x.vol;
        x.tickedAmount = x.amountYuan;
        if (x.open == 0) x.open = x.high = x.low = value;
        x.high = std::max(x.high, value);
        x.low = std::min(x.low, value);
        x.last = value;
        x.lastSec = sec;
        if (out) {
          const uint16_t no = x.no;
          // At most one price record is sent, chosen in this order: open on the first value, then
          // a new high, then a new low, then last if it changed. Volume, amount and trade time are
          // sent with every recorded tick.
          if (oldLast == 0)
            EncodePrice(AddRecord(*out, no), no, kPriceOpen, static_cast<uint32_t>(value));
          else if (value > oldHigh)
            EncodePrice(AddRecord(*out, no), no, kPriceHigh, static_cast<uint32_t>(value));
          else if (value < oldLow)
            EncodePrice(AddRecord(*out, no), no, kPriceLow, static_cast<uint32_t>(value));
          else if (value != oldLast)
            EncodePrice(AddRecord(*out, no), no, kPriceLast, static_cast<uint32_t>(value));
          EncodeVolume(AddRecord(*out, no), no, kVolTotal, x.vol);
          EncodeVolume(AddRecord(*out, no), no, kVolAmount, x.amountThousands());
          EncodeTradeTime(AddRecord(*out, no), no, sec);
        }
      }
    }
    if (!out || !fiveSecond) continue;
    const std::string& code = x.security->code;
    // The slot is 1-based on the five-second grid: kAuctionStart gives slot 1, and kAuctionStart+5
    // gives slot 2.
    const uint16_t slot = static_cast<uint16_t>((sec - kAuctionStart) / 5 + 1);
    // Before the index has a value, it is estimated from capVirtual. The max(1.0, capYst) keeps
    // the division defined when capYst is zero.
    const uint32_t value = x.last > 0 ? static_cast<uint32_t>(x.last)
                                      : static_cast<uint32_t>(std::llround(x.yst * x.capVirtual / std::max(1.0, x.capYst)));
    if (code == "000001K") EncodeFiveSecond(AddRecord(*out, 0), rivez::kRecFiveSecond, 0x81, value, slot);
    if (code == "399106J") EncodeFiveSecond(AddRecord(*out, 0), rivez::kRecFiveSecond2, 0xC1, value, slot);
    for (const auto& bc : kBreadthCodes) {
      if (code != bc.code) continue;
      const Breadth& b = x.breadth;
      const Breadth& o = x.sentBreadth;
      // Each breadth pair is sent only if one of its two counters differs from what was last sent.
      // sentBreadth is then updated, so unchanged pairs stay silent on later slots.
      if (b.upStop != o.upStop || b.up != o.up) EncodeBreadth(AddRecord(*out, 0), bc.counts[0], b.upStop, b.up);
      if (b.equ != o.equ || b.down != o.down) EncodeBreadth(AddRecord(*out, 0), bc.counts[1], b.equ, b.down);
      if (b.downStop != o.downStop || b.unexec != o.unexec)
        EncodeBreadth(AddRecord(*out, 0), bc.counts[2], b.downStop, b.unexec);
      if (b.bid != o.bid || b.bidStop != o.bidStop) EncodeBreadth(AddRecord(*out, 0), bc.counts[3], b.bid, b.bidStop);
      if (b.ask != o.ask || b.askStop != o.askStop) EncodeBreadth(AddRecord(*out, 0), bc.counts[4], b.ask, b.askStop);
      x.sentBreadth = b;
    }
  }
}

// Copies each index's running volume, amount, match count, totals and breadth into the slot for
// the current minute. Later calls in the same minute overwrite it, so the slot holds the minute's
// last state. Replies carry earlier valid slots forward over gaps.
void Market::Snapshot(int sec) {
  if (sec < kOpenMatch) return;
  const int slot = std::clamp(MinuteSlot(sec), 0, kMinuteSlots - 1);
  for (uint32_t row : indexRows_) {
    auto& x = states_[row];
    MinuteSnapshot& m = x.minutes[static_cast<size_t>(slot)];
    m.valid = true;
    m.vol = x.vol;
    m.amount = x.amountThousands();
    m.trades = x.matchCount;
    m.totals = x.totals;
    m.breadth = x.breadth;
  }
}

const SecurityState* Market::Find(std::string_view code) const {
  auto it = byCode_.find(std::string(code));
  return it == byCode_.end() ? nullptr : &states_[it->second];
}

// Security numbers are 1-based row positions, so 0 and anything above the row count give null.
const SecurityState* Market::ByNumber(uint16_t no) const {
  if (no == 0 || no > states_.size()) return nullptr;
  return &states_[no - 1];
}

// Rolls to the next trading day. Only securities that traded carry last into yst, and only traded
// stocks carry volume into ystVol. Resetting the ticked counters and sentBreadth makes the new
// day's first ticks and breadth records complete. The clock is then set one second before the
// auction and the session status is sent.
void Market::NextDay(FeedRecords* out) {
  date_ = NextTradingDay(date_);
  for (auto& s : states_) {
    if (s.last > 0) s.yst = s.last;
    if (!s.isIndex() && s.vol > 0) s.ystVol = s.vol;
    s.tickedVol = 0;
    s.tickedAmount = 0;
    s.sentBreadth = Breadth{};
  }
  if (out) EncodeClear(AddRecord(*out, 0));
  StartDay(out, true);
  now_ = kAuctionStart - 1;
  lastStatus_ = StatusCodeAt(now_);
  if (out) EncodeSession(AddRecord(*out, 0), lastStatus_);
  ++generation_;
}

// Applies one feed record, as from a replay, to the state. now_ never moves backwards, and
// generation_ rises even for records that are skipped. Frames, stock 0 and unknown numbers change
// nothing else.
void Market::ApplyRecord(const FeedRecord& r, int sec) {
  now_ = std::max(now_, sec);
  ++generation_;
  if (r.frame() || r.stock == 0) return;
  auto* sp = const_cast<SecurityState*>(ByNumber(r.stock));
  if (!sp) return;
  SecurityState& s = *sp;
  const uint8_t* b = r.bytes;
  if (b[1] == 's') {
    // A price record holds a 24-bit big-endian value in bytes 4–6 and its kind in the high nibble
    // of byte 7. Kind 8 is handled like a last price.
    const int32_t v = static_cast<int32_t>((uint32_t{b[4]} << 16) | (uint32_t{b[5]} << 8) | b[6]);
    switch (b[7] >> 4) {
      case kPriceLast: case 8: s.last = v; break;
      case kPriceHigh: s.high = s.last = v; break;
      case kPriceLow: s.low = s.last = v; break;
      case kPriceOpen: s.open = s.high = s.low = s.last = v; break;
      case kPriceYst: s.yst = v; break;
      default: break;
    }
  } else if (b[1] == 'V') {
    // A volume record holds a 28-bit value: bytes 4–6 little-endian, plus the high nibble of byte
    // 7 as bits 24–27. The low nibble selects the field. The amount arrives in thousands and is
    // stored in yuan, and a time record reads bytes 4–6 as hour, minute and second.
    const uint32_t v = ((uint32_t{b[7]} >> 4) << 24) | (uint32_t{b[6]} << 16) | (uint32_t{b[5]} << 8) | b[4];
    switch (b[7] & 15) {
      case kVolTotal: s.vol = v; break;
      case kVolAmount: s.amountYuan = int64_t{v} * 1000; break;
      case kVolTime: s.lastSec = b[4] * 3600 + b[5] * 60 + b[6]; break;
      default: break;
    }
  }
}

}  // namespace rivezd
