// Quote requests that run their own exchange (kind S): registration, trade status, fixed
// transaction, market summary, index summary.
#include <algorithm>
#include <cstring>
#include <memory>

#include "exchange.h"
#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

using namespace rivez;
using namespace wend_detail;

namespace {
// Service 1006 after its header is built: sends the quote header and the field records, reads
// the reply and hands it to the resolver when notify is set.
int RegisterQuotes(CWendSock& s, tagRIVEZ_SRVTYPE& h, const tagRIVEZ_STKQUOHDR& header,
                   const tagRIVEZ_STKFIDID* fields, bool notify) {
  // Size is the header plus one field record per counted field; for example, 3 fields give
  // kStkQuoHdrSize + 3 * kStkFidIdSize. The type, subtype and both length words are overwritten
  // here. The service word and text fields the caller set in h are kept.
  const uint32_t n = StkQuoCount(header);
  if (n > 0 && !fields) return kErrBadArgument;
  const size_t size = kStkQuoHdrSize + size_t{kStkFidIdSize} * n;
  h.srvType = kRtStkQuo;
  h.subType = 0;
  h.length = h.length2 = static_cast<uint32_t>(size);
  Buffer body;
  body.Allocate(size);
  EncodeStkQuoHdr(header, body.data());
  for (uint32_t i = 0; i < n; ++i) EncodeStkFidId(fields[i], body.data() + kStkQuoHdrSize + kStkFidIdSize * i);

  platform::CSingleLock lock(WendAccess::RequestLock(s));
  SendFrame(s, h, body.data(), size);
  ReplyHeader r = ReadReply(s);
  int rc = 0;
  if (!AcceptReply(r, kRtStkQuo, kTypeChecked | kStatusShifted, rc)) return rc;
  tagREPORTMSG report = MakeReport(kRptStkQuo, r.wireLength, nullptr, 0, sizeof(tagREPORTMSG));
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(s, r, &report, data, cancelled);
  if (got != 0 || cancelled) return static_cast<int>(got);
  // netId is set from the header under its own lock, even when the reply has no data. The resolver
  // is then called while that lock is held, with a pointer to netId as its context. FailRt takes
  // the same lock to clear it.
  if (notify && WendAccess::HasResolver(s)) {
    platform::CSingleLock idLock(WendAccess::NetIdLock(s));
    uint32_t& netId = WendAccess::NetId(s);
    netId = header.netId;
    if (data.data()) WendAccess::Call(s, kRtStkQuo, data.data(), data.size(), &netId);
  }
  return 0;
}

// Sends a header-only request of an S method and reads its reply header.
ReplyHeader Ask(CWendSock& s, const tagRIVEZ_SRVTYPE& h) {
  SendFrame(s, h, nullptr, 0);
  return ReadReply(s);
}
}  // namespace

int CWendSock::RtStkQuo(tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields, int notify) {
  if (!header) return kErrBadArgument;
  tagRIVEZ_SRVTYPE h;
  return RegisterQuotes(*this, h, *header, fields, notify != 0);
}

// A null header throws rather than returning a code. A user under 13 characters goes into text1,
// and at most 11 password characters go into text2. A longer user fills text1 with its first 12
// characters and puts up to 11 more in text2; a 15-character user, for example, leaves 3 in text2.
int CWendSock::RtStkQuo(unsigned char flag, unsigned char option, const char* user, const char* password,
                        tagRIVEZ_STKQUOHDR* header, tagRIVEZ_STKFIDID* fields) {
  if (!header) throw CWinSockException(kErrBadArgument);
  tagRIVEZ_SRVTYPE h;
  h.serviceWord = option;
  const size_t userLength = user ? std::strlen(user) : 0;
  if (userLength < 13) {
    SetText(h.text1, user);
    SetText(h.text2, password, 11);
  } else {
    // A long user name runs on into the second field, and no password is sent.
    std::memcpy(h.text1, user, 12);
    SetText(h.text2, user + 12, 11);
  }
  // Byte 11 of text2 always carries flag, after whatever text was set.
  h.text2[11] = static_cast<char>(flag);
  return RegisterQuotes(*this, h, *header, fields, true);
}

// The reply is always read when accepted, even when status is null. It is copied into status, cut
// at kTradeStatusSize or zero-padded up to it.
int CWendSock::GetTradeStatus(tagRIVEZ_TRADESTATUS* status) {
  platform::CSingleLock lock(requestLock_);
  ReplyHeader r = Ask(*this, MakeSrvType(kTradeStatus));
  int rc = 0;
  if (!AcceptReply(r, kTradeStatus, kTypeChecked | kStatusRaw | kRejectCompression, rc)) return rc;
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(*this, r, nullptr, data, cancelled);
  if (got != 0) return static_cast<int>(got);
  if (status) {
    size_t n = std::min(data.size(), kTradeStatusSize);
    if (n) std::memcpy(status->bytes, data.data(), n);
    std::memset(status->bytes + n, 0, kTradeStatusSize - n);
  }
  return 0;
}

int CWendSock::GetTradeStatus() {
  platform::CSingleLock lock(requestLock_);
  ReplyHeader r = Ask(*this, MakeSrvType(kTradeStatus));
  int rc = 0;
  if (!AcceptReply(r, kTradeStatus, kTypeChecked | kStatusRaw | kRejectCompression, rc)) return rc;
  // Either length being 0 means there is no payload to read, so 0 is returned without calling the
  // resolver.
  if (r.decodedLength == 0 || r.wireLength == 0) return 0;
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(*this, r, nullptr, data, cancelled);
  if (got != 0) return static_cast<int>(got);
  // The resolver reads a whole 12-byte record; a shorter reply is padded with zeros.
  uint8_t record[kTradeStatusSize] = {};
  std::memcpy(record, data.data(), std::min(data.size(), kTradeStatusSize));
  CallResolver(kTradeStatus, record, kTradeStatusSize, nullptr);
  return 0;
}

int CWendSock::FixTran() {
  platform::CSingleLock lock(requestLock_);
  ReplyHeader r = Ask(*this, MakeSrvType(kFixTran));
  int rc = 0;
  if (!AcceptReply(r, kFixTran, kTypeChecked | kStatusRaw, rc)) return rc;
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(*this, r, nullptr, data, cancelled);
  if (got != 0 || !data.data()) return static_cast<int>(got);
  // At most 56 bytes are passed on, in a zero-padded 56-byte block.
  uint8_t record[kFixTranSize] = {};
  size_t n = std::min(data.size(), kFixTranSize);
  std::memcpy(record, data.data(), n);
  // The resolver is given the copied length, not the block size. For example, a 40-byte reply
  // passes 40, with zeros after it in the block.
  CallResolver(kFixTran, record, n, nullptr);
  return 0;
}

// Returns 1 when data reached the resolver and 0 otherwise, including on a rejected reply or a
// failed receive.
int CWendSock::DapanLastInfo() {
  platform::CSingleLock lock(requestLock_);
  ReplyHeader r = Ask(*this, MakeSrvType(kDapanLastInfo));
  int rc = 0;
  if (!AcceptReply(r, kDapanLastInfo, kTypeChecked | kStatusRaw, rc)) return 0;
  Buffer data;
  bool cancelled = false;
  if (ReceivePayload(*this, r, nullptr, data, cancelled) != 0 || !data.data()) return 0;
  CallResolver(kDapanLastInfo, data.data(), data.size(), nullptr);
  return 1;
}

int CWendSock::GetLastIdxQuote(tagRIVEZ_STKID* id, tagRIVEZ_IDXLASTINFO* out) {
  if (!id) return kErrBadArgument;
  uint8_t p[kStkIdSize];
  EncodeStkId(*id, p);
  platform::CSingleLock lock(requestLock_);
  SendFrame(*this, MakeSrvType(kLastIdxQuote, kStkIdSize), p, sizeof p);
  ReplyHeader r = ReadReply(*this);
  int rc = 0;
  // Uses the same accept flags as QueryComModifyInfo. A reply with data is copied into out, cut at
  // kIdxLastInfoSize or zero-padded up to it. A null out still reads the payload.
  if (!AcceptReply(r, kLastIdxQuote, kStatusFirst | kStatusShifted | kTypeChecked, rc)) return rc;
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(*this, r, nullptr, data, cancelled);
  if (got != 0) return static_cast<int>(got);
  if (out) {
    size_t n = std::min(data.size(), kIdxLastInfoSize);
    if (n) std::memcpy(out->bytes, data.data(), n);
    std::memset(out->bytes + n, 0, kIdxLastInfoSize - n);
  }
  return 0;
}
