// The RIVEZ frame: the 44-byte request header (also the layout that starts every real-time
// packet) and the 20-byte reply header. All words are big-endian on the wire.
#pragma once
#include <cstdint>
#include <cstring>
#include "rivez/coding.h"
#include "rivez/realtime.h"

namespace rivez {
// Request header offsets.
inline constexpr size_t kHeaderSize = 44;
inline constexpr size_t kHdrService = 0;      // service type; 0xFFFFFFFF closes the connection
inline constexpr size_t kHdrSubType = 4;      // file type (1019), 1 (1021), selector (1010)
inline constexpr size_t kHdrLength = 8;       // payload length (1019: the file parameter)
inline constexpr size_t kHdrLength2 = 12;     // payload length again
inline constexpr size_t kHdrServiceWord = 16; // action code (1025), 1 (1001), option (1006)
inline constexpr size_t kHdrText1 = 20;       // user name, 12 bytes
inline constexpr size_t kHdrText2 = 32;       // password or second text, 12 bytes
inline constexpr size_t kHdrTextSize = 12;
inline constexpr size_t kHdrFlagByte = 43;    // service 1006: the flag byte (last byte of text 2)

// Real-time packets: rivez/realtime.h.

// Reply header offsets.
inline constexpr size_t kReplySize = 20;
inline constexpr size_t kRplService = 0;
inline constexpr size_t kRplStatus = 4;
inline constexpr size_t kRplCompression = 8;
inline constexpr size_t kRplDecodedLength = 12;
inline constexpr size_t kRplWireLength = 16;
}  // namespace rivez

// The request header in host form. EncodeSrvType writes it at the offsets above; text2[11] is the
// flag byte of service 1006.
struct tagRIVEZ_SRVTYPE {
  uint32_t srvType = 0;
  uint32_t subType = 0;
  uint32_t length = 0;
  uint32_t length2 = 0;
  uint32_t serviceWord = 0;
  char text1[12] = {};
  char text2[12] = {};
};

namespace rivez {
inline void EncodeSrvType(const tagRIVEZ_SRVTYPE& h, uint8_t* out /*44*/) {
  Store32(out + kHdrService, h.srvType);
  Store32(out + kHdrSubType, h.subType);
  Store32(out + kHdrLength, h.length);
  Store32(out + kHdrLength2, h.length2);
  Store32(out + kHdrServiceWord, h.serviceWord);
  std::memcpy(out + kHdrText1, h.text1, kHdrTextSize);
  std::memcpy(out + kHdrText2, h.text2, kHdrTextSize);
}
inline tagRIVEZ_SRVTYPE DecodeSrvType(const uint8_t* in /*44*/) {
  tagRIVEZ_SRVTYPE h;
  h.srvType = Load32(in + kHdrService);
  h.subType = Load32(in + kHdrSubType);
  h.length = Load32(in + kHdrLength);
  h.length2 = Load32(in + kHdrLength2);
  h.serviceWord = Load32(in + kHdrServiceWord);
  std::memcpy(h.text1, in + kHdrText1, kHdrTextSize);
  std::memcpy(h.text2, in + kHdrText2, kHdrTextSize);
  return h;
}
// A header with the service type and both length words set, everything else zero.
inline tagRIVEZ_SRVTYPE MakeSrvType(uint32_t service, uint32_t payloadLength = 0) {
  tagRIVEZ_SRVTYPE h;
  h.srvType = service;
  h.length = payloadLength;
  h.length2 = payloadLength;
  return h;
}

// The reply header in host form.
struct ReplyHeader {
  uint32_t service = 0;
  uint32_t status = 0;        // 0 = success, else the server's error number
  uint32_t compression = 0;   // 1 = Huffman, 0 = plain
  uint32_t decodedLength = 0; // payload length after decompression
  uint32_t wireLength = 0;    // payload bytes that follow the header
};
inline ReplyHeader DecodeReply(const uint8_t* in /*20*/) {
  ReplyHeader r;
  r.service = Load32(in + kRplService);
  r.status = Load32(in + kRplStatus);
  r.compression = Load32(in + kRplCompression);
  r.decodedLength = Load32(in + kRplDecodedLength);
  r.wireLength = Load32(in + kRplWireLength);
  return r;
}
inline void EncodeReply(const ReplyHeader& r, uint8_t* out /*20*/) {
  Store32(out + kRplService, r.service);
  Store32(out + kRplStatus, r.status);
  Store32(out + kRplCompression, r.compression);
  Store32(out + kRplDecodedLength, r.decodedLength);
  Store32(out + kRplWireLength, r.wireLength);
}
}  // namespace rivez
