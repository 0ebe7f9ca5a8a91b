// Services 1007 (ticker tape), 1029 (match detail), 1041 (order queue), 1040 (per-minute group
// detail), 1010 (rise/fall counts).
#include <mutex>

#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivez/requests.h"
#include "rivezd/dispatcher.h"

namespace rivezd {

// Looks up the stock named at the code offset under the shared read lock. EncodeTicks then fills
// the payload from the kind byte and the 16-bit first and count fields. A missing stock gives
// kUnknownStock and a false return from the encoder gives kNotAvailable.
Reply Dispatcher::TickerTape(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  const uint8_t* p = r.payload.data();
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const SecurityState* s = market_.market.Find(CodeField(p + rivez::kTtCode));
  if (!s) {
    reply.status = kUnknownStock;
    return reply;
  }
  if (!EncodeTicks(market_.market, *s, p[rivez::kTtKind], rivez::Load16(p + rivez::kTtFirst), rivez::Load16(p + rivez::kTtCount),
                   reply.payload))
    reply.status = kNotAvailable;
  return reply;
}

Reply Dispatcher::MatchDetail(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  if (r.payload.size() < rivez::kMatchDetailSize) {
    reply.status = kBadRequest;
    return reply;
  }
  const uint8_t* p = r.payload.data();
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const SecurityState* s = market_.market.Find(CodeField(p + rivez::kMdCode));
  if (!s) {
    reply.status = kUnknownStock;
    return reply;
  }
  // Only the low 16 bits of the 32-bit first field reach EncodeMatches; e.g. 0x00010005 is passed
  // as 5.
  EncodeMatches(market_.market, *s, rivez::Load32(p + rivez::kMdFirst) & 0xFFFF, reply.payload);
  return reply;
}

Reply Dispatcher::OrderDetail(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  if (r.payload.size() < rivez::kStkIdSize) {
    reply.status = kBadRequest;
    return reply;
  }
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const SecurityState* s = market_.market.Find(CodeField(r.payload.data()));
  if (!s) {
    reply.status = kUnknownStock;
    return reply;
  }
  // The payload is sized to the fixed kOrderDetailSize before EncodeOrderDetail writes into it
  // through a raw pointer, so that size bounds what the encoder may write.
  reply.payload.resize(kOrderDetailSize);
  EncodeOrderDetail(market_.market, *s, reply.payload.data());
  return reply;
}

Reply Dispatcher::GroupDetail(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  // The payload is read as back-to-back kStkIdSize code fields, and a trailing partial field is
  // ignored. Unknown codes are skipped silently, so the reply can hold fewer records than codes
  // sent, or none, with a success status.
  for (size_t i = 0; i + rivez::kStkIdSize <= r.payload.size(); i += rivez::kStkIdSize)
    if (const SecurityState* s = market_.market.Find(CodeField(r.payload.data() + i)))
      EncodeGroupDetail(market_.market, *s, reply.payload);
  return reply;
}

Reply Dispatcher::UpDown(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  // Walks the codes the same way as GroupDetail; the request's subType is handed to EncodeUpDown
  // unchanged for every stock.
  for (size_t i = 0; i + rivez::kStkIdSize <= r.payload.size(); i += rivez::kStkIdSize)
    if (const SecurityState* s = market_.market.Find(CodeField(r.payload.data() + i)))
      EncodeUpDown(market_.market, *s, r.header.subType, reply.payload);
  return reply;
}

}  // namespace rivezd
