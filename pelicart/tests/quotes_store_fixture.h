// A market data store filled and changed through the resolver, as the feed does it: stocks come
// with a quote registration reply (service 1006), price changes with real-time packets, and the
// resolver's messages reach a notification queue that the test drains into views.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "feedlink/notify_queue.h"
#include "quarry/quarry.h"
#include "rivez/quote.h"
#include "shell/unit_view.h"
#include "zel/zel.h"

namespace quotes_test {

inline void Put32(unsigned char* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

struct StockSpec {
  std::string code;
  uint16_t no;
  uint32_t last, yst, vol, amount;
};

// The 444-byte quote record in wire order: two decimals, open 09:30, close 15:00, category K.
inline std::vector<unsigned char> QuoteRecord(const StockSpec& s) {
  namespace q = rivez::stkquo;
  std::vector<unsigned char> r(q::kSize, 0);
  std::memcpy(r.data(), s.code.data(), s.code.size());
  std::memcpy(r.data() + 16, s.code.data(), s.code.size());  // name
  r[32] = 'K';
  r[68] = s.code.back() == 'J' ? '2' : '1';  // exchange position: the market number
  Put32(r.data() + 80, s.no);
  Put32(r.data() + q::kLast, s.last);
  Put32(r.data() + q::kYst, s.yst);
  Put32(r.data() + q::kVol, s.vol);
  Put32(r.data() + q::kAmt, s.amount);
  Put32(r.data() + q::kUpStop, s.yst + s.yst / 10);
  Put32(r.data() + q::kDnStop, s.yst - s.yst / 10);
  r[q::kDeciPoint] = 2;
  r[q::kOpenHour] = 9, r[q::kOpenMin] = 30, r[q::kCloseHour] = 15, r[q::kCloseMin] = 0;
  return r;
}

// Replaces the store's stocks with these (the registration reply) and routes the resolver's
// messages into the queue.
inline void LoadStocks(const std::vector<StockSpec>& stocks, feedlink::NotifyQueue& queue) {
  CZelResolver::AttachNotifier(nullptr);
  RdmClearStockContext();
  std::vector<unsigned char> reply(16, 0);
  Put32(reply.data(), 7);
  Put32(reply.data() + 4, static_cast<uint32_t>(stocks.size()));
  for (const StockSpec& s : stocks) {
    const auto r = QuoteRecord(s);
    reply.insert(reply.end(), r.begin(), r.end());
  }
  uint32_t netId = 0;
  ASSERT_EQ(CZelResolver::ZelResolver(1006, reply.data(), reply.size(), &netId), 0);
  feedlink::NotifyQueue::Install(&queue);
  CZelResolver::AttachNotifier(&feedlink::NotifyQueue::Notifier);
  queue.Drain();
}

inline void StopFeed() {
  CZelResolver::AttachNotifier(nullptr);
  feedlink::NotifyQueue::Uninstall();
}

// One real-time packet with a last-price record ('s', kind 0, two decimals on the wire).
inline void SendLast(uint16_t no, uint32_t price) {
  unsigned char packet[44] = {};
  packet[7] = 1;
  unsigned char* r = packet + 8;
  r[1] = 's';
  r[2] = uint8_t(no >> 8), r[3] = uint8_t(no);
  r[4] = uint8_t(price >> 16), r[5] = uint8_t(price >> 8), r[6] = uint8_t(price);
  r[7] = 3;
  ASSERT_EQ(CZelResolver::ZelResolver(0x10000000, packet, sizeof packet, nullptr), 0);
}

// Hands what the queue holds to the views as the frame does: every note, then one drain call.
inline size_t Deliver(feedlink::NotifyQueue& queue, const std::vector<pelicart::CUnitView*>& views) {
  const std::vector<feedlink::Note> notes = queue.Drain();
  for (pelicart::CUnitView* view : views) {
    for (const feedlink::Note& note : notes) view->OnNotify(note);
    view->OnNotesDrained();
  }
  return notes.size();
}

}  // namespace quotes_test
