// Encoders of the real-time records the simulator sends: 9-byte small records and 36-byte big
// frames, laid out as the client's resolver decodes them. Multi-byte numbers are big-endian
// unless a comment says otherwise. Prices carry unit code 3 (two decimals, the stocks' decimal
// count), so the client stores them unscaled in units of 0.01.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "rivez/realtime.h"

namespace rivezd {

// The record and frame layouts (rivez/realtime.h) the simulator writes.
using rivez::kBigFrameSize;
using rivez::kMax24;
using rivez::kMax28;
using rivez::kUnitTwoDecimals;
using rivez::PriceKind;
using enum rivez::PriceKind;
using rivez::VolumeKind;
using enum rivez::VolumeKind;
using rivez::VirtualKind;
using enum rivez::VirtualKind;
using rivez::TotalCode;
using enum rivez::TotalCode;

// ---- stock records (bytes 2-3: stock number) ----
void EncodePrice(uint8_t* r, uint16_t no, PriceKind kind, uint32_t price);
// 28-bit value, low byte first at byte 4; larger values are saturated.
void EncodeVolume(uint8_t* r, uint16_t no, VolumeKind kind, uint32_t value);
void EncodeTradeTime(uint8_t* r, uint16_t no, int sec);
void EncodeLimitUp(uint8_t* r, uint16_t no, uint32_t price);    // 'A'
void EncodeLimitDown(uint8_t* r, uint16_t no, uint32_t price);  // 'a'
// 'f': level 0-8 of the bid (ask = false) or ask side.
void EncodeBestPrice(uint8_t* r, uint16_t no, bool ask, int level, uint32_t price);
// 'v': level 0-8 volume; level 0 also has the first-best codes (EncodeFirstVolume).
void EncodeBestVolume(uint8_t* r, uint16_t no, bool ask, int level, uint32_t volume);
void EncodeFirstVolume(uint8_t* r, uint16_t no, bool ask, uint32_t volume);
void EncodeTotal(uint8_t* r, uint16_t no, TotalCode code, uint32_t value);
void EncodeVirtual(uint8_t* r, uint16_t no, VirtualKind kind, uint32_t value);

// ---- market records ----
void EncodeTradeDate(uint8_t* r, int year, int month, int day);   // 'D'
void EncodeClock(uint8_t* r, int sec);                            // 't'
void EncodeSession(uint8_t* r, uint8_t statusCode);               // 'T', 240 trading minutes
void EncodeMarketState(uint8_t* r, uint8_t kind, uint8_t market); // 'm' (3 opens a day, 4 closes)
// 'X': selector byte and two 16-bit counts (little-endian).
void EncodeBreadth(uint8_t* r, uint8_t selector, uint16_t first, uint16_t second);
// 'i' / 'y': five-second index value (0.01 points) for slot n (counting from 09:15:00, 1-based).
void EncodeFiveSecond(uint8_t* r, char code, uint8_t selector, uint32_t value, uint16_t slot);
void EncodeNewsStart(uint8_t* r, const char tag[3], uint16_t length, uint8_t type);  // 'L'
void EncodeNewsPiece(uint8_t* r, const uint8_t* text, size_t n);                    // 'l', n <= 6
void EncodeNewsEnd(uint8_t* r, uint8_t type);                                        // 'L' "999"
void EncodeClear(uint8_t* r);                                                        // '*'

// ---- big frames ----
// 's': one match (time HHMMSS, price, volume, a fourth value: the stock's match number).
void EncodeMatchFrame(uint8_t* f, uint16_t no, int sec, uint32_t price, uint32_t volume, uint32_t matchNo);
// 'v': one piece of order-volume detail. side: false bid (1), true ask (33). first is 1-based;
// count <= 9 entries of 24 bits from `entries`.
void EncodeQueueFrame(uint8_t* f, uint16_t no, bool ask, uint8_t wanted, uint8_t first, uint8_t count,
                      const uint32_t* entries);
// 'V': large-order alert: time, price, tick type, volume, bid and ask, the code as text.
void EncodeAlertFrame(uint8_t* f, uint16_t no, int sec, uint32_t price, uint8_t type, uint32_t volume,
                      uint32_t bid, uint32_t ask, std::string_view code);

// A long text of the second form: an 'F' start frame whose bytes 1-6 hold `code` (the first six
// bytes of the block header the client assembles), byte 18 '0' and bytes 19-20 the length, then
// 'f' frames with 18 bytes of text each from byte 18, then an 'F' end frame (byte 18 '9').
// Appends the 36-byte frames to out; texts longer than 65,535 bytes are cut.
void EncodeLongText(std::vector<uint8_t>& out, const char code[6], const uint8_t* text, size_t length);

}  // namespace rivezd
