// Quote, stock-table, trade-status and summary replies.
#include <algorithm>
#include <cstring>

#include "quote_layout.h"
#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivezd/directory.h"
#include "rivezd/replies.h"

namespace rivezd {
namespace {
// Clamps to [INT32_MIN, UINT32_MAX] before narrowing, so a negative value keeps its 32-bit two's
// complement pattern (-5 is stored as 0xFFFFFFFB) and anything above UINT32_MAX saturates.
void Put(uint8_t* out, size_t offset, int64_t v) {
  rivez::Store32(out + offset, static_cast<uint32_t>(std::clamp<int64_t>(v, INT32_MIN, UINT32_MAX)));
}
// Unlike Put, negatives become 0.
uint32_t Sat(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }
}  // namespace

void EncodeTsd04(const SecurityState& s, uint8_t* out) {
  // Zeroing first pads each text field shorter than its width and leaves unset fields 0;
  // s.security must be non-null.
  std::memset(out, 0, rivez::kTsd04Size);
  const Security& sec = *s.security;
  rivez::StoreText(out + rivez::kTsdId, 16, sec.code.c_str());
  rivez::StoreText(out + rivez::kTsdName, 15, sec.name.c_str());
  // Category: the exchange letter for stocks (the client computes average prices for "K"/"J"),
  // "I" for indices.
  rivez::StoreText(out + rivez::kTsdCatg, 3, sec.isIndex() ? "I" : sec.exchange == Exchange::kShanghai ? "K" : "J");
  // The industry is appended in parentheses only if the result fits 31 bytes: a 20-byte name with
  // a 10-byte industry makes 32, so the bare name is used.
  std::string ext = sec.name;
  if (!sec.industry.empty()) ext += "(" + sec.industry + ")";
  if (ext.size() > 31) ext = sec.name;
  rivez::StoreText(out + rivez::kTsdExtName, 31, ext.c_str());
  // Shanghai is position "1", every other exchange "2".
  rivez::StoreText(out + rivez::kTsdExPosition, 3, sec.exchange == Exchange::kShanghai ? "1" : "2");
  rivez::StoreText(out + rivez::kTsdTypeByExPos, 3, TypeByExPosOf(sec));
  rivez::StoreText(out + rivez::kTsdType, 3, TypeOf(sec));
  rivez::Store32(out + rivez::kTsdNo, s.no);
}

void EncodeQuoteRecord(const Market& m, const SecurityState& s, uint8_t* out) {
  using namespace quote;
  std::memset(out, 0, rivez::kStkQuoSize);
  // The TSD04 fields sit at the start of the quote record, so kStkQuoSize must be at least
  // kTsd04Size.
  EncodeTsd04(s, out);
  const BookLevels b = m.Book(s);
  const OrderTotals& t = s.totals;
  Put(out, kBid, b.bid[0]);
  Put(out, kAsked, b.ask[0]);
  Put(out, kLast, s.last);
  Put(out, kVol, s.vol);
  Put(out, kSingleVol, s.singleVol);
  Put(out, kAmt, s.amountThousands());
  Put(out, kInVol, s.inVol);
  Put(out, kOutVol, s.outVol);
  Put(out, kFirstOptmBidVol, b.bidVol[0]);
  Put(out, kFirstOptmAskedVol, b.askVol[0]);
  Put(out, kOpen, s.open);
  Put(out, kHigh, s.high);
  Put(out, kLow, s.low);
  Put(out, kUpStop, s.up);
  Put(out, kDnStop, s.dn);
  Put(out, kYst, s.yst);
  Put(out, kYstVol, s.ystVol);
  // Sums run in double so that price times volume over nine levels cannot overflow.
  double bidSum = 0, bidVol = 0, askSum = 0, askVol = 0;
  // b's arrays must hold at least nine levels; level 0 is written both here and in the fields
  // above.
  for (int i = 0; i < 9; ++i) {
    Put(out, kOptmBid + 4 * i, b.bid[i]);
    Put(out, kOptmBidVol + 4 * i, b.bidVol[i]);
    Put(out, kOptmAsked + 4 * i, b.ask[i]);
    Put(out, kOptmAskedVol + 4 * i, b.askVol[i]);
    bidSum += double(b.bid[i]) * b.bidVol[i], bidVol += b.bidVol[i];
    askSum += double(b.ask[i]) * b.askVol[i], askVol += b.askVol[i];
  }
  // The status field is stored with an explicit little-endian store.
  rivez::Store32LE(out + kStatus, IsSpecialTreatment(s.security->name) ? kStatusWarned : 0);
  Put(out, kBidRec, t.bidRecs);
  Put(out, kBidVol, t.bidVol);
  Put(out, kAskedRec, t.askRecs);
  Put(out, kAskedVol, t.askVol);
  Put(out, kLastBuyRec, s.buyTrades);
  Put(out, kLastSellRec, s.sellTrades);
  // A zero lastSec, meaning no trade yet, leaves the time 0.
  Put(out, kLastTime, s.lastSec ? Hhmmss(s.lastSec) : 0);
  // The volume-weighted average is rounded: bids of 200 at 1000 and 100 at 990 give 298000 / 300 =
  // 993.33, stored as 993; no volume gives 0.
  Put(out, kAvgBid, bidVol > 0 ? static_cast<int64_t>(bidSum / bidVol + 0.5) : 0);
  Put(out, kAvgAsked, askVol > 0 ? static_cast<int64_t>(askSum / askVol + 0.5) : 0);
  Put(out, quote::kVirtualLast, s.virtualPrice);
  Put(out, quote::kVirtualVol, s.virtualVol);
  Put(out, quote::kVirtualBidVol, s.virtualBidVol);
  Put(out, quote::kVirtualAskedVol, s.virtualAskVol);
  Put(out, quote::kVirtualLastTime, s.virtualSec ? Hhmmss(s.virtualSec) : 0);
  Put(out, kLastTradeDate, Yyyymmdd(m.date()));
  out[kDeciPoint] = 2;
  // kOpenMinute counts minutes from midnight, split here into hour and minute: 570 gives 9 and 30.
  out[kOpenHour] = kOpenMinute / 60;
  out[kOpenMin] = kOpenMinute % 60;
  out[kCloseHour] = kCloseMinute / 60;
  out[kCloseMin] = kCloseMinute % 60;
  Put(out, kCurrencyShare, s.floatShares);
  Put(out, kShare, s.shares);
  Put(out, k5MAVol, s.ma5Vol);
}

void EncodeTradeStatus(const Market& m, uint8_t* out) {
  std::memset(out, 0, rivez::kTradeStatusSize);
  // Negative times are clamped to 0; 34200 becomes 9:30:00.
  const int sec = std::max(0, m.now());
  rivez::Store16(out + rivez::kTsYear, static_cast<uint16_t>(m.date().year));
  out[rivez::kTsMonth] = static_cast<uint8_t>(m.date().month);
  out[rivez::kTsDay] = static_cast<uint8_t>(m.date().day);
  out[rivez::kTsHour] = static_cast<uint8_t>(sec / 3600);
  out[rivez::kTsMinute] = static_cast<uint8_t>(sec / 60 % 60);
  out[rivez::kTsSecond] = static_cast<uint8_t>(sec % 60);
  out[rivez::kTsStatus] = StatusCodeAt(sec);
  rivez::Store16(out + rivez::kTsMinutes, kTradingMinutes);
  // The day offset is always 0.
  rivez::Store16(out + rivez::kTsDayOff, 0);
}

void EncodeIndexInfo(const SecurityState& s, uint8_t* out) {
  // Layout: code in bytes 0 to 15, name in 16 to 30 with byte 31 left zero, up and down counts at
  // 32 and 34, then eight 32-bit values from 36.
  std::memset(out, 0, kIndexInfoSize);
  rivez::StoreText(out, 16, s.security->code.c_str());
  rivez::StoreText(out + 16, 15, s.security->name.c_str());
  rivez::Store16(out + 32, s.breadth.up);
  rivez::Store16(out + 34, s.breadth.down);
  // Prices go through Sat, so negatives become 0.
  const uint32_t values[8] = {Sat(s.yst), Sat(s.open), Sat(s.high), Sat(s.low), Sat(s.last), s.vol,
                              s.amountThousands(), s.lastSec ? Hhmmss(s.lastSec) : 0};
  for (int i = 0; i < 8; ++i) rivez::Store32(out + 36 + 4 * i, values[i]);
}

void EncodeMarketSummary(const Market& m, uint8_t* out) {
  // Four 32-byte entries; a code the market does not find leaves its entry zero, and bytes 30 and
  // 31 of each entry stay zero.
  std::memset(out, 0, 128);
  const char* codes[4] = {"000001K", "399001J", "399106J", "000300K"};
  for (int i = 0; i < 4; ++i) {
    const SecurityState* x = m.Find(codes[i]);
    if (!x) continue;
    uint8_t* e = out + 32 * i;
    rivez::StoreText(e, 8, codes[i]);
    rivez::Store32(e + 8, Sat(x->last));
    rivez::Store32(e + 12, Sat(x->yst));
    rivez::Store32(e + 16, x->vol);
    rivez::Store32(e + 20, x->amountThousands());
    rivez::Store16(e + 24, x->breadth.up);
    rivez::Store16(e + 26, x->breadth.down);
    rivez::Store16(e + 28, x->breadth.equ);
  }
}

void EncodeFixTran(const Market& m, uint8_t* out) {
  // Fourteen words, so out must hold 56 bytes.
  uint32_t w[14] = {};
  w[0] = Yyyymmdd(m.date());
  w[1] = Hhmmss(std::max(0, m.now()));
  w[2] = StatusCodeAt(m.now());
  int64_t amount[2] = {0, 0};
  uint64_t volume[2] = {0, 0};
  for (const auto& s : m.securities()) {
    if (s.isIndex()) continue;
    ++w[3];
    // Among non-index stocks, w[4] counts the traded ones and w[5] to w[9] split those by change
    // and by reaching the limits.
    if (s.vol > 0) ++w[4];
    if (s.vol > 0 && s.last > s.yst) ++w[5];
    if (s.vol > 0 && s.last < s.yst) ++w[6];
    if (s.vol > 0 && s.last == s.yst) ++w[7];
    if (s.vol > 0 && s.last >= s.up) ++w[8];
    if (s.vol > 0 && s.last <= s.dn) ++w[9];
    // Totals split Shanghai against every other exchange.
    const int e = s.security->exchange == Exchange::kShanghai ? 0 : 1;
    amount[e] += s.amountYuan;
    volume[e] += s.vol;
  }
  w[10] = Thousands(amount[0]);
  w[11] = Thousands(amount[1]);
  // Volumes are summed in 64 bits and saturate at UINT32_MAX.
  w[12] = static_cast<uint32_t>(std::min<uint64_t>(volume[0], UINT32_MAX));
  w[13] = static_cast<uint32_t>(std::min<uint64_t>(volume[1], UINT32_MAX));
  for (int i = 0; i < 14; ++i) rivez::Store32(out + 4 * i, w[i]);
}

void EncodeStockTypeRecord(const Market& m, uint16_t group, uint8_t* out) {
  std::memset(out, 0, rivez::kStktypeRecSize);
  rivez::Store16(out + 0, group);
  // Every matching type overwrites the same fields, so the last match wins; with no match only the
  // group id is set.
  for (const auto& t : StockTypes()) {
    if (t.groupId != group) continue;
    rivez::StoreText(out + 2, 8, t.type);
    rivez::StoreText(out + 10, 4, t.exPos);
    rivez::StoreText(out + 14, 4, t.typeByExPos);
    out[18] = 1;
    out[19] = 1;
    rivez::Store16(out + 29, t.groupId);
    rivez::StoreText(out + 31, 31, t.name);
    rivez::Store32(out + 68, static_cast<uint32_t>(GroupMembers(m, group).size()));
  }
}

}  // namespace rivezd
