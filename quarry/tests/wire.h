// Test fixtures: records laid out byte by byte as the server sends them (big-endian numbers,
// NUL-padded texts), and a reset of the process-wide store between tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quarry/quarry.h"
#include "rivez/coding.h"

namespace quarry_test {
inline void PutBE32(unsigned char* p, uint32_t v) { rivez::Store32(p, v); }
inline void PutBE16(unsigned char* p, uint16_t v) { rivez::Store16(p, v); }
inline void PutText(unsigned char* p, const std::string& s) { std::memcpy(p, s.data(), s.size()); }

// An 84-byte stock-table record.
inline std::vector<unsigned char> StockRecord(const std::string& id, const std::string& name, uint32_t no,
                                              const std::string& catg = "1") {
  std::vector<unsigned char> r(84, 0);
  PutText(&r[0], id);
  PutText(&r[16], name);
  PutText(&r[32], catg);
  PutText(&r[36], name + " Ltd");
  PutText(&r[68], "SH");
  PutText(&r[72], "A1");
  PutText(&r[76], "T1");
  PutBE32(&r[80], no);
  return r;
}

// A 444-byte quote record in wire order: the stock-table part, then every number at its offset.
struct WireQuote {
  std::vector<unsigned char> b = std::vector<unsigned char>(444, 0);

  WireQuote(const std::string& id, const std::string& name, uint16_t no, const std::string& catg = "1") {
    auto head = StockRecord(id, name, no, catg);
    std::memcpy(b.data(), head.data(), 84);
    b[424] = 2;                // decimals
    b[425] = 9, b[426] = 30;   // open 09:30
    b[427] = 15, b[428] = 0;   // close 15:00
  }
  WireQuote& U32(size_t off, uint32_t v) {
    PutBE32(&b[off], v);
    return *this;
  }
  // The status word travels in the byte order of the machines it was designed between.
  WireQuote& Status(uint32_t v) {
    b[316] = uint8_t(v), b[317] = uint8_t(v >> 8), b[318] = uint8_t(v >> 16), b[319] = uint8_t(v >> 24);
    return *this;
  }
  WireQuote& Times(uint8_t oh, uint8_t om, uint8_t ch, uint8_t cm) {
    b[425] = oh, b[426] = om, b[427] = ch, b[428] = cm;
    return *this;
  }
  // Converts a copy and adds it; returns the handle.
  int Add() const {
    std::vector<unsigned char> copy = b;
    RdmntohStkQuo(copy.data());
    return RdmAddStockContext(copy.data());
  }
};

// Empties every process-wide table before and after a test.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void ResetAll() {
    RdmClearStockContext();
    RdmSetIsClearTrade(0);
    CStockDir::removeAll();
    CGroupDir::removeAll();
    CNewsDir::removeAll();
  }
};
}  // namespace quarry_test
