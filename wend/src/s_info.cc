// Login, logging, history, news and query requests that run their own exchange (kind S).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "exchange.h"
#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivez/requests.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

using namespace rivez;
using namespace wend_detail;

// User and password travel in the header text fields with no body. The result is the reply status.
// Socket failures are not caught here and propagate as CWinSockException.
int CWendSock::AuthenSrv(const char* user, const char* password) {
  if (!user) return kErrNoUser;
  if (!password) return kErrNoPassword;
  tagRIVEZ_SRVTYPE h = MakeSrvType(kAuthen);
  h.serviceWord = 1;
  SetText(h.text1, user);
  SetText(h.text2, password);
  // The lock is taken only once the frame is built, so it covers just the send and the read that
  // must pair with it.
  platform::CSingleLock lock(requestLock_);
  SendFrame(*this, h, nullptr, 0);
  return static_cast<int>(ReadReply(*this).status);
}

// Unlike AuthenSrv, a socket failure is caught and its error number returned, so callers get an
// int in every case.
int CWendSock::ActionLog(unsigned long action, const char* text1, const char* text2) {
  tagRIVEZ_SRVTYPE h = MakeSrvType(kActionLog);
  h.serviceWord = static_cast<uint32_t>(action);
  SetText(h.text1, text1);
  SetText(h.text2, text2);
  try {
    platform::CSingleLock lock(requestLock_);
    SendFrame(*this, h, nullptr, 0);
    return static_cast<int>(ReadReply(*this).status);
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}

// This form delivers the reply to the resolver, with parameters as context, instead of to the
// caller. A compressed reply is refused by the accept flags. A decoded length of 0 returns 0
// without reading a payload.
int CWendSock::Histroy(tagRIVEZ_HISQUOTEPARAM* parameters) {
  if (!parameters) return kErrBadArgument;
  uint8_t p[kHisQuoteParamSize];
  EncodeHisQuoteParam(*parameters, p);
  platform::CSingleLock lock(requestLock_);
  SendFrame(*this, MakeSrvType(kHistory, kHisQuoteParamSize), p, sizeof p);
  ReplyHeader r = ReadReply(*this);
  int rc = 0;
  if (!AcceptReply(r, kHistory, kTypeChecked | kStatusShifted | kRejectCompression, rc)) return rc;
  if (r.decodedLength == 0) return 0;
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(*this, r, nullptr, data, cancelled);
  // A receive error is returned as is. A successful receive with no data returns 0 without calling
  // the resolver.
  if (got != 0 || !data.data()) return static_cast<int>(got);
  CallResolver(kHistory, data.data(), data.size(), parameters);
  return 0;
}

// Kinds 1 and 2 return 0 at once, with nothing sent. Other kinds pass a report built from the
// reply's wire length to the payload receive. A cancelled receive returns without calling the
// resolver.
int CWendSock::NewsInfo(tagRIVEZ_NEWSPARAM* parameters) {
  if (!parameters) return kErrBadArgument;
  if (parameters->kind == 1 || parameters->kind == 2) return 0;
  uint8_t p[kNewsParamSize];
  EncodeNewsParam(*parameters, p);
  platform::CSingleLock lock(requestLock_);
  SendFrame(*this, MakeSrvType(kNews, kNewsParamSize), p, sizeof p);
  ReplyHeader r = ReadReply(*this);
  int rc = 0;
  if (!AcceptReply(r, kNews, kTypeChecked | kStatusShifted, rc)) return rc;
  tagREPORTMSG report = MakeReport(kRptNews, r.wireLength, nullptr, 0, sizeof(tagREPORTMSG));
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(*this, r, &report, data, cancelled);
  if (got != 0 || cancelled || !data.data()) return static_cast<int>(got);
  CallResolver(kNews, data.data(), data.size(), parameters);
  return 0;
}

// The body is the fixed part followed by count raw broker entries. For example, count 2 makes it
// kBackQuerySize + 2 * kBrokerUserSize bytes. The resolver sees the data before the caller gets it
// through out, and length is set only on that path.
int CWendSock::BackQuery(const char* text0, unsigned long number, const char* text1, const char* text2,
                         const char* text3, unsigned char byte, uint16_t word, int count,
                         tagRIVEZ_BROKERUSER* entries, void** out, unsigned long* length) {
  if (out) *out = nullptr;
  if (length) *length = 0;
  // The count travels in one byte.
  if (count < 0 || count > 255 || (count > 0 && !entries)) return kErrBadArgument;
  try {
    Buffer body;
    body.Allocate(kBackQuerySize + kBrokerUserSize * static_cast<size_t>(count));
    uint8_t* p = body.data();
    StoreText(p + kBqText0, kBqText0Size, text0);
    Store32(p + kBqNumber, static_cast<uint32_t>(number));
    StoreText(p + kBqText1, kBqShortTextSize, text1);
    StoreText(p + kBqText2, kBqShortTextSize, text2);
    StoreText(p + kBqText3, kBqText3Size, text3);
    p[kBqByte] = byte;
    Store16(p + kBqWord, word);
    p[kBqCount] = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) std::memcpy(p + kBackQuerySize + kBrokerUserSize * i, entries[i].bytes, kBrokerUserSize);

    platform::CSingleLock lock(requestLock_);
    SendFrame(*this, MakeSrvType(kBackQuery, static_cast<uint32_t>(body.size())), p, body.size());
    ReplyHeader r = ReadReply(*this);
    if (r.status != 0) return static_cast<int>(r.status);
    // A status of 0 with another service yields success and leaves the outputs empty.
    if (r.service != kBackQuery) return 0;  // a reply of another type yields no data
    Buffer data;
    bool cancelled = false;
    // Any receive failure is reported as kErrBackQueryLength, not as the receive's own code.
    if (ReceivePayload(*this, r, nullptr, data, cancelled) != 0) return static_cast<int>(kErrBackQueryLength);
    if (!data.data()) return 0;
    CallResolver(kBackQuery, data.data(), data.size(), nullptr);
    if (length) *length = static_cast<unsigned long>(data.size());
    if (out) *out = data.Release();
    return 0;
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}

// No body is sent. On success with data, the resolver's own result is returned.
int CWendSock::QueryComModifyInfo() {
  platform::CSingleLock lock(requestLock_);
  SendFrame(*this, MakeSrvType(kComModifyInfo), nullptr, 0);
  ReplyHeader r = ReadReply(*this);
  int rc = 0;
  if (!AcceptReply(r, kComModifyInfo, kStatusFirst | kStatusShifted | kTypeChecked, rc)) return rc;
  Buffer data;
  bool cancelled = false;
  uint32_t got = ReceivePayload(*this, r, nullptr, data, cancelled);
  if (got != 0 || !data.data()) return static_cast<int>(got);
  return CallResolver(kComModifyInfo, data.data(), data.size(), nullptr);
}

// The body layout mirrors BackQuery's: a fixed part then count raw broker entries, with count
// limited to one byte. Only the reply status comes back. Socket failures become their error
// number.
int CWendSock::RegisterRtReport(unsigned long id, unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                const char* text1, const char* text2, const char* text3, const char* text4,
                                int count, tagRIVEZ_BROKERUSER* entries) {
  if (count < 0 || count > 255 || (count > 0 && !entries)) return kErrBadArgument;
  try {
    Buffer body;
    body.Allocate(kRtReportSize + kBrokerUserSize * static_cast<size_t>(count));
    uint8_t* p = body.data();
    Store32(p + kRrId, static_cast<uint32_t>(id));
    p[kRrByte1] = byte1;
    StoreText(p + kRrText1, kRrShortTextSize, text1);
    StoreText(p + kRrText2, kRrShortTextSize, text2);
    p[kRrByte2] = byte2;
    p[kRrByte3] = byte3;
    StoreText(p + kRrText3, kRrLongTextSize, text3);
    p[kRrCount] = static_cast<uint8_t>(count);
    StoreText(p + kRrText4, kRrLongTextSize, text4);
    for (int i = 0; i < count; ++i) std::memcpy(p + kRtReportSize + kBrokerUserSize * i, entries[i].bytes, kBrokerUserSize);

    platform::CSingleLock lock(requestLock_);
    SendFrame(*this, MakeSrvType(kRegisterRtReport, static_cast<uint32_t>(body.size())), p, body.size());
    return static_cast<int>(ReadReply(*this).status);
  } catch (const CWinSockException& e) {
    return static_cast<int>(e.GetErrorNo());
  }
}
