// The 444-byte quote record: the full quote of one stock as the server sends it (replies to the
// last-quote and registration requests) and as the store keeps it. The first 84 bytes are a
// stock-table record (records.h, kTsd...). Offsets are from the start of the record; numbers are
// big-endian on the wire unless a comment says otherwise.
#pragma once
#include <cstddef>

namespace rivez {

// The client converts the numbers marked "converted" into host order in place when it stores a
// record; the rest stay as received.
namespace stkquo {
inline constexpr size_t kSize = 444;
inline constexpr size_t kBid = 84, kAsked = 88, kLast = 92, kVol = 96, kSingleVol = 100, kAmt = 104;
inline constexpr size_t kInVol = 108, kOutVol = 112, kFirstOptmBidVol = 116, kFirstOptmAskedVol = 120;
inline constexpr size_t kUnkept1 = 124;  // two 32-bit words, converted, not kept
inline constexpr size_t kOpen = 132, kHigh = 136, kLow = 140, kUpStop = 144, kDnStop = 148;
inline constexpr size_t kYst = 152, kYstVol = 156, kFixVol = 160;
inline constexpr size_t kUnkept2 = 164;  // two 32-bit words, converted, not kept
inline constexpr size_t kOptmBid = 172, kOptmBidVol = 208, kOptmAsked = 244, kOptmAskedVol = 280;  // 9 x 32-bit
// Status word: taken as received, not converted. The store reads it as a little-endian word
// (the byte order of the machines the feed was designed between); bit 30 is set on add.
inline constexpr size_t kStatus = 316;
inline constexpr size_t kBidRec = 320, kBidVol = 324, kAskedRec = 328, kAskedVol = 332;
inline constexpr size_t kLastBuyRec = 336, kLastSellRec = 340, kLastTime = 344;
inline constexpr size_t kUnconverted = 348;  // 24 bytes, not converted, not kept
inline constexpr size_t kOddLotTime = 372, kOddLotVol = 376, kOddLotLast = 380, kOddLotBid = 384;
inline constexpr size_t kOddLotAsked = 388, kAvgBid = 392, kAvgAsked = 396;
inline constexpr size_t kVirtualLast = 400, kVirtualVol = 404, kVirtualBidVol = 408;
inline constexpr size_t kVirtualAskedVol = 412, kVirtualLastTime = 416, kLastTradeDate = 420;
inline constexpr size_t kDeciPoint = 424, kOpenHour = 425, kOpenMin = 426, kCloseHour = 427, kCloseMin = 428;
inline constexpr size_t kFlag1 = 429, kFlag2 = 430;
inline constexpr size_t kCurrencyShare = 431, kShare = 435, k5MAVol = 439;  // unaligned 32-bit
}  // namespace stkquo

}  // namespace rivez
