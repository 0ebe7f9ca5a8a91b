// Steps of the gateway text exchange shared by its returning and importing forms. The caller
// holds the connection's request lock. Socket failures throw CWinSockException.
#pragma once
#include <cstdint>

#include "exchange.h"
#include "rivez/gwy.h"
#include "wend/wend_sock.h"

namespace wend_detail {
inline constexpr int kGwyShortHeader = 2;  // a header did not arrive whole, or is not text
inline constexpr int kGwyNotHandled = 1;   // a reply this form does not take

// True when the request can be sent: bytes (or none) within the 64 MiB cap.
bool GwyRequestValid(const char* request, unsigned long requestLength);

// Sends the request as it is and reads the 17-character reply header: 0 with h filled, or
// kGwyShortHeader when the peer closed before the header was whole or it is not text.
int GwyAsk(CWendSock& s, const char* request, unsigned long requestLength, rivez::GwyHeader& h);

// Reads `length` bytes of data into `data`: 0, or 8 (nothing read) above the 64 MiB cap.
int GwyReadData(CWendSock& s, uint64_t length, Buffer& data);
}  // namespace wend_detail
