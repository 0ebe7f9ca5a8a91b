// The records that requests carry and replies return.
//
// Two kinds:
// - request records that callers fill in host form (plain structs with natural field types);
//   Encode...() writes each at its wire offsets, big-endian, into a buffer of ...Size bytes and
//   Decode...() reads it back (the simulator's side);
// - reply records handed over in wire form (a byte block of the record's size); the offsets of
//   their fields are given here and are read with the load helpers of coding.h.
// Texts are NUL-padded 8-bit fields; a text that fills its field has no terminator.
#pragma once
#include <cstdint>
#include <cstring>
#include "rivez/coding.h"

// ---- request records (host form) ----

// Stock code, 16 bytes; the wire form is the same bytes.
struct tagRIVEZ_STKID {
  char code[16] = {};
};

// Stock code and a 32-bit field selector (big-endian on the wire).
struct tagRIVEZ_STKFIDID {
  char code[16] = {};
  uint32_t selector = 0;
};

// Header of a real-time quote registration (service 1006). The number of tagRIVEZ_STKFIDID
// records that follow is count1 + count2 + count3.
struct tagRIVEZ_STKQUOHDR {
  uint32_t netId = 0;          // +0
  uint8_t flags[4] = {};       // +4..+7; +7 is always sent as 1
  uint16_t count1 = 0;         // +8
  uint16_t count2 = 0;         // +10
  uint16_t word12 = 0;         // +12
  uint16_t count3 = 0;         // +14
  uint32_t word16 = 0;         // +16
};

// History request (service 1012). Dates are year, month, day.
struct tagRIVEZ_HISQUOTEPARAM {
  char code[16] = {};          // +0
  uint16_t kind = 0;           // +16 history kind (4, 8, 16, 32, 64, 128, 256; 2 closing quotes)
  uint16_t word = 0;           // +18
  uint16_t startYear = 0;      // +20
  uint8_t startMonth = 0;      // +22
  uint8_t startDay = 0;        // +23
  uint16_t endYear = 0;        // +24
  uint8_t endMonth = 0;        // +26
  uint8_t endDay = 0;          // +27
};

// Stock list query by group (service 1030).
struct tagRIVEZ_TSDCOND {
  uint16_t first = 0;
  uint16_t second = 0;
  uint32_t value = 0;
};
struct tagRIVEZ_TSDHDR {
  uint16_t groupId = 0;        // +0
  uint8_t kind = 0;            // +2
  tagRIVEZ_TSDCOND cond[5];    // +3, 8 bytes each
  uint8_t flag = 0;            // +43
};

// News request (service 1015): the kind byte and 23 bytes as the caller fills them (the
// announcement form: '4' at +1, texts at +4 and +16).
struct tagRIVEZ_NEWSPARAM {
  uint8_t kind = 0;
  char data[23] = {};
};

// Last quote request (service 1039): the code and a byte 1 at +16.
struct tagRIVEZ_STKLASTQUOV2HDR {
  char code[16] = {};
  uint8_t flag = 1;
  uint8_t reserved[7] = {};
};

// Login record of service 1043 (all single bytes and texts: the wire form is the same bytes).
struct tagRIVEZ_LOGMIS {
  uint8_t first = 0;           // +0
  char text1[20] = {};         // +1
  char text2[20] = {};         // +21
  uint8_t second = 0;          // +41
  char host[4] = {};           // +42 host name of the real-time server
  uint8_t third = 0;           // +46
};

// Opaque 16-byte entry of services 1026 and 1038, sent as given.
struct tagRIVEZ_BROKERUSER {
  uint8_t bytes[16] = {};
};

// Group entry of service 1035: a 16-bit group number (big-endian on the wire) and two bytes.
struct tagRIVEZ_GROUPID {
  uint16_t groupId = 0;
  uint8_t rest[2] = {};
};

// ---- reply records (wire form) ----

// Trade status (service 1002), 12 bytes as received: the 16-bit fields stay big-endian.
struct tagRIVEZ_TRADESTATUS {
  uint8_t bytes[12] = {};
};
// Stock type record (service 1035), 83 bytes. GetStktypeRec converts the fields at +0, +29
// (16-bit) and +68 (32-bit) to host order; read them with LoadHost16/LoadHost32.
struct tagRIVEZ_STKTYPE_REC {
  uint8_t bytes[83] = {};
};
// Server parameters (service 1018), 632 bytes, numbers big-endian.
struct tagRIVEZ_PARAMS {
  uint8_t bytes[632] = {};
};
// Index summary of service 1016. The server's record is copied in as received, at most this size.
struct tagRIVEZ_IDXLASTINFO {
  uint8_t bytes[128] = {};
};
// Stock-table record (service 1030 with group 0xFFFF and kind 4), 84 bytes.
struct tagRIVEZ_TSD04 {
  uint8_t bytes[84] = {};
};

namespace rivez {
inline constexpr size_t kStkIdSize = 16;
inline constexpr size_t kStkFidIdSize = 20;
inline constexpr size_t kStkQuoHdrSize = 20;
inline constexpr size_t kHisQuoteParamSize = 28;
inline constexpr size_t kTsdHdrSize = 44;
inline constexpr size_t kNewsParamSize = 24;
inline constexpr size_t kStkLastQuoV2HdrSize = 24;
inline constexpr size_t kLogMisSize = 47;
inline constexpr size_t kBrokerUserSize = 16;
inline constexpr size_t kGroupIdSize = 4;
inline constexpr size_t kTradeStatusSize = 12;
inline constexpr size_t kStktypeRecSize = 83;
inline constexpr size_t kParamsSize = 632;
inline constexpr size_t kIdxLastInfoSize = sizeof(tagRIVEZ_IDXLASTINFO);
inline constexpr size_t kTsd04Size = 84;
inline constexpr size_t kStkQuoSize = 444;       // quote record of service 1039 and the quote reply
inline constexpr size_t kFixTranSize = 56;       // service 1013
inline constexpr size_t kDapanLastInfoSize = 128; // service 1024

// tagRIVEZ_TRADESTATUS offsets.
inline constexpr size_t kTsYear = 0;      // 16-bit
inline constexpr size_t kTsMonth = 2;
inline constexpr size_t kTsDay = 3;
inline constexpr size_t kTsHour = 4;
inline constexpr size_t kTsMinute = 5;
inline constexpr size_t kTsSecond = 6;
inline constexpr size_t kTsStatus = 7;    // exchange status byte
inline constexpr size_t kTsMinutes = 8;   // 16-bit number of trading minutes
inline constexpr size_t kTsDayOff = 10;   // 16-bit day-off flag

// tagRIVEZ_STKTYPE_REC offsets of the converted fields.
inline constexpr size_t kStrWord0 = 0;    // 16-bit
inline constexpr size_t kStrWord29 = 29;  // 16-bit
inline constexpr size_t kStrWord68 = 68;  // 32-bit

// tagRIVEZ_PARAMS offsets.
inline constexpr size_t kPrmStknameSeq = 0;    // sequence text of the stock name file
inline constexpr size_t kPrmStknameSeqSize = 12;
inline constexpr size_t kPrmStktypeSeq = 12;   // sequence text of the stock type file
inline constexpr size_t kPrmStktypeSeqSize = 36;
inline constexpr size_t kPrmSelfStockLimit = 48;  // 32-bit
inline constexpr size_t kPrmMarketCount = 52;     // 32-bit count of market entries
inline constexpr size_t kPrmMarkets = 56;         // 22-byte entries
inline constexpr size_t kPrmMarketSize = 22;      // byte 0 market, bytes 13-16 a 32-bit value, byte 17 kind
inline constexpr size_t kPrmMaxMarkets = 24;      // entries that fit before the host name
inline constexpr size_t kPrmRtHost = 593;         // real-time host name, 4 bytes
inline constexpr size_t kPrmRtHostSize = 4;
inline constexpr size_t kPrmApVersions = 597;     // six 16-bit version numbers (index 1 to 6)
inline constexpr size_t kPrmApVersionCount = 6;
inline constexpr size_t kPrmStk000Date = 609;     // decimal text, 9 bytes
inline constexpr size_t kPrmStk001Date = 618;     // decimal text, 9 bytes (stk001 and stk002)
inline constexpr size_t kPrmDateSize = 9;

// tagRIVEZ_TSD04 offsets.
inline constexpr size_t kTsdId = 0;            // 16
inline constexpr size_t kTsdName = 16;         // 16
inline constexpr size_t kTsdCatg = 32;         // 4
inline constexpr size_t kTsdExtName = 36;      // 32
inline constexpr size_t kTsdExPosition = 68;   // 4
inline constexpr size_t kTsdTypeByExPos = 72;  // 4
inline constexpr size_t kTsdType = 76;         // 4
inline constexpr size_t kTsdNo = 80;           // 32-bit, big-endian; the low 16 bits are the number

// ---- encoders and decoders of the request records ----

inline void EncodeStkId(const tagRIVEZ_STKID& r, uint8_t* out) { std::memcpy(out, r.code, 16); }
inline void DecodeStkId(const uint8_t* in, tagRIVEZ_STKID& r) { std::memcpy(r.code, in, 16); }

inline void EncodeStkFidId(const tagRIVEZ_STKFIDID& r, uint8_t* out) {
  std::memcpy(out, r.code, 16);
  Store32(out + 16, r.selector);
}
inline void DecodeStkFidId(const uint8_t* in, tagRIVEZ_STKFIDID& r) {
  std::memcpy(r.code, in, 16);
  r.selector = Load32(in + 16);
}

inline uint32_t StkQuoCount(const tagRIVEZ_STKQUOHDR& h) {
  return uint32_t{h.count1} + h.count2 + h.count3;
}
// Byte +7 is always sent as 1.
inline void EncodeStkQuoHdr(const tagRIVEZ_STKQUOHDR& h, uint8_t* out) {
  Store32(out + 0, h.netId);
  out[4] = h.flags[0];
  out[5] = h.flags[1];
  out[6] = h.flags[2];
  out[7] = 1;
  Store16(out + 8, h.count1);
  Store16(out + 10, h.count2);
  Store16(out + 12, h.word12);
  Store16(out + 14, h.count3);
  Store32(out + 16, h.word16);
}
inline void DecodeStkQuoHdr(const uint8_t* in, tagRIVEZ_STKQUOHDR& h) {
  h.netId = Load32(in + 0);
  std::memcpy(h.flags, in + 4, 4);
  h.count1 = Load16(in + 8);
  h.count2 = Load16(in + 10);
  h.word12 = Load16(in + 12);
  h.count3 = Load16(in + 14);
  h.word16 = Load32(in + 16);
}

inline void EncodeHisQuoteParam(const tagRIVEZ_HISQUOTEPARAM& p, uint8_t* out) {
  std::memcpy(out, p.code, 16);
  Store16(out + 16, p.kind);
  Store16(out + 18, p.word);
  Store16(out + 20, p.startYear);
  out[22] = p.startMonth;
  out[23] = p.startDay;
  Store16(out + 24, p.endYear);
  out[26] = p.endMonth;
  out[27] = p.endDay;
}
inline void DecodeHisQuoteParam(const uint8_t* in, tagRIVEZ_HISQUOTEPARAM& p) {
  std::memcpy(p.code, in, 16);
  p.kind = Load16(in + 16);
  p.word = Load16(in + 18);
  p.startYear = Load16(in + 20);
  p.startMonth = in[22];
  p.startDay = in[23];
  p.endYear = Load16(in + 24);
  p.endMonth = in[26];
  p.endDay = in[27];
}

inline void EncodeTsdHdr(const tagRIVEZ_TSDHDR& h, uint8_t* out) {
  Store16(out + 0, h.groupId);
  out[2] = h.kind;
  for (int i = 0; i < 5; ++i) {
    uint8_t* e = out + 3 + 8 * i;
    Store16(e + 0, h.cond[i].first);
    Store16(e + 2, h.cond[i].second);
    Store32(e + 4, h.cond[i].value);
  }
  out[43] = h.flag;
}
inline void DecodeTsdHdr(const uint8_t* in, tagRIVEZ_TSDHDR& h) {
  h.groupId = Load16(in + 0);
  h.kind = in[2];
  for (int i = 0; i < 5; ++i) {
    const uint8_t* e = in + 3 + 8 * i;
    h.cond[i].first = Load16(e + 0);
    h.cond[i].second = Load16(e + 2);
    h.cond[i].value = Load32(e + 4);
  }
  h.flag = in[43];
}

inline void EncodeNewsParam(const tagRIVEZ_NEWSPARAM& p, uint8_t* out) {
  out[0] = p.kind;
  std::memcpy(out + 1, p.data, 23);
}
inline void EncodeStkLastQuoV2Hdr(const tagRIVEZ_STKLASTQUOV2HDR& h, uint8_t* out) {
  std::memcpy(out, h.code, 16);
  out[16] = h.flag;
  std::memcpy(out + 17, h.reserved, 7);
}
inline void EncodeLogMis(const tagRIVEZ_LOGMIS& r, uint8_t* out) {
  out[0] = r.first;
  std::memcpy(out + 1, r.text1, 20);
  std::memcpy(out + 21, r.text2, 20);
  out[41] = r.second;
  std::memcpy(out + 42, r.host, 4);
  out[46] = r.third;
}
inline void EncodeGroupId(const tagRIVEZ_GROUPID& g, uint8_t* out) {
  Store16(out, g.groupId);
  out[2] = g.rest[0];
  out[3] = g.rest[1];
}

}  // namespace rivez
