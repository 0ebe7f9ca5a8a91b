// Offsets of the 444-byte quote record (the client's store reads it at these offsets). The
// first 84 bytes are a stock-table record (rivez/records.h, kTsd...).
#pragma once
#include <cstddef>

namespace rivezd::quote {
inline constexpr size_t kBid = 84, kAsked = 88, kLast = 92, kVol = 96, kSingleVol = 100, kAmt = 104;
inline constexpr size_t kInVol = 108, kOutVol = 112, kFirstBidVol = 116, kFirstAskVol = 120;
inline constexpr size_t kOpen = 132, kHigh = 136, kLow = 140, kUpStop = 144, kDnStop = 148;
inline constexpr size_t kYst = 152, kYstVol = 156, kFixVol = 160;
inline constexpr size_t kOptmBid = 172, kOptmBidVol = 208, kOptmAsked = 244, kOptmAskedVol = 280;
inline constexpr size_t kStatus = 316;  // little-endian
inline constexpr size_t kBidRec = 320, kBidVol = 324, kAskedRec = 328, kAskedVol = 332;
inline constexpr size_t kLastBuyRec = 336, kLastSellRec = 340, kLastTime = 344;
inline constexpr size_t kAvgBid = 392, kAvgAsked = 396;
inline constexpr size_t kVirtualLast = 400, kVirtualVol = 404, kVirtualBidVol = 408, kVirtualAskedVol = 412;
inline constexpr size_t kVirtualTime = 416, kLastTradeDate = 420;
inline constexpr size_t kDeciPoint = 424, kOpenHour = 425, kOpenMin = 426, kCloseHour = 427, kCloseMin = 428;
inline constexpr size_t kCurrencyShare = 431, kShare = 435, k5MAVol = 439;
// Status word bits the simulator sets: warning status 1 (bits 2-5) for specially treated names.
inline constexpr unsigned kStatusWarned = 1u << 2;
}  // namespace rivezd::quote
