// Requests that run through the generic exchange (kind W).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "exchange.h"
#include "rivez/coding.h"
#include "rivez/records.h"
#include "platform/reply_block.h"
#include "rivez/requests.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

using namespace rivez;


// Both outputs are cleared before the null check, so every early return leaves them empty. The
// code is written into a 16-byte text field, first and count into 16-bit fields, and a constant 1
// and kind into single bytes. WRProtocol sends the body and fills out and length with the reply.
int CWendSock::TickerTape(const char* code, unsigned char kind, uint16_t first, uint16_t count, unsigned char** out,
                          unsigned long* length) {
  if (out) *out = nullptr;
  if (length) *length = 0;
  if (!code) return kErrBadArgument;
  // Zero-filled, so the bytes that no field sets go out as zero.
  uint8_t p[kTickerTapeSize] = {};
  StoreText(p + kTtCode, 16, code);
  Store16(p + kTtFirst, first);
  Store16(p + kTtCount, count);
  p[kTtOne] = 1;
  p[kTtKind] = kind;
  // Both length words say 4 although the whole 24-byte body follows.
  tagRIVEZ_SRVTYPE h = MakeSrvType(kTickerTape, kTickerTapeLengthWord);
  return WRProtocol(&h, p, sizeof p, out, length);
}

// Each of the count stock ids is encoded back to back, and selector travels in the subtype word.
// The reply is not returned to the caller. It goes to the resolver, with a pointer to selector as
// its context.
int CWendSock::QueryUpDownStocks(unsigned long selector, tagRIVEZ_STKID* ids, uint16_t count) {
  if (!ids && count != 0) return kErrBadArgument;
  // The extra byte keeps the allocation non-empty when count is 0. Only kStkIdSize * count bytes
  // are sent, so count 0 sends an empty body.
  std::unique_ptr<uint8_t[]> p(new uint8_t[kStkIdSize * count + 1]);
  for (uint16_t i = 0; i < count; ++i) EncodeStkId(ids[i], p.get() + kStkIdSize * i);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kUpDownStocks, static_cast<uint32_t>(kStkIdSize * count));
  h.subType = static_cast<uint32_t>(selector);
  platform::ReplyBlock reply;
  int rc = WRProtocol(&h, p.get(), kStkIdSize * count, &reply.data, &reply.length);
  // The resolver runs only on success with reply data. A successful empty reply returns 0 without
  // calling it.
  if (rc == 0 && reply.data) CallResolver(kUpDownStocks, reply.data, reply.length, &selector);
  return rc;
}

// This form returns the reply to the caller instead of a resolver. An output pointer is handed to
// WRProtocol only when data is given, and the result is copied back afterwards.
int CWendSock::Histroy(tagRIVEZ_HISQUOTEPARAM* parameters, unsigned long* length, void** data) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (!parameters) return kErrBadArgument;
  uint8_t p[kHisQuoteParamSize];
  EncodeHisQuoteParam(*parameters, p);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kHistory, kHisQuoteParamSize);
  unsigned char* out = nullptr;
  int rc = WRProtocol(&h, p, sizeof p, data ? &out : nullptr, length);
  if (data) *data = out;
  return rc;
}

// The encoded news parameters form the whole body, and the reply goes straight to out and length.
int CWendSock::AnnouncementInfo(tagRIVEZ_NEWSPARAM* parameters, unsigned char** out, unsigned long* length) {
  if (out) *out = nullptr;
  if (length) *length = 0;
  if (!parameters) return kErrBadArgument;
  uint8_t p[kNewsParamSize];
  EncodeNewsParam(*parameters, p);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kNews, kNewsParamSize);
  return WRProtocol(&h, p, sizeof p, out, length);
}

// No body is sent. The length word carries parameter parsed as a decimal number, for example "300"
// gives 300; a null parameter or text with no leading digits gives 0. Path goes to the resolver as
// its context, and its result is returned when reply data arrives.
int CWendSock::DownLoadFile(unsigned long fileType, const char* path, const char* parameter) {
  tagRIVEZ_SRVTYPE h = MakeSrvType(kDownload);
  h.subType = static_cast<uint32_t>(fileType);
  h.length = parameter ? static_cast<uint32_t>(std::strtoul(parameter, nullptr, 10)) : 0;
  platform::ReplyBlock reply;
  int rc = WRProtocol(&h, nullptr, 0, &reply.data, &reply.length);
  if (rc != 0 || !reply.data) return rc;
  return CallResolver(kDownload, reply.data, reply.length, const_cast<char*>(path));
}

// The two 16-bit positions are widened into 32-bit fields. The mode byte is 17 when first is
// nonzero and 16 when first is 0.
int CWendSock::queryExecMatchDetail(const char* code, uint16_t first, uint16_t second, unsigned char** out,
                                    unsigned long* length) {
  if (out) *out = nullptr;
  if (length) *length = 0;
  if (!code) return kErrBadArgument;
  uint8_t p[kMatchDetailSize] = {};
  StoreText(p + kMdCode, 16, code);
  Store32(p + kMdFirst, first);
  Store32(p + kMdSecond, second);
  p[kMdMode] = first != 0 ? 17 : 16;
  tagRIVEZ_SRVTYPE h = MakeSrvType(kMatchDetail, kMatchDetailSize);
  return WRProtocol(&h, p, sizeof p, out, length);
}

// Only groupId and kind are set before the header is passed on.
int CWendSock::QueryStockByGroupID(uint16_t group, unsigned char kind, unsigned char** out, unsigned long* length) {
  tagRIVEZ_TSDHDR t;
  t.groupId = group;
  t.kind = kind;
  return QuerySpecializedStock(&t, out, length);
}

// The encoded header is the whole body, and the reply goes straight to the caller.
int CWendSock::QuerySpecializedStock(tagRIVEZ_TSDHDR* header, unsigned char** out, unsigned long* length) {
  if (out) *out = nullptr;
  if (length) *length = 0;
  if (!header) return kErrBadArgument;
  uint8_t p[kTsdHdrSize];
  EncodeTsdHdr(*header, p);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kStockByGroup, kTsdHdrSize);
  return WRProtocol(&h, p, sizeof p, out, length);
}

// out must have room for kStkQuoSize bytes, which are all written on a reply with data. Both
// length words get the same value.
int CWendSock::LastQuo(tagRIVEZ_STKLASTQUOV2HDR* header, unsigned char* out) {
  if (!header || !out) return kErrBadArgument;
  uint8_t p[kStkLastQuoV2HdrSize];
  EncodeStkLastQuoV2Hdr(*header, p);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kLastQuo);
  // The server reads these two length words in little-endian order.
  uint8_t le[4];
  Store32LE(le, kLastQuoLengthWordLE);
  h.length = h.length2 = Load32(le);
  platform::ReplyBlock reply;
  int rc = WRProtocol(&h, p, sizeof p, &reply.data, &reply.length);
  if (rc == 0 && reply.data) {
    // out holds one quote record; a shorter reply leaves the rest zero.
    size_t n = std::min<size_t>(reply.length, kStkQuoSize);
    std::memcpy(out, reply.data, n);
    std::memset(out + n, 0, kStkQuoSize - n);
  }
  return rc;
}

// The caller's service number is used both as the request type and as the resolver code for the
// reply.
int CWendSock::IdxQuote(unsigned long service, tagRIVEZ_STKID* ids, uint16_t count) {
  if (!ids && count != 0) return kErrBadArgument;
  std::unique_ptr<uint8_t[]> p(new uint8_t[kStkIdSize * count + 1]);
  for (uint16_t i = 0; i < count; ++i) EncodeStkId(ids[i], p.get() + kStkIdSize * i);
  tagRIVEZ_SRVTYPE h = MakeSrvType(static_cast<uint32_t>(service), static_cast<uint32_t>(kStkIdSize * count));
  platform::ReplyBlock reply;
  int rc = WRProtocol(&h, p.get(), kStkIdSize * count, &reply.data, &reply.length);
  if (rc == 0 && reply.data) CallResolver(service, reply.data, reply.length, nullptr);
  return rc;
}

// One encoded stock id is the body, and the reply goes to out and length.
int CWendSock::QueryOrderVolDetail(tagRIVEZ_STKID* id, unsigned char** out, unsigned long* length) {
  if (out) *out = nullptr;
  if (length) *length = 0;
  if (!id) return kErrBadArgument;
  uint8_t p[kStkIdSize];
  EncodeStkId(*id, p);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kOrderVolDetail, kStkIdSize);
  return WRProtocol(&h, p, sizeof p, out, length);
}

// The id is stored first, then up to kRegHugeMax 32-bit values. A negative count stores none, and
// values beyond the cap are dropped. Unused slots stay zero. No count field is written in this
// layout.
int CWendSock::registerHugeVolReport(unsigned long id, const uint32_t* values, int count) {
  if (!values) return kErrBadArgument;
  uint8_t p[kReportRegSize] = {};
  Store32(p + kRegId, static_cast<uint32_t>(id));
  int n = std::clamp(count, 0, static_cast<int>(kRegHugeMax));
  for (int i = 0; i < n; ++i) Store32(p + kRegHugeValues + 4 * i, values[i]);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kRegisterReport, kReportRegSize);
  return WRProtocol(&h, p, sizeof p, nullptr, nullptr);
}

// Like registerHugeVolReport, but with 16-bit values and an explicit count field. The count stored
// is the clamped one, so it always matches the values written.
int CWendSock::registerSmartStockReport(unsigned long id, const uint16_t* values, int count) {
  if (!values) return kErrBadArgument;
  uint8_t p[kReportRegSize] = {};
  Store32(p + kRegId, static_cast<uint32_t>(id));
  int n = std::clamp(count, 0, static_cast<int>(kRegSmartMax));
  Store16(p + kRegSmartCount, static_cast<uint16_t>(n));
  for (int i = 0; i < n; ++i) Store16(p + kRegSmartValues + 2 * i, values[i]);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kRegisterReport, kReportRegSize);
  return WRProtocol(&h, p, sizeof p, nullptr, nullptr);
}

// The encoded record is sent, and only the reply status is returned.
int CWendSock::loginMis(tagRIVEZ_LOGMIS* record) {
  if (!record) return kErrBadArgument;
  uint8_t p[kLogMisSize];
  EncodeLogMis(*record, p);
  tagRIVEZ_SRVTYPE h = MakeSrvType(kLoginMis, kLogMisSize);
  return WRProtocol(&h, p, sizeof p, nullptr, nullptr);
}
