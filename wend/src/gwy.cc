// The gateway text exchange: the request goes out as it is, a 17-character text header comes back.
#include <cstdlib>
#include <cstring>
#include <string>

#include "exchange.h"
#include "rivez/gwy.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

using namespace wend_detail;

namespace {
constexpr int kShortHeader = 2;  // the gateway's header did not arrive whole (or is not text)
constexpr int kNotHandled = 1;   // a chunked reply, which this form does not return

// Sends the request and reads the header. 0 with h filled, or kShortHeader.
int Ask(CWendSock& s, const char* request, unsigned long requestLength, rivez::GwyHeader& h) {
  const int timeout = s.GetTimeout();
  s.Write(request, static_cast<int>(requestLength), timeout, nullptr, nullptr);
  uint8_t head[rivez::kGwyHeaderSize];
  size_t got = 0;
  while (got < sizeof head) {
    s.initLastTime();
    int n = s.Receive(reinterpret_cast<char*>(head + got), static_cast<int>(sizeof head - got), timeout);
    if (n == 0) return kShortHeader;
    got += static_cast<size_t>(n);
  }
  return rivez::ParseGwyHeader(head, h) ? 0 : kShortHeader;
}

// Reads `length` bytes of data (capped at 64 MiB: 8).
int ReadData(CWendSock& s, uint64_t length, Buffer& data) {
  if (length > rivez::kMaxPayload) return static_cast<int>(rivez::kErrOutOfMemory);
  data.Allocate(static_cast<size_t>(length));
  s.Read(reinterpret_cast<char*>(data.data()), static_cast<int>(length), s.GetTimeout(), nullptr, nullptr);
  return 0;
}

bool Valid(const char* request, unsigned long requestLength) {
  return (request || requestLength == 0) && requestLength <= rivez::kMaxPayload;
}
}  // namespace

int CWendSock::queryGWYData(const char* request, unsigned long requestLength, char* replyCode,
                            unsigned long* recordSize, unsigned long* totalSize, void** data) {
  if (replyCode) replyCode[0] = '\0';
  if (recordSize) *recordSize = 0;
  if (totalSize) *totalSize = 0;
  if (data) *data = nullptr;
  if (!Valid(request, requestLength)) return rivez::kErrBadArgument;

  platform::CSingleLock lock(requestLock_);
  rivez::GwyHeader h;
  if (int rc = Ask(*this, request, requestLength, h)) return rc;
  if (h.status != 0) return h.status;
  if (replyCode) std::memcpy(replyCode, h.code, sizeof h.code);
  if (h.size == -1) return kNotHandled;
  if (h.size < 0) return kShortHeader;
  const uint64_t total = static_cast<uint64_t>(h.count) * static_cast<uint64_t>(h.size);
  Buffer body;
  if (int rc = ReadData(*this, total, body)) return rc;
  if (recordSize) *recordSize = static_cast<unsigned long>(h.size);
  if (totalSize) *totalSize = static_cast<unsigned long>(total);
  if (data && total > 0) *data = body.Release();
  return 0;
}
