// Request framing, reply encoding and the service switch; the small services are answered here,
// the others in handlers_*.cc.
#include "rivezd/dispatcher.h"

#include <cstring>
#include <mutex>

#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivez/requests.h"
#include "rivez/services.h"
#include "rivezd/directory.h"
#include "tessel/huffman.h"

namespace rivezd {

// rivez::TextLength gives the text length within size bytes, and trailing spaces are then dropped,
// so a space-padded fixed-width field yields only its content. A field of all spaces yields an
// empty string.
std::string CodeField(const uint8_t* p, size_t size) {
  size_t n = rivez::TextLength(p, size);
  while (n > 0 && p[n - 1] == ' ') --n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// For four services the payload size comes from the service type, whatever the header's length
// field says: download and close carry none. For every other service the header length is used,
// and a value above kMaxRequestPayload gives nullopt.
std::optional<uint32_t> PayloadLength(const tagRIVEZ_SRVTYPE& h) {
  switch (h.srvType) {
    case rivez::kTickerTape: return static_cast<uint32_t>(rivez::kTickerTapeSize);
    case rivez::kLastQuo: return static_cast<uint32_t>(rivez::kStkLastQuoV2HdrSize);
    case rivez::kDownload: return 0u;
    case rivez::kClose: return 0u;
    default: break;
  }
  if (h.length > kMaxRequestPayload) return std::nullopt;
  return h.length;
}

// The frame is the encoded header followed by the body. decodedLength is always the payload size,
// and wireLength is the number of body bytes actually sent.
Bytes EncodeReplyFrame(const Reply& reply, size_t compressAbove) {
  rivez::ReplyHeader h;
  h.service = reply.service;
  h.status = reply.status;
  h.decodedLength = static_cast<uint32_t>(reply.payload.size());
  Bytes out(rivez::kReplySize);
  // Compression is tried only above compressAbove. The upper bound keeps the size within the
  // unsigned argument Huffman_WriteTo takes.
  if (reply.payload.size() > compressAbove && reply.payload.size() <= UINT32_MAX / 2) {
    int encoded = 0;
    const char* data = Huffman_WriteTo(reply.payload.data(), static_cast<unsigned>(reply.payload.size()), &encoded);
    // The Huffman output is kept only if it is more than one byte and strictly shorter than the
    // payload. For example, 1000 bytes encoding to 600 gives a Huffman frame with wireLength 600
    // and decodedLength 1000. An encoding of 1000 or more falls through to a plain frame with both
    // lengths 1000.
    if (data && encoded > 1 && static_cast<size_t>(encoded) < reply.payload.size()) {
      h.compression = rivez::kHuffman;
      h.wireLength = static_cast<uint32_t>(encoded);
      rivez::EncodeReply(h, out.data());
      out.insert(out.end(), data, data + encoded);
      return out;
    }
  }
  h.compression = rivez::kPlain;
  h.wireLength = h.decodedLength;
  rivez::EncodeReply(h, out.data());
  out.insert(out.end(), reply.payload.begin(), reply.payload.end());
  return out;
}

// The first switch answers services that need no market data without taking the market lock; close
// sends nothing and asks the session to close. Only the remaining services reach the shared lock.
// Any service matched by neither switch gets kUnknownService and an empty payload.
Reply Dispatcher::Handle(const Request& r, SessionContext& s) {
  const uint32_t service = r.header.srvType;
  Reply reply;
  reply.service = service;
  switch (service) {
    case rivez::kClose:
      reply.send = false;
      reply.after = Reply::After::kClose;
      return reply;
    case rivez::kAuthen: return Authenticate(r, s, false);
    case rivez::kActionLog: return Authenticate(r, s, true);
    case rivez::kKeepAlive: return reply;
    case rivez::kRtStkQuo: return RegisterQuotes(r, s);
    case rivez::kLastQuo: return LastQuote(r);
    case rivez::kLastIdxQuote: return IndexInfo(r);
    case rivez::kStockByGroup: return StockList(r);
    case rivez::kDownload: return Download(r);
    case rivez::kStktypeRec: return StockTypes(r);
    case rivez::kTickerTape: return TickerTape(r);
    case rivez::kMatchDetail: return MatchDetail(r);
    case rivez::kOrderVolDetail: return OrderDetail(r);
    case rivez::kIdxQuote: return GroupDetail(r);
    case rivez::kUpDownStocks: return UpDown(r);
    case rivez::kHistory: return History(r);
    case rivez::kNews: return News(r);
    case rivez::kRegisterReport: return RegisterReport(r);
    // Requests the simulator acknowledges without data: broker queries, real-time report
    // registration, the information-system login, code modification info (none today).
    case rivez::kBackQuery:
    case rivez::kRegisterRtReport:
    case rivez::kLoginMis:
    case rivez::kComModifyInfo:
      return reply;
    default:
      break;
  }
  // A shared lock lets many sessions read the market at once. It is held until the reply is built,
  // because each encoder reads Market directly.
  std::shared_lock<std::shared_mutex> lock(market_.mutex);
  const Market& m = market_.market;
  switch (service) {
    case rivez::kTradeStatus:
      reply.payload.resize(rivez::kTradeStatusSize);
      EncodeTradeStatus(m, reply.payload.data());
      return reply;
    case rivez::kParams:
      reply.payload.resize(rivez::kParamsSize);
      EncodeParams(m, reply.payload.data());
      return reply;
    case rivez::kFixTran:
      reply.payload.resize(rivez::kFixTranSize);
      EncodeFixTran(m, reply.payload.data());
      return reply;
    case rivez::kDapanLastInfo:
      reply.payload.resize(rivez::kDapanLastInfoSize);
      EncodeMarketSummary(m, reply.payload.data());
      return reply;
    default:
      reply.status = kUnknownService;
      return reply;
  }
}

// The user name is trimmed of trailing spaces but the password is not, so trailing spaces in the
// password are compared. Only the action-log variant marks the session as logged in and records
// the user. Plain authentication only reports the result of Verify.
Reply Dispatcher::Authenticate(const Request& r, SessionContext& s, bool actionLog) {
  Reply reply;
  reply.service = r.header.srvType;
  const std::string user = CodeField(reinterpret_cast<const uint8_t*>(r.header.text1), rivez::kHdrTextSize);
  const std::string password(r.header.text2, rivez::TextLength(reinterpret_cast<const uint8_t*>(r.header.text2), rivez::kHdrTextSize));
  switch (accounts_.Verify(user, password)) {
    case Accounts::Check::kOk:
      if (actionLog) s.loggedIn = true, s.user = user;
      break;
    case Accounts::Check::kUnknownUser: reply.status = kUnknownUser; break;
    case Accounts::Check::kWrongPassword: reply.status = kWrongPassword; break;
  }
  return reply;
}

Reply Dispatcher::RegisterReport(const Request& r) {
  Reply reply;
  reply.service = r.header.srvType;
  if (r.payload.size() < rivez::kReportRegSize) {
    reply.status = kBadRequest;
    return reply;
  }
  const uint8_t* p = r.payload.data();
  // The id selects the feed in the registry. Id 0 makes SetAlert create the multicast entry, and
  // any other id must already exist or the reply gets kNotAvailable.
  const uint32_t id = rivez::Load32(p + rivez::kRegId);
  // The smart-stock form carries a count at +16; the large-volume form three values from +4:
  // 0, the threshold (lots; 0 cancels), 0.
  if (rivez::Load16(p + rivez::kRegSmartCount) != 0) return reply;
  const uint32_t threshold = rivez::Load32(p + rivez::kRegHugeValues + 4);
  if (!feeds_.SetAlert(id, threshold)) reply.status = kNotAvailable;
  return reply;
}

}  // namespace rivezd
