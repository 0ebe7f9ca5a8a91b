// Big frames about one stock: a match-detail tick 's', order-volume detail pieces 'v', the
// large-order alert 'V' and the 'P' record.
#include <algorithm>
#include <cstring>

#include "bframe.h"
#include "quarry/quote_store.h"
#include "quarry/tape_store.h"
#include "rivez/coding.h"
#include "rivez/realtime.h"
#include "state.h"
#include "zel/frames.h"
#include "zel/resolver.h"

using rivez::Load16;
using rivez::Load24;
using rivez::Load32;

namespace q = rivez::queue_frame;

void CZelResolver::DeBig_s_Code(_bframe* frame) {
  namespace m = rivez::match_frame;
  const unsigned char* b = frame->b;
  // Frames for a stock number unknown to the store are dropped.
  int h = RdmGetStockCtxByNo(Load16(b + rivez::kFrameStockNo));
  if (h == -1) return;
  uint32_t price = Load32(b + m::kPrice);
  unsigned decimals = RdmGetStockDeciPoint(h);
  // The price is multiplied by 10 for each decimal the frame has beyond the stock's. For example,
  // stock decimals 1 and frame decimals 3 turn 1234 into 123400. When the frame has no more
  // decimals than the stock, the price is unchanged.
  for (unsigned d = decimals; d < b[m::kDecimals]; ++d) price *= 10u;
  // The store receives the detail in the order time, match number, price, volume.
  const unsigned long four[4] = {Load24(b + m::kTime), Load32(b + m::kMatchNo), price, Load32(b + m::kVolume)};
  RdmAddStockMatchDetail(h, four);
  Notify(zel::kMsgMatchDetail, h);
}

// Pieces of up to nine entries fill the side's 50 positions (1-based `first`; positions outside
// 1..50 are dropped). The piece that reaches the wanted count replaces the store's detail.
void CZelResolver::DeBig_v_Code(_bframe* frame) {
  const unsigned char* b = frame->b;
  unsigned char side = b[q::kSide];
  // A side byte that is neither bid nor ask drops the frame without touching the shared assembly
  // state.
  if (side != q::kBidSide && side != q::kAskSide) return;
  zel::VolDetail& detail = side == q::kBidSide ? zel::State().bid : zel::State().ask;
  // The wanted count is the smaller of the frame's 16-bit and 8-bit counts.
  int wanted = std::min<int>(Load16(b + q::kWanted16), b[q::kWanted8]);
  int first = b[q::kFirst];
  int count = std::min<int>(b[q::kCount], q::kMaxEntries);
  // A piece starting at position 1 restarts the count, so pieces of one side build up in the
  // shared state across frames and packets.
  if (first == 1) detail.received = 0;
  for (int i = 0; i < count; ++i) {
    int position = first + i;  // 1-based
    if (position >= 1 && position <= static_cast<int>(zel::VolDetail::kPositions))
      detail.values[position - 1] = Load24(b + q::kEntries + 3 * i);
    // Entries whose position lies outside 1..50 are still counted as received.
    ++detail.received;
  }
  // The detail is stored only when this piece ends exactly at the wanted count. For example, with
  // wanted 20, pieces (1,9), (10,9) and (19,2) complete it because 19 + 2 = 21.
  if (first + count != wanted + 1) return;
  int h = RdmGetStockCtxByNo(Load16(b + rivez::kFrameStockNo));
  if (h == -1) return;
  // Replacing the detail means removing the side's old entries and then setting positions
  // 0..stored-1, with stored capped at 50.
  unsigned stored = std::min(detail.received, zel::VolDetail::kPositions);
  if (side == q::kBidSide) {
    RdmRemoveAllBidVolDetail(h);
    for (unsigned i = 0; i < stored; ++i) RdmSetBidVolDetailAtIndex(h, static_cast<int>(i), detail.values[i]);
    Notify(zel::kMsgBidVolDetail, h);
  } else {
    RdmRemoveAllAskedVolDetail(h);
    for (unsigned i = 0; i < stored; ++i) RdmSetAskedVolDetailAtIndex(h, static_cast<int>(i), detail.values[i]);
    Notify(zel::kMsgAskedVolDetail, h);
  }
}

void CZelResolver::DeBig_V_Code(_bframe* frame) {
  namespace a = zel::alert;
  namespace w = rivez::alert_frame;
  const unsigned char* b = frame->b;
  // The record is zero-filled on the stack and valid only while the notifier runs.
  unsigned char record[a::kSize] = {};
  rivez::StoreHost32(record + a::kStockNo, Load16(b + rivez::kFrameStockNo));
  size_t textLength = w::kTextSize;
  // Trailing blanks and NULs are trimmed off the text, and the rest of its 16 bytes stay zero.
  while (textLength > 0 && (b[w::kText + textLength - 1] == ' ' || b[w::kText + textLength - 1] == '\0'))
    --textLength;
  std::memcpy(record + a::kText, b + w::kText, textLength);
  std::memcpy(record + a::kRaw1, b + w::kBid, 4);
  std::memcpy(record + a::kRaw2, b + w::kAsk, 4);
  // The time is read as HHMMSS, so 93015 gives 9, 30 and 15.
  uint32_t time = Load24(b + w::kTime);  // HHMMSS
  record[a::kHour] = static_cast<unsigned char>(time / 10000);
  record[a::kMinute] = static_cast<unsigned char>(time / 100 % 100);
  record[a::kSecond] = static_cast<unsigned char>(time % 100);
  // The flag byte splits into 2, 3 and 3 bits, so 0xD5 gives 3, 2 and 5.
  record[a::kFlagHigh] = b[w::kFlags] >> 6;
  record[a::kFlagMid] = (b[w::kFlags] >> 3) & 7;
  record[a::kFlagLow] = b[w::kFlags] & 7;
  rivez::StoreHost32(record + a::kValue1, Load32(b + w::kPrice));
  rivez::StoreHost32(record + a::kValue2, Load32(b + w::kVolume));
  Notify(zel::kMsgAlert, reinterpret_cast<intptr_t>(record));
}

void CZelResolver::DeBig_P_Code(_bframe* frame) {
  namespace pf = zel::pframe;
  const unsigned char* b = frame->b;
  unsigned char record[pf::kSize] = {};
  // The 16-bit number at frame byte 3 is widened to 32 bits in host order.
  rivez::StoreHost32(record + pf::kWord, Load16(b + 3));
  // Each 12-byte copy fills three consecutive 4-byte raw fields, leaving the zero gaps at 16 and
  // 32 untouched.
  std::memcpy(record + pf::kRaw1, b + 5, 12);   // bytes 5-16
  std::memcpy(record + pf::kRaw4, b + 17, 12);  // bytes 17-28
  rivez::StoreHost16(record + pf::kStockNo, Load16(b + 1));
  rivez::StoreHost16(record + pf::kTail, Load16(b + 29));
  Notify(zel::kMsgPFrame, reinterpret_cast<intptr_t>(record));
}
