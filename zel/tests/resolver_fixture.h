// Test fixture for the resolver: a store with a few stocks loaded through the quote reply, a
// notifier that records every message (with a copy of the record a message points to), and
// builders for records, frames and packets in wire order.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "quarry/quarry.h"
#include "zel/zel.h"

namespace zel_test {

struct Message {
  uint16_t code;
  intptr_t param;
  std::vector<unsigned char> record;  // for codes whose parameter points to a record
};

inline std::vector<Message>& Log() {
  static std::vector<Message> log;
  return log;
}

inline void Record(tagZELNOTIFYMSG* m) {
  Message copy{m->wMsgCode, m->lParam, {}};
  const auto* p = reinterpret_cast<const unsigned char*>(m->lParam);
  if (m->wMsgCode == zel::kMsgAlert) copy.record.assign(p, p + zel::alert::kSize);
  if (m->wMsgCode == zel::kMsgPFrame) copy.record.assign(p, p + zel::pframe::kSize);
  if (m->wMsgCode == zel::kMsgLongText) {
    uint32_t length;
    std::memcpy(&length, p + zel::longtext::kLength, 4);
    copy.record.assign(p, p + zel::longtext::kHeaderSize + length);
  }
  Log().push_back(std::move(copy));
}

inline std::vector<uint16_t> Codes() {
  std::vector<uint16_t> codes;
  for (const Message& m : Log()) codes.push_back(m.code);
  return codes;
}

inline void Put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
inline void Put32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline uint16_t Host16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint32_t Host32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

struct StockSpec {
  const char* code;
  uint16_t no;
  unsigned char decimals;
  const char* catg;
};

// A 444-byte quote record in wire order: open 09:30, close 15:00, last 1000.
inline std::vector<unsigned char> QuoteRecord(const StockSpec& s, const char* paddedCode = nullptr) {
  namespace q = quarry::stkquo;
  std::vector<unsigned char> r(q::kSize, 0);
  const char* code = paddedCode ? paddedCode : s.code;
  std::memcpy(r.data(), code, std::min<size_t>(std::strlen(code), 16));
  std::memcpy(r.data() + 16, code, std::min<size_t>(std::strlen(code), 16));  // name
  std::memcpy(r.data() + 32, s.catg, std::strlen(s.catg));
  Put32(r.data() + 80, s.no);
  Put32(r.data() + q::kLast, 1000);
  r[q::kDeciPoint] = s.decimals;
  r[q::kOpenHour] = 9;
  r[q::kOpenMin] = 30;
  r[q::kCloseHour] = 15;
  r[q::kCloseMin] = 0;
  return r;
}

// A quote reply: header (id, three counts) and the records.
inline std::vector<unsigned char> QuoteReply(uint32_t id, const std::vector<std::vector<unsigned char>>& records,
                                             uint32_t announced = UINT32_MAX) {
  std::vector<unsigned char> reply(16, 0);
  Put32(reply.data(), id);
  Put32(reply.data() + 4, announced == UINT32_MAX ? static_cast<uint32_t>(records.size()) : announced);
  for (const auto& r : records) reply.insert(reply.end(), r.begin(), r.end());
  return reply;
}

// Stocks of the fixture.
inline constexpr StockSpec kStockA{"600000K", 1, 2, "01"};
inline constexpr StockSpec kStockB{"000002K", 2, 3, "s1"};
inline constexpr StockSpec kIndexSh{"000001K", 10, 2, "99"};
inline constexpr StockSpec kIndexSzK{"399106K", 11, 2, "99"};
inline constexpr StockSpec kIndexSzJ{"399106J", 12, 2, "99"};
inline constexpr StockSpec kIndex100000{"100000", 13, 2, "99"};
inline constexpr StockSpec kIndex100100{"100100", 14, 2, "99"};
inline constexpr StockSpec kIndexI003{"I003", 15, 2, "99"};
inline constexpr uint16_t kUnknownNo = 999;

// A 9-byte record: byte 1 the code, then bytes 2..8.
inline std::vector<unsigned char> Rec(char code, std::initializer_list<unsigned> payload) {
  std::vector<unsigned char> r(9, 0);
  r[1] = static_cast<unsigned char>(code);
  size_t i = 2;
  for (unsigned b : payload) r[i++] = static_cast<unsigned char>(b);
  return r;
}
// A stock record: stock number in bytes 2-3, then bytes 4..7.
inline std::vector<unsigned char> StockRec(char code, uint16_t no, std::initializer_list<unsigned> bytes4to7) {
  std::vector<unsigned char> r(9, 0);
  r[1] = static_cast<unsigned char>(code);
  Put16(r.data() + 2, no);
  size_t i = 4;
  for (unsigned b : bytes4to7) r[i++] = static_cast<unsigned char>(b);
  return r;
}
// A stock record with Value24 in bytes 4-6 and byte 7.
inline std::vector<unsigned char> Value24Rec(char code, uint16_t no, uint32_t value, unsigned byte7) {
  return StockRec(code, no, {(value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, byte7});
}

  // One packet of kind 0 with up to four records (sequence 0: always accepted).
inline void Send(const std::vector<std::vector<unsigned char>>& records, uint32_t sequence = 0) {
  unsigned char packet[44] = {};
  std::memcpy(packet, &sequence, 4);
  packet[7] = static_cast<unsigned char>(records.size());
  size_t offset = 8;
  for (const auto& r : records) {
    std::memcpy(packet + offset, r.data(), 9);
    offset += 9;
  }
  ASSERT_EQ(CZelResolver::ZelResolver(0x10000000, packet, sizeof packet, nullptr), 0);
}
// One packet of kind '0' carrying a 36-byte big frame.
inline void SendFrame(const std::vector<unsigned char>& frame) {
  unsigned char packet[44] = {};
  packet[4] = '0';
  std::memcpy(packet + 8, frame.data(), std::min<size_t>(frame.size(), 36));
  ASSERT_EQ(CZelResolver::ZelResolver(0x10000000, packet, sizeof packet, nullptr), 0);
}

class ResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CZelResolver::AttachNotifier(nullptr);
    RdmClearStockContext();
    CNewsDir::removeAll();
    RdmSetTradeSts(0);
    RdmSetTradeHour(9);
    RdmSetTradeMin(35);
    // End any text a previous test left pending (a 'C' frame with length 0 starts nothing).
    std::vector<unsigned char> end(36, 0);
    end[0] = 'C';
    SendFrame(end);
    std::vector<std::vector<unsigned char>> records;
    for (const StockSpec& s : {kStockA, kStockB, kIndexSh, kIndexSzK, kIndexSzJ, kIndex100000, kIndex100100, kIndexI003})
      records.push_back(QuoteRecord(s));
    auto reply = QuoteReply(7, records);
    uint32_t netId = 0;
    ASSERT_EQ(CZelResolver::ZelResolver(1006, reply.data(), reply.size(), &netId), 0);
    ASSERT_EQ(RdmGetStockCount(), records.size());
    Log().clear();
    CZelResolver::AttachNotifier(&Record);
  }
  void TearDown() override { CZelResolver::AttachNotifier(nullptr); }

  static int Handle(const StockSpec& s) { return RdmGetStockCtxByID(s.code); }
};

}  // namespace zel_test
