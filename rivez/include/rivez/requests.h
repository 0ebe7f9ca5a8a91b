// Payload layouts of the requests that carry a body of their own (offsets from the payload start).
// Requests whose payload is one record of records.h are not repeated here.
#pragma once
#include <cstddef>

namespace rivez {
// Service 1007 (TickerTape). Both length words say 4 although 24 payload bytes follow.
inline constexpr size_t kTickerTapeSize = 24;
inline constexpr size_t kTickerTapeLengthWord = 4;
inline constexpr size_t kTtCode = 0;     // 16
inline constexpr size_t kTtFirst = 16;   // 16-bit first index
inline constexpr size_t kTtCount = 18;   // 16-bit count
inline constexpr size_t kTtOne = 20;     // byte 1
inline constexpr size_t kTtKind = 21;    // kind byte

// Service 1029 (queryExecMatchDetail).
inline constexpr size_t kMatchDetailSize = 28;
inline constexpr size_t kMdCode = 0;     // 16
inline constexpr size_t kMdFirst = 16;   // 32-bit (16 bits used)
inline constexpr size_t kMdSecond = 20;  // 32-bit (16 bits used)
inline constexpr size_t kMdMode = 24;    // 17 when first is non-zero, else 16

// Service 1026 (BackQuery): a 52-byte body, then `count` 16-byte entries.
inline constexpr size_t kBackQuerySize = 52;
inline constexpr size_t kBqText0 = 0;        // 12
inline constexpr size_t kBqText0Size = 12;
inline constexpr size_t kBqNumber = 12;      // 32-bit
inline constexpr size_t kBqText1 = 16;       // 8
inline constexpr size_t kBqText2 = 24;       // 8
inline constexpr size_t kBqText3 = 32;       // 16
inline constexpr size_t kBqShortTextSize = 8;
inline constexpr size_t kBqText3Size = 16;
inline constexpr size_t kBqByte = 48;
inline constexpr size_t kBqWord = 49;        // 16-bit
inline constexpr size_t kBqCount = 51;       // entry count, one byte

// Service 1038 (RegisterRtReport): a 72-byte body, then `count` 16-byte entries.
inline constexpr size_t kRtReportSize = 72;
inline constexpr size_t kRrId = 0;           // 32-bit
inline constexpr size_t kRrByte1 = 4;
inline constexpr size_t kRrText1 = 5;        // 8
inline constexpr size_t kRrText2 = 13;       // 8
inline constexpr size_t kRrShortTextSize = 8;
inline constexpr size_t kRrByte2 = 21;
inline constexpr size_t kRrByte3 = 22;
inline constexpr size_t kRrText3 = 23;       // 24
inline constexpr size_t kRrCount = 47;       // entry count, one byte
inline constexpr size_t kRrText4 = 48;       // 24
inline constexpr size_t kRrLongTextSize = 24;

// Service 1042 (registerHugeVolReport, registerSmartStockReport): a 256-byte body.
inline constexpr size_t kReportRegSize = 256;
inline constexpr size_t kRegId = 0;            // 32-bit
inline constexpr size_t kRegHugeValues = 4;    // up to three 32-bit values
inline constexpr size_t kRegHugeMax = 3;
inline constexpr size_t kRegSmartCount = 16;   // 16-bit count
inline constexpr size_t kRegSmartValues = 18;  // 16-bit values
inline constexpr size_t kRegSmartMax = 12;

// Service 1039 (LastQuo): both length words hold 24 in little-endian byte order.
inline constexpr size_t kLastQuoLengthWordLE = 24;

// Service 1035 (GetStktypeRec): word 2 = 4 x count, word 3 stays 0.
}  // namespace rivez
