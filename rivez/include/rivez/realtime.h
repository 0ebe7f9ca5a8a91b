// The real-time stream: 44-byte packets that carry either a run of 9-byte records or one 36-byte
// big frame. The codes and layouts here are shared by the client's resolver and the simulator's
// encoder. Multi-byte numbers are big-endian unless a comment says otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rivez {

// ---- packets ----
inline constexpr size_t kRtPacketSize = 44;
inline constexpr size_t kRtSequence = 0;  // 32-bit sequence number
inline constexpr size_t kRtKind = 4;      // kRtKindRecords or kRtKindFrame
inline constexpr size_t kRtCount = 7;     // records in the packet
inline constexpr size_t kRtBody = 8;      // the records, or the frame
inline constexpr uint8_t kRtKindRecords = 0;
inline constexpr uint8_t kRtKindFrame = '0';
inline constexpr size_t kRtRecordSize = 9;
inline constexpr size_t kRtRecordsPerPacket = (kRtPacketSize - kRtBody) / kRtRecordSize;  // 4
inline constexpr size_t kBigFrameSize = 36;

// ---- 9-byte records: the code at byte 1; records of one stock carry its number at bytes 2-3 ----
inline constexpr size_t kRecCode = 1;
inline constexpr size_t kRecStockNo = 2;
enum RecordCode : uint8_t {
  kRecLimitDown = 'a',    // 32-bit price at 4
  kRecLimitUp = 'A',      // 32-bit price at 4
  kRecTradeDate = 'D',
  kRecEvent = 'e',
  kRecBestPrice = 'f',    // a price level of the order book
  kRecIndexEvent = 'g',   // a market event of an index stock
  kRecFiveSecond = 'i',   // five-second index value
  kRecFiveSecond2 = 'y',  // the same for the second index
  kRecStatus = 'j',
  kRecIgnoredK = 'k',
  kRecIgnoredK2 = 'K',
  kRecIgnoredM = 'M',
  kRecNewsText = 'l',     // up to six bytes of news text
  kRecNewsMark = 'L',     // start or end ("999") of a news text
  kRecMarketState = 'm',
  kRecExchangeFlags = 'P',
  kRecLimits = 'R',       // both limits, 14 bits each
  kRecPrice = 's',
  kRecClock = 't',
  kRecSession = 'T',
  kRecVolume = 'V',
  kRecBestVolume = 'v',   // a volume level of the order book, or an order total
  kRecBreadth = 'X',
  kRecVirtual = 'Z',      // auction (virtual) values
  kRecClear = '*',
};

// Unit code in the low two bits of a price record's last byte: 3 means two decimals.
inline constexpr uint8_t kUnitTwoDecimals = 3;
inline constexpr uint32_t kMax24 = 0xFFFFFF;   // a 24-bit value (Value24 at bytes 4-6)
inline constexpr uint32_t kMax28 = 0x0FFFFFFF; // a 'V' record's 28-bit value

// 's' price kinds (byte 7 >> 4).
enum PriceKind : uint8_t {
  kPriceLast = 0, kPriceHigh = 1, kPriceLow = 2, kPriceOpen = 3, kPriceYst = 4,
  kPriceBid = 9, kPriceAsk = 10, kPriceDownPause = 11, kPriceUpPause = 12,
};
// 'V' volume kinds (byte 7 & 0x0F).
enum VolumeKind : uint8_t {
  kVolYst = 0, kVolTotal = 1, kVolBuyRecs = 6, kVolSellRecs = 7, kVolTime = 9, kVolAmount = 10, kVol5Ma = 11,
};
// 'Z' virtual (auction) kinds (byte 7 >> 4).
enum VirtualKind : uint8_t {
  kVirtualVol = 10, kVirtualPrice = 11, kVirtualBidVol = 12, kVirtualAskVol = 13, kVirtualTime = 14,
};
// 'v' codes of the order totals (byte 7).
enum TotalCode : uint8_t { kBidRecs = 12, kBidTotal = 13, kAskRecs = 14, kAskTotal = 15 };

// ---- big frames: the letter at byte 0; frames of one stock carry its number at bytes 1-2 ----
inline constexpr size_t kFrameCode = 0;
inline constexpr size_t kFrameStockNo = 1;
enum FrameCode : uint8_t {
  kFrameMatch = 's',        // one match-detail tick
  kFrameQueue = 'v',        // a piece of order-volume detail
  kFrameAlert = 'V',        // a large-order alert
  kFrameP = 'P',
  kFrameTextC = 'C', kFrameTextR = 'R', kFrameTextc = 'c', kFrameTextr = 'r',
  kFrameTextE = 'E', kFrameTextF = 'F', kFrameTexte = 'e', kFrameTextf = 'f',
};

// 's': time, price with its decimal count, volume, and the stock's match number.
namespace match_frame {
inline constexpr size_t kTime = 3;      // 24-bit HHMMSS
inline constexpr size_t kPrice = 6;     // 32-bit
inline constexpr size_t kDecimals = 10;
inline constexpr size_t kVolume = 11;   // 32-bit
inline constexpr size_t kMatchNo = 16;  // 32-bit
}  // namespace match_frame

// 'v': up to nine 24-bit entries of one side, filling positions first.. of the wanted count.
namespace queue_frame {
inline constexpr size_t kSide = 3;       // kBidSide or kAskSide
inline constexpr size_t kWanted16 = 4;   // 16-bit wanted count
inline constexpr size_t kWanted8 = 6;    // the wanted count again, 8 bits
inline constexpr size_t kFirst = 7;      // 1-based position of the first entry
inline constexpr size_t kCount = 8;
inline constexpr size_t kEntries = 9;    // 3 bytes each
inline constexpr size_t kMaxEntries = (kBigFrameSize - kEntries) / 3;  // 9
inline constexpr uint8_t kBidSide = 1;
inline constexpr uint8_t kAskSide = 33;
}  // namespace queue_frame

// 'V': time, price, flags (tick type in bits 3-5, decimals in bits 0-2), volume, bid, ask, and the
// code as blank-padded text.
namespace alert_frame {
inline constexpr size_t kTime = 3;    // 24-bit HHMMSS
inline constexpr size_t kPrice = 6;   // 32-bit
inline constexpr size_t kFlags = 10;
inline constexpr size_t kVolume = 11; // 32-bit
inline constexpr size_t kBid = 15;    // 32-bit
inline constexpr size_t kAsk = 19;    // 32-bit
inline constexpr size_t kText = 23;
inline constexpr size_t kTextSize = 12;
}  // namespace alert_frame

}  // namespace rivez
