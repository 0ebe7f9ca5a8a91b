// Intraday detail replies: ticks, matches, order queues, per-minute group detail, breadth,
// rankings, screening and news.
#include <algorithm>
#include <cstring>

#include "rivez/coding.h"
#include "rivezd/directory.h"
#include "rivezd/replies.h"

namespace rivezd {
namespace {

// Appends n zero bytes and returns a pointer to them. The pointer is valid only until out is
// resized again.
uint8_t* Grow(Bytes& out, size_t n) {
  const size_t at = out.size();
  out.resize(at + n, 0);
  return out.data() + at;
}

// The 36-byte group header holds the code in 16 bytes, the name in 15 bytes at offset 16, the
// security number at 32 and the entry count at 34.
void GroupHeader(Bytes& out, const SecurityState& s, uint16_t entries) {
  uint8_t* h = Grow(out, 36);
  rivez::StoreText(h, 16, s.security->code.c_str());
  rivez::StoreText(h + 16, 15, s.security->name.c_str());
  rivez::Store16(h + 32, s.no);
  rivez::Store16(h + 34, entries);
}

// The last minute slot with data now (-1 before the opening match).
int CurrentSlot(const Market& m) {
  if (m.now() < kOpenMatch) return -1;
  return std::clamp(MinuteSlot(m.now()), 0, kMinuteSlots - 1);
}

// Index ticks use the amount deltas recorded by UpdateIndices; a stock tick's amount is price
// times volume.
int64_t TickAmount(const SecurityState& s, size_t i) {
  return s.isIndex() ? (i < s.tickAmounts.size() ? s.tickAmounts[i] : 0) : int64_t{s.ticks[i].price} * s.ticks[i].volume;
}

}  // namespace

// The kind sets the record size: a 4-byte header (minute+1, second, type) plus one uint32 per
// field. Kind 1 sends bid, ask, price, volume and amount (24 bytes). Kind 2 drops bid and ask (16
// bytes), kind 3 keeps price and volume (12 bytes), and kind 9 drops the amount (20 bytes). A
// count of 0 means through the last tick.
bool EncodeTicks(const Market& m, const SecurityState& s, uint8_t kind, uint32_t first, uint32_t count, Bytes& out) {
  size_t size;
  switch (kind) {
    case 1: size = 24; break;
    case 2: size = 16; break;
    case 3: size = 12; break;
    case 9: size = 20; break;
    default: return false;
  }
  uint64_t vol = 0;
  int64_t amount = 0;
  const size_t end = count == 0 ? s.ticks.size() : std::min<size_t>(s.ticks.size(), size_t{first} + count);
  // The loop starts at tick 0 even when first is later, so cumulative volume and amount include
  // every earlier tick.
  for (size_t i = 0; i < end; ++i) {
    const Tick& t = s.ticks[i];
    vol += t.volume;
    amount += TickAmount(s, i);
    if (i < first) continue;
    // Passing i+1 rebuilds the book as it stood right after this tick, from the same draws Book
    // used at that time.
    const BookLevels b = m.BookAt(s, t.price, t.type, static_cast<uint32_t>(i + 1));
    uint8_t* r = Grow(out, size);
    rivez::Store16(r, static_cast<uint16_t>(t.sec / 60 + 1));
    r[2] = static_cast<uint8_t>(t.sec % 60);
    r[3] = t.type;
    uint32_t v[5];
    size_t n = 0;
    if (kind == 1 || kind == 9) v[n++] = static_cast<uint32_t>(b.bid[0]), v[n++] = static_cast<uint32_t>(b.ask[0]);
    v[n++] = static_cast<uint32_t>(t.price);
    v[n++] = static_cast<uint32_t>(std::min<uint64_t>(vol, UINT32_MAX));
    if (kind == 1 || kind == 2) v[n++] = Thousands(amount);
    for (size_t j = 0; j < n; ++j) rivez::Store32(r + 4 + 4 * j, v[j]);
  }
  return true;
}

// A tick of 0 lists the matches of every tick. Otherwise it lists only the 1-based tick given,
// with matchNo first advanced by the matches of earlier ticks so the numbering continues.
void EncodeMatches(const Market& m, const SecurityState& s, uint32_t tick, Bytes& out) {
  uint32_t matchNo = 0;
  for (size_t i = 0; i < s.ticks.size(); ++i) {
    const Tick& t = s.ticks[i];
    if (tick != 0 && i + 1 != tick) {
      matchNo += t.matches;
      continue;
    }
    for (uint32_t v : m.MatchVolumes(s, i)) {
      uint8_t* r = Grow(out, 16);
      rivez::Store32(r, Hhmmss(t.sec));
      rivez::Store32(r + 4, ++matchNo);
      rivez::Store32(r + 8, static_cast<uint32_t>(t.price));
      rivez::Store32(r + 12, v);
    }
    if (tick != 0) break;
  }
}

// The reply holds two counts, then up to 50 bid orders from offset 8 and up to 50 ask orders from
// offset 208, since 8 + 50*4 = 208.
void EncodeOrderDetail(const Market& m, const SecurityState& s, uint8_t* out) {
  std::memset(out, 0, kOrderDetailSize);
  const std::vector<uint32_t> bid = m.Queue(s, false), ask = m.Queue(s, true);
  rivez::Store32(out, static_cast<uint32_t>(bid.size()));
  rivez::Store32(out + 4, static_cast<uint32_t>(ask.size()));
  for (size_t i = 0; i < bid.size() && i < 50; ++i) rivez::Store32(out + 8 + 4 * i, bid[i]);
  for (size_t i = 0; i < ask.size() && i < 50; ++i) rivez::Store32(out + 208 + 4 * i, ask[i]);
}

// Writes one 32-byte entry per minute slot up to the current one, timed as hhmm00: minute 570
// gives 93000. An index reuses the last valid snapshot for minutes without one. A stock sums its
// ticks up to second 59 of each minute and rebuilds the order totals at that trade count.
void EncodeGroupDetail(const Market& m, const SecurityState& s, Bytes& out) {
  const int last = CurrentSlot(m);
  GroupHeader(out, s, static_cast<uint16_t>(last + 1));
  auto entry = [&out](int slot, const OrderTotals& t, uint32_t vol, uint32_t trades, uint32_t amount) {
    uint8_t* e = Grow(out, 32);
    const int minute = kOpenMinute + slot;
    const uint32_t v[8] = {static_cast<uint32_t>((minute / 60) * 10000 + (minute % 60) * 100), t.bidVol, t.askVol, vol,
                           t.bidRecs, t.askRecs, trades, amount};
    for (int i = 0; i < 8; ++i) rivez::Store32(e + 4 * i, v[i]);
  };
  if (s.isIndex()) {
    MinuteSnapshot prev;
    for (int slot = 0; slot <= last; ++slot) {
      if (s.minutes[static_cast<size_t>(slot)].valid) prev = s.minutes[static_cast<size_t>(slot)];
      entry(slot, prev.totals, prev.vol, prev.trades, prev.amount);
    }
    return;
  }
  size_t i = 0;
  uint64_t vol = 0;
  int64_t amount = 0;
  for (int slot = 0; slot <= last; ++slot) {
    const int end = (kOpenMinute + slot) * 60 + 59;
    while (i < s.ticks.size() && s.ticks[i].sec <= end) vol += s.ticks[i].volume, amount += TickAmount(s, i), ++i;
    const OrderTotals t = i ? m.TotalsAt(s, s.ticks[i - 1].price, s.ticks[i - 1].type, static_cast<uint32_t>(i)) : OrderTotals{};
    entry(slot, t, static_cast<uint32_t>(std::min<uint64_t>(vol, UINT32_MAX)), static_cast<uint32_t>(i), Thousands(amount));
  }
}

// A stock gets a header with no entries. Selector 0 sends the current breadth. Any other selector
// sends one entry per minute slot, carrying the last valid snapshot forward.
void EncodeUpDown(const Market& m, const SecurityState& s, uint32_t selector, Bytes& out) {
  auto entry = [&out](const Breadth& b) {
    uint8_t* e = Grow(out, 12);
    const uint16_t v[6] = {b.up, b.unexec, b.down, b.upStop, b.equ, b.downStop};
    for (int i = 0; i < 6; ++i) rivez::Store16(e + 2 * i, v[i]);
  };
  if (!s.isIndex()) {
    GroupHeader(out, s, 0);
    return;
  }
  if (selector == 0) {
    GroupHeader(out, s, 1);
    entry(s.breadth);
    return;
  }
  const int last = CurrentSlot(m);
  GroupHeader(out, s, static_cast<uint16_t>(last + 1));
  Breadth prev;
  for (int slot = 0; slot <= last; ++slot) {
    if (s.minutes[static_cast<size_t>(slot)].valid) prev = s.minutes[static_cast<size_t>(slot)].breadth;
    entry(prev);
  }
}

// Rankings 501–512 are three families of four sides. Ranking 507 gives offset 6, which is side 2
// (Shenzhen bid) and family 1. Hashing trades()/16 keeps family 1 and 2 values steady across 16
// trades. Rows are ordered by v[0] with ties in universe order, and only the top 20 are kept.
bool EncodeRanking(const Market& m, uint16_t ranking, Bytes& out) {
  if (ranking < 501 || ranking > 512) return false;
  const int side = (ranking - 501) % 4;  // 0 Shanghai bid, 1 Shanghai ask, 2 Shenzhen bid, 3 Shenzhen ask
  const int family = (ranking - 501) / 4;
  const Exchange exchange = side < 2 ? Exchange::kShanghai : Exchange::kShenzhen;
  const bool ask = side % 2 == 1;
  struct Row {
    const SecurityState* s;
    uint32_t v[3];
  };
  std::vector<Row> rows;
  for (const auto& s : m.securities()) {
    if (s.isIndex() || s.last == 0 || s.security->exchange != exchange) continue;
    Row r{&s, {0, 0, 0}};
    const uint64_t h = Mix(s.seed ^ 0x63616E63656Cull, uint64_t{s.trades() / 16} * 8 + static_cast<uint64_t>(side));
    const double u = UnitFromHash(h);
    switch (family) {
      case 0:
        r.v[0] = ask ? s.totals.askVol : s.totals.bidVol;
        r.v[1] = s.vol;
        r.v[2] = s.amountThousands();
        break;
      case 1: {
        r.v[0] = static_cast<uint32_t>(s.lotScale * (5 + 40 * u)) + 1;
        const int32_t price = ask ? std::min(s.up, s.last + 1 + int32_t(h % 5)) : std::max(s.dn, s.last - 1 - int32_t(h % 5));
        r.v[1] = static_cast<uint32_t>(price) * 10;
        const int at = std::max(kMorningOpen, s.lastSec - static_cast<int>(h % 900));
        r.v[2] = Hhmmss(at);
        break;
      }
      default: {
        const uint32_t base = ask ? s.totals.askVol : s.totals.bidVol;
        r.v[0] = static_cast<uint32_t>(base * (0.1 + 0.3 * u));
        r.v[1] = static_cast<uint32_t>(r.v[0] / std::max(1.0, s.lotScale * 0.5));
        break;
      }
    }
    rows.push_back(r);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.v[0] > b.v[0]; });
  if (rows.size() > 20) rows.resize(20);
  for (const Row& r : rows) {
    uint8_t* e = Grow(out, kRankingSize);
    rivez::StoreText(e, 16, r.s->security->code.c_str());
    rivez::StoreText(e + 20, 31, r.s->security->name.c_str());
    rivez::Store32(e + 52, r.v[0]);
    rivez::Store32(e + 56, r.v[1]);
    rivez::Store32(e + 60, r.v[2]);
    rivez::Store32(e + 64, r.s->no);
  }
  return true;
}

// Kind 4 appends one announcement for the day as raw text, with no header. Any other kind appends
// every news item as an 8-byte key and a 4-byte length, followed by its text.
void EncodeNews(const Market& m, uint8_t kind, Bytes& out) {
  if (kind == 4) {
    // The announcement of the day.
    const Date& d = m.date();
    char head[160];
    std::snprintf(head, sizeof head, "ANN%u.SIM.4.CN.ANN.TXT.\r\n%02d/%02d/%04d  09:00:00\r\n", Yyyymmdd(d), d.month,
                  d.day, d.year);
    const std::string text = std::string(head) + "模拟行情服务公告\r\n" +
                             "本服务器提供模拟的沪深两市行情，价格、成交与新闻均由程序生成，仅供开发与测试使用。";
    out.insert(out.end(), text.begin(), text.end());
    return;
  }
  for (const NewsItem& item : m.news()) {
    uint8_t* h = Grow(out, 12);
    rivez::StoreText(h, 8, item.key.c_str());
    rivez::Store32(h + 8, static_cast<uint32_t>(item.text.size()));
    out.insert(out.end(), item.text.begin(), item.text.end());
  }
}

}  // namespace rivezd
