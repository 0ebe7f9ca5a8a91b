// Builders of the bytes a quote server sends: stock-table records, quote records and replies,
// the parameter block, the trade status, file downloads and real-time packets. All numbers
// big-endian, as on the wire.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rivez/rivez.h"

namespace kova_testing {

struct Stock {
  std::string code;  // "600000K"
  std::string name;
  uint16_t no = 0;
  uint32_t last = 0;
};

inline std::string Zeros(size_t n) { return std::string(n, '\0'); }
inline void Put32(std::string& s, size_t at, uint32_t v) { rivez::Store32(reinterpret_cast<uint8_t*>(&s[at]), v); }
inline void Put16(std::string& s, size_t at, uint16_t v) { rivez::Store16(reinterpret_cast<uint8_t*>(&s[at]), v); }
inline void PutText(std::string& s, size_t at, size_t size, const std::string& text) {
  rivez::StoreText(reinterpret_cast<uint8_t*>(&s[at]), size, text.c_str());
}
inline std::string Be32(uint32_t v) {
  std::string s = Zeros(4);
  Put32(s, 0, v);
  return s;
}

// Stock-table record (84 bytes).
inline std::string Tsd04(const Stock& st) {
  std::string r = Zeros(rivez::kTsd04Size);
  PutText(r, rivez::kTsdId, 16, st.code);
  PutText(r, rivez::kTsdName, 16, st.name);
  PutText(r, rivez::kTsdCatg, 4, "01");
  PutText(r, rivez::kTsdType, 4, "A");
  Put32(r, rivez::kTsdNo, st.no);
  return r;
}
inline std::string StockTable(const std::vector<Stock>& stocks) {
  std::string out;
  for (const auto& s : stocks) out += Tsd04(s);
  return out;
}

// Quote record (444 bytes): the stock-table part, the last price, two decimals, 09:30-15:00.
inline std::string QuoteRecord(const Stock& st) {
  std::string r = Tsd04(st);
  r.resize(rivez::kStkQuoSize, '\0');
  Put32(r, 92, st.last);  // last
  r[424] = 2;             // decimals
  r[425] = 9;
  r[426] = 30;
  r[427] = 15;
  r[428] = 0;
  return r;
}
// Reply of a real-time registration: net ID, the record count, then the records.
inline std::string QuoteReply(uint32_t netId, const std::vector<Stock>& stocks) {
  std::string out = Zeros(16);
  Put32(out, 0, netId);
  Put32(out, 4, static_cast<uint32_t>(stocks.size()));
  for (const auto& s : stocks) out += QuoteRecord(s);
  return out;
}

// Parameter block with the stock type file's sequence text and the real-time host name.
inline std::string Params(const std::string& stktypeSeq, const std::string& rtHost = "RT01") {
  std::string p = Zeros(rivez::kParamsSize);
  PutText(p, rivez::kPrmStktypeSeq, rivez::kPrmStktypeSeqSize, stktypeSeq);
  std::memcpy(&p[rivez::kPrmRtHost], rtHost.data(), rtHost.size() < 4 ? rtHost.size() : 4);
  return p;
}

inline std::string TradeStatus(uint16_t year, uint8_t month, uint8_t day, uint8_t status, uint16_t minutes) {
  std::string t = Zeros(rivez::kTradeStatusSize);
  Put16(t, 0, year);
  t[2] = static_cast<char>(month);
  t[3] = static_cast<char>(day);
  t[4] = 10;
  t[7] = static_cast<char>(status);
  Put16(t, 8, minutes);
  return t;
}

// A file download reply payload: a 12-byte header, then the file.
inline std::string FilePayload(const std::string& contents) { return Zeros(12) + contents; }

// Stock type file: a header line with the sequence number, then nine-token records.
inline std::string StockTypeFile(const std::string& seq) {
  return seq + "\n1 A 1 1 1 A x 1 Main\n2 B 1 1 1 B x 2 Second\n";
}

// A real-time packet with one 'A' record (limit-up price of the stock number).
inline std::string LimitUpPacket(uint32_t seq, uint16_t no, uint32_t price) {
  std::string p = Zeros(rivez::kRtPacketSize);
  Put32(p, 0, seq);
  p[4] = 0;  // kind: small records
  p[7] = 1;  // one record
  p[8 + 1] = 'A';
  Put16(p, 8 + 2, no);
  Put32(p, 8 + 4, price);
  return p;
}

}  // namespace kova_testing
