// Records the resolver passes by pointer with its messages. All numbers in them are host order
// unless marked "as received" (four raw bytes of the frame, order untouched). Read them with
// memcpy at these offsets: the records are byte arrays, not aligned structures.
#pragma once
#include <cstddef>

namespace zel {
// Large-order alert, message 304: 50 bytes.
namespace alert {
inline constexpr size_t kSize = 50;
inline constexpr size_t kStockNo = 0;      // 32-bit stock number
inline constexpr size_t kText = 4;         // 16 bytes: text, trailing blanks removed, NUL-filled
inline constexpr size_t kTextSize = 16;
inline constexpr size_t kRaw1 = 20;        // 4 bytes as received
inline constexpr size_t kRaw2 = 24;        // 4 bytes as received
inline constexpr size_t kZero = 28;        // 8 zero bytes
inline constexpr size_t kHour = 36, kMinute = 37, kSecond = 38;  // one byte each
inline constexpr size_t kFlagHigh = 39;    // frame byte 10 >> 6
inline constexpr size_t kFlagMid = 40;     // (frame byte 10 >> 3) & 7
inline constexpr size_t kFlagLow = 41;     // frame byte 10 & 7
inline constexpr size_t kValue1 = 42;      // 32-bit
inline constexpr size_t kValue2 = 46;      // 32-bit
}  // namespace alert

// Record of message 305: 40 bytes.
namespace pframe {
inline constexpr size_t kSize = 40;
inline constexpr size_t kWord = 0;         // 32-bit, from a 16-bit number
inline constexpr size_t kRaw1 = 4, kRaw2 = 8, kRaw3 = 12;    // 4 bytes as received each
inline constexpr size_t kZero1 = 16;       // 4 zero bytes
inline constexpr size_t kRaw4 = 20, kRaw5 = 24, kRaw6 = 28;  // 4 bytes as received each
inline constexpr size_t kZero2 = 32;       // 4 zero bytes
inline constexpr size_t kStockNo = 36;     // 16-bit
inline constexpr size_t kTail = 38;        // 16-bit
}  // namespace pframe

// Long-text block of message 1280: a 26-byte header, then the text (header length bytes).
// The header fields other than the frame letter and the length are copied from the starting
// frame as received; their meaning belongs to the views that show the text.
namespace longtext {
inline constexpr size_t kHeaderSize = 26;
inline constexpr size_t kLetter = 20;      // the starting frame's letter ('C', 'R', 'E' or 'F')
inline constexpr size_t kLength = 22;      // 32-bit text length
}  // namespace longtext
}  // namespace zel
