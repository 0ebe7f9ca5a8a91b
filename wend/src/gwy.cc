// The gateway text exchange: the request goes out as it is, a 17-character text header comes
// back. The returning form hands the data to the caller.
#include <cstring>

#include "gwy_exchange.h"
#include "rivez/services.h"

using namespace wend_detail;

namespace wend_detail {
bool GwyRequestValid(const char* request, unsigned long requestLength) {
  // A null request is allowed only with length 0, and no request may exceed the payload limit.
  return (request || requestLength == 0) && requestLength <= rivez::kMaxPayload;
}

int GwyAsk(CWendSock& s, const char* request, unsigned long requestLength, rivez::GwyHeader& h) {
  const int timeout = s.GetTimeout();
  // The request goes out raw, with no frame header in front of it.
  s.Write(request, static_cast<int>(requestLength), timeout, nullptr, nullptr);
  uint8_t head[rivez::kGwyHeaderSize];
  size_t got = 0;
  while (got < sizeof head) {
    // The activity time is refreshed before each partial read of the header.
    s.initLastTime();
    int n = s.Receive(reinterpret_cast<char*>(head + got), static_cast<int>(sizeof head - got), timeout);
    // A closed peer mid-header returns the short-header code instead of throwing, and the stream
    // is left out of step.
    if (n == 0) return kGwyShortHeader;
    got += static_cast<size_t>(n);
  }
  return rivez::ParseGwyHeader(head, h) ? 0 : kGwyShortHeader;
}

int GwyReadData(CWendSock& s, uint64_t length, Buffer& data) {
  // The limit is checked before allocating; for a length of 0, Allocate still reserves one byte.
  if (length > rivez::kMaxPayload) return static_cast<int>(rivez::kErrOutOfMemory);
  data.Allocate(static_cast<size_t>(length));
  if (length > 0)
    s.Read(reinterpret_cast<char*>(data.data()), static_cast<int>(length), s.GetTimeout(), nullptr, nullptr);
  return 0;
}
}  // namespace wend_detail

int CWendSock::queryGWYData(const char* request, unsigned long requestLength, char* replyCode,
                            unsigned long* recordSize, unsigned long* totalSize, void** data) {
  // The outputs are reset before validation, so every failure path leaves them empty.
  if (replyCode) replyCode[0] = '\0';
  if (recordSize) *recordSize = 0;
  if (totalSize) *totalSize = 0;
  if (data) *data = nullptr;
  if (!GwyRequestValid(request, requestLength)) return rivez::kErrBadArgument;

  platform::CSingleLock lock(requestLock_);
  rivez::GwyHeader h;
  if (int rc = GwyAsk(*this, request, requestLength, h)) return rc;
  if (h.status != 0) return h.status;
  if (replyCode) std::memcpy(replyCode, h.code, sizeof h.code);
  // A chunked reply (size -1) is not handled by this form; any other negative size counts as a bad
  // header.
  if (h.size == -1) return kGwyNotHandled;
  if (h.size < 0) return kGwyShortHeader;
  // The product is taken in 64 bits, so a large count times size is not truncated before
  // GwyReadData checks the limit.
  const uint64_t total = static_cast<uint64_t>(h.count) * static_cast<uint64_t>(h.size);
  Buffer body;
  if (int rc = GwyReadData(*this, total, body)) return rc;
  if (recordSize) *recordSize = static_cast<unsigned long>(h.size);
  if (totalSize) *totalSize = static_cast<unsigned long>(total);
  // Data is handed over only when total is above 0; otherwise the buffer is freed and *data stays
  // null.
  if (data && total > 0) *data = body.Release();
  return 0;
}
