// Values derived from a security's state: the order book, the order totals, the queue at the
// best prices and the split of a trade report into matches. Each is a pure function of the
// security's seed and its trade count, so a reply for any past minute can be rebuilt.
#include <algorithm>
#include <cmath>

#include "rivezd/market.h"

namespace rivezd {
namespace {
// Folds the salt into the seed and hashes it with the draw index n, so every derived value is a
// pure function of (seed, salt, n). The four salts keep the book, total, queue and split draws
// from sharing indices.
double Unit(uint64_t seed, uint64_t salt, uint64_t n) { return UnitFromHash(Mix(seed ^ salt, n)); }
constexpr uint64_t kBookSalt = 0x626F6F6Bull;    // "book"
constexpr uint64_t kTotalSalt = 0x746F74616Cull; // "total"
constexpr uint64_t kQueueSalt = 0x7175657565ull; // "queue"
constexpr uint64_t kSplitSalt = 0x73706C6974ull; // "split"
}  // namespace

// Builds up to nine bid and nine ask levels around a given last price, trade type and trade count.
// An index, or a last price of zero or below, returns the BookLevels as default-constructed. Book
// and TotalsAt call it with the current state, and the tick replies call it with a past tick, so
// the same book can be rebuilt later.
BookLevels Market::BookAt(const SecurityState& s, int32_t last, uint8_t type, uint32_t trades) const {
  BookLevels b;
  if (s.isIndex() || last <= 0) return b;
  int32_t bid1, ask1;
  // The best prices are chosen by case. At or above limit-up, only a bid exists, at up, and ask1 =
  // 0 leaves the ask side empty; limit-down mirrors this. Type 2 makes last the best ask: last
  // 1000 gives ask 1000 and bid 999. Any other type makes last the best bid: bid 1000, ask 1001.
  if (last >= s.up) {
    bid1 = s.up;
    ask1 = 0;
  } else if (last <= s.dn) {
    bid1 = 0;
    ask1 = s.dn;
  } else if (type == 2) {
    ask1 = last;
    bid1 = last - 1;
  } else {
    bid1 = last;
    ask1 = last + 1;
  }
  const double depth = std::max(1.0, s.lotScale);
  for (int i = 0; i < 9; ++i) {
    const int32_t bp = bid1 > 0 ? bid1 - i : 0;
    const int32_t ap = ask1 > 0 ? ask1 + i : 0;
    if (bp >= s.dn && bp > 0) {
      // The draw index is trades*32+i for bids and trades*32+16+i for asks. Since i < 9 < 16, the
      // two sides and each trade count use separate draws. A draw u gives depth*(2+6u) lots, and
      // the 9.0e6 cap keeps the cast within uint32_t.
      double v = depth * (2 + 6 * Unit(s.seed, kBookSalt, uint64_t{trades} * 32 + i));
      if (bp == s.up) v *= 20;  // a sealed limit-up queue
      b.bid[i] = bp;
      b.bidVol[i] = static_cast<uint32_t>(std::min(v, 9.0e6));
    }
    if (ap <= s.up && ap > 0) {
      double v = depth * (2 + 6 * Unit(s.seed, kBookSalt, uint64_t{trades} * 32 + 16 + i));
      if (ap == s.dn) v *= 20;
      b.ask[i] = ap;
      b.askVol[i] = static_cast<uint32_t>(std::min(v, 9.0e6));
    }
  }
  return b;
}

BookLevels Market::Book(const SecurityState& s) const { return BookAt(s, s.last, s.lastType, s.trades()); }

OrderTotals Market::TotalsAt(const SecurityState& s, int32_t last, uint8_t type, uint32_t trades) const {
  OrderTotals t;
  const BookLevels b = BookAt(s, last, type, trades);
  double bid = 0, ask = 0;
  for (int i = 0; i < 9; ++i) bid += b.bidVol[i], ask += b.askVol[i];
  bid *= 3 + 2 * Unit(s.seed, kTotalSalt, uint64_t{trades} * 4);
  ask *= 3 + 2 * Unit(s.seed, kTotalSalt, uint64_t{trades} * 4 + 1);
  const double orderSize = std::max(1.0, s.lotScale * (0.4 + 0.3 * Unit(s.seed, kTotalSalt, uint64_t{trades} * 4 + 2)));
  t.bidVol = static_cast<uint32_t>(std::min(bid, 16.0e6));
  t.askVol = static_cast<uint32_t>(std::min(ask, 16.0e6));
  t.bidRecs = t.bidVol ? static_cast<uint32_t>(std::max(1.0, t.bidVol / orderSize)) : 0;
  t.askRecs = t.askVol ? static_cast<uint32_t>(std::max(1.0, t.askVol / orderSize)) : 0;
  return t;
}

OrderTotals Market::Totals(const SecurityState& s) const { return TotalsAt(s, s.last, s.lastType, s.trades()); }

// Splits the best-level volume on one side into a queue of count orders, where count = min(first,
// 10 + hash % 41), so at most 50. Weights of 0.2+u set each share. Each order keeps at least one
// lot, and "reserve" holds back one lot for each order still to come, so the last order takes the
// exact remainder and the sum equals first.
std::vector<uint32_t> Market::Queue(const SecurityState& s, bool ask) const {
  const BookLevels b = Book(s);
  const uint32_t first = ask ? b.askVol[0] : b.bidVol[0];
  std::vector<uint32_t> q;
  if (first == 0) return q;
  const uint64_t n = uint64_t{s.trades()} * 2 + (ask ? 1 : 0);
  const uint32_t count = std::min<uint32_t>(first, 10 + static_cast<uint32_t>(Mix(s.seed ^ kQueueSalt, n) % 41));
  std::vector<double> w(count);
  double total = 0;
  for (uint32_t j = 0; j < count; ++j) total += w[j] = 0.2 + Unit(s.seed, kQueueSalt, n * 64 + j + 1);
  uint32_t left = first;
  q.resize(count);
  for (uint32_t j = 0; j + 1 < count; ++j) {
    const uint32_t reserve = count - 1 - j;  // at least one lot for each entry still to come
    uint32_t v = static_cast<uint32_t>(std::max(1.0, first * w[j] / total));
    v = std::min(v, left - reserve);
    q[j] = v;
    left -= v;
  }
  q[count - 1] = left;
  return q;
}

// Splits one tick's volume into max(1, matches) parts. Each part is volume*(0.15+0.5u)/n, at least
// 1, and is capped so that later parts keep one lot each. The final part takes what is left, so
// the parts sum to the tick's volume. A tick index past the end returns an empty vector.
std::vector<uint32_t> Market::MatchVolumes(const SecurityState& s, size_t tick) const {
  std::vector<uint32_t> parts;
  if (tick >= s.ticks.size()) return parts;
  const Tick& t = s.ticks[tick];
  const uint32_t n = std::max<uint32_t>(1, t.matches);
  uint32_t left = t.volume;
  for (uint32_t j = 0; j + 1 < n; ++j) {
    const uint32_t reserve = n - 1 - j;
    uint32_t v = static_cast<uint32_t>(std::max(1.0, t.volume * (0.15 + 0.5 * Unit(s.seed, kSplitSalt, tick * 4 + j)) / n));
    v = std::min(v, left - reserve);
    parts.push_back(v);
    left -= v;
  }
  parts.push_back(left);
  return parts;
}

}  // namespace rivezd
