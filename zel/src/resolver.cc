// Dispatch by service type, the notifier, and the handlers that need no decoding of their own.
#include "zel/resolver.h"

#include "state.h"

CZelResolver::CZelResolver() = default;
CZelResolver::CZelResolver(const CZelResolver&) = default;
CZelResolver& CZelResolver::operator=(const CZelResolver&) = default;
CZelResolver::~CZelResolver() = default;

// Looks up the service type by a linear scan of a fixed table and returns the matching handler's
// result unchanged. Each handler gets buffer, length and extra exactly as passed. An unknown type
// returns 0 and leaves the buffer untouched.
int CZelResolver::ZelResolver(unsigned long type, void* buffer, unsigned long length, void* extra) {
  using Handler = int (*)(void*, unsigned long, void*);
  struct Entry {
    unsigned long type;
    Handler handler;
  };
  // The real-time packet comes first: it is by far the most frequent.
  static constexpr Entry kTable[] = {
      {0x10000000ul, &ZelRtPkt},       {1002, &ZelTradeStatus},    {1006, &ZelStkRtQuote},
      {1007, &ZelStkTickerTape},       {1010, &ZelPlusMinus},      {1013, &ZelAfterTrans},
      {1015, &ZelNews},                {1019, &ZelDownLoadFile},   {1027, &ZelComModifyInfo},
      {1029, &ZelStkMatchDetail},      {1040, &ZelBigBoardBSD},    {0x10000001ul, &ZelRtDisConnect},
  };
  for (const Entry& e : kTable)
    if (e.type == type) return e.handler(buffer, length, extra);
  return 0;
}

void CZelResolver::AttachNotifier(ZELNOTIFIER notifier) {
  // The release store pairs with the acquire load in Notify, so a receiving thread never sees a
  // half-published notifier. Passing null detaches it.
  zel::State().notifier.store(notifier, std::memory_order_release);
}

void CZelResolver::Notify(unsigned short code, intptr_t param) {
  // With no notifier attached, no message is built and the code is dropped.
  ZELNOTIFIER notifier = zel::State().notifier.load(std::memory_order_acquire);
  if (!notifier) return;
  tagZELNOTIFYMSG message;
  message.wMsgCode = code;
  message.lParam = param;
  message.wReserved = 0;
  // The call is synchronous and points at a local message, so the notifier must not keep the
  // pointer after it returns.
  notifier(&message);
}

// Type 1027 is accepted and ignored, even with a null buffer.
int CZelResolver::ZelComModifyInfo(void*, unsigned long, void*) { return 0; }

int CZelResolver::ZelRtDisConnect(void*, unsigned long, void*) {
  // Buffer and length are not read; the disconnect always reports parameter 0.
  Notify(zel::kMsgDisconnect, 0);
  return 0;
}
