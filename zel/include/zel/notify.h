// The message the resolver hands to the attached notifier after each change of the store, and the
// message codes. The record is built on the resolver's stack and valid only during the call; a
// parameter that points to a record (codes 304, 305, 1280) points to the resolver's memory, also
// valid only during the call: a notifier copies what it keeps.
#pragma once
#include <cstddef>
#include <cstdint>

// Packed, fields in this order. The parameter is pointer-sized (64 bits here) so that it can carry
// a pointer; it holds a stock context handle (sign-extended, -1 for none), a pointer to a record
// or a small number, as the code says; 0 when unused.
#pragma pack(push, 1)
struct tagZELNOTIFYMSG {
  uint16_t wMsgCode;  // message code, host order
  intptr_t lParam;    // parameter
  uint16_t wReserved; // zero
};
#pragma pack(pop)
static_assert(offsetof(tagZELNOTIFYMSG, lParam) == 2, "parameter follows the code");
static_assert(sizeof(tagZELNOTIFYMSG) == 4 + sizeof(intptr_t), "packed record");

typedef void (*ZELNOTIFIER)(tagZELNOTIFYMSG* message);

// Message codes (parameter in brackets).
namespace zel {
enum NotifyCode : uint16_t {
  kMsgLastTime = 0,        // [stock] last trade time set; also the "no event" code of some records
  kMsgQuotesLoaded = 1,    // [0] full quotes were (re)loaded
  kMsgDisconnect = 3,      // [0] real-time link lost
  kMsgDayOff = 4,          // [1] day-off flag set
  kMsgTradeDate = 5,       // [0]
  kMsgTradeTime = 6,       // [0]
  kMsgMarketStatus = 7,    // [market number; 1 for a trading-session record]
  kMsgClearDay = 8,        // [0] clear of the day's data announced
  // 257..306 [stock]: one quote field changed
  kMsgYst = 257, kMsgYstVol = 258, kMsgUpStop = 259, kMsgDnStop = 260, kMsgStatus = 261,
  kMsgBid = 262, kMsgAsked = 263, kMsgLast = 264, kMsgVol = 265, kMsgOpen = 266, kMsgHigh = 267,
  kMsgLow = 268, kMsgFixVol = 269, kMsgDownPause = 270, kMsgUpPause = 271, kMsgStlmnt = 272,
  kMsgFirstBidVol = 273, kMsgFirstAskedVol = 274, kMsgBidVols = 275, kMsgAskedVols = 276,
  kMsgBidPrices = 277, kMsgAskedPrices = 278, kMsgCtrHigh = 279, kMsgCtrLow = 280,
  kMsgMatchDetail = 281, kMsgLastBuyRec = 282, kMsgLastSellRec = 283, kMsgShortInt = 284,
  kMsgOddLotBid = 285, kMsgOddLotAsked = 286, kMsgOddLotLast = 287, kMsgOddLotVol = 288,
  kMsgOddLotTime = 289, kMsgAvgBid = 290, kMsgAvgAsked = 291, kMsgAmt = 292,
  kMsgBidVolDetail = 293, kMsgAskedVolDetail = 294, kMsgVirtualVol = 295, kMsgVirtualLast = 296,
  kMsgVirtualBidVol = 297, kMsgVirtualAskedVol = 298, kMsgVirtualTime = 299,
  kMsgBidVolTotal = 300, kMsgAskedVolTotal = 301, kMsgBidRec = 302, kMsgAskedRec = 303,
  kMsgAlert = 304,         // [pointer to a 50-byte alert record, zel/frames.h]
  kMsgPFrame = 305,        // [pointer to a 40-byte record, zel/frames.h]
  kMsg5MAVol = 306,
  kMsgIndex5Sec = 514,     // [index stock] five-second index value stored
  // 515..520, 531..538, 541..548, 1025..1033, 1040..1042 [index stock or -1]: market events
  // 521..530 [index stock]: market breadth counts
  kMsgUpStopCount = 521, kMsgUpCount = 522, kMsgDownStopCount = 523, kMsgDownCount = 524,
  kMsgEquCount = 525, kMsgUnExecCount = 526, kMsgBidCount = 527, kMsgBidStopCount = 528,
  kMsgAskedCount = 529, kMsgAskedStopCount = 530,
  // 549, 550, 551, 1281 [16-bit number of the event record]: events 0, 1, 2, 240
  // 769..775 [0]: exchange flag bits
  kMsgNews = 776,          // [type letter | news row << 8] news complete
  kMsgNews4 = 777,         // the same for news of type '4'
  kMsgLongText = 1280,     // [pointer to the assembled long-text block, zel/frames.h]
};
}  // namespace zel
