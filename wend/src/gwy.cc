// The gateway text exchange, returning form.
#include <cstdlib>
#include <cstring>

#include "exchange.h"
#include "rivez/gwy.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

using namespace wend_detail;

namespace {
constexpr int kShortHeader = 2;  // the gateway's header did not arrive whole (or is not text)
constexpr int kChunked = 1;      // a chunked reply, which this form does not return
}  // namespace

int CWendSock::queryGWYData(const char* request, unsigned long requestLength, char* replyCode,
                            unsigned long* recordSize, unsigned long* totalSize, void** data) {
  if (replyCode) replyCode[0] = '\0';
  if (recordSize) *recordSize = 0;
  if (totalSize) *totalSize = 0;
  if (data) *data = nullptr;
  if ((!request && requestLength > 0) || requestLength > rivez::kMaxPayload) return rivez::kErrBadArgument;

  platform::CSingleLock lock(requestLock_);
  const int timeout = timeout_;
  Write(request, static_cast<int>(requestLength), timeout, nullptr, nullptr);

  uint8_t head[rivez::kGwyHeaderSize];
  size_t got = 0;
  while (got < sizeof head) {
    initLastTime();
    int n = Receive(reinterpret_cast<char*>(head + got), static_cast<int>(sizeof head - got), timeout);
    if (n == 0) return kShortHeader;
    got += static_cast<size_t>(n);
  }
  rivez::GwyHeader h;
  if (!rivez::ParseGwyHeader(head, h)) return kShortHeader;
  if (h.status != 0) return h.status;
  if (replyCode) std::memcpy(replyCode, h.code, sizeof h.code);
  if (h.size == -1) return kChunked;
  if (h.size < 0) return kShortHeader;
  const uint64_t total = static_cast<uint64_t>(h.count) * static_cast<uint64_t>(h.size);
  if (total > rivez::kMaxPayload) return rivez::kErrOutOfMemory;

  Buffer body;
  body.Allocate(total);
  Read(reinterpret_cast<char*>(body.data()), static_cast<int>(total), timeout, nullptr, nullptr);
  if (recordSize) *recordSize = static_cast<unsigned long>(h.size);
  if (totalSize) *totalSize = static_cast<unsigned long>(total);
  if (data && total > 0) *data = body.Release();
  return 0;
}
