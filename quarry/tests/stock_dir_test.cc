/*
 * Checks the stock directory that CStockDir::import fills from a run of 84-byte records, and the
 * RdmGetStkTbl getters that map code, name, number and row to one another. Records joins
 * StockRecord outputs into one run, and import takes a pointer and a length. The string getters
 * copy into the caller's buffer and return the bytes written, NUL included. Each import replaces
 * the directory, and a repeated code overwrites the row it first took.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "quarry/quarry.h"
#include "wire.h"

namespace {
using quarry_test::StockRecord;
using quarry_test::StoreTest;

// Joins the records back to back, the layout import reads.
std::vector<unsigned char> Records(const std::vector<std::vector<unsigned char>>& recs) {
  std::vector<unsigned char> all;
  for (const auto& r : recs) all.insert(all.end(), r.begin(), r.end());
  return all;
}

class StockDirTest : public StoreTest {};

// Only whole 84-byte records count: 252 bytes hold three, 253 three with the stray byte ignored,
// 251 two.
TEST_F(StockDirTest, ImportCountsOnlyWholeRecords) {
  const auto three = Records({StockRecord("600000K", "PUFA", 1), StockRecord("600001K", "HANDAN", 2),
                              StockRecord("000001K", "PINGAN", 3)});
  struct Case {
    unsigned long length;
    unsigned long count;
  } cases[] = {{0, 0}, {84, 1}, {252, 3}, {253, 3}, {251, 2}};
  for (const Case& c : cases) {
    // Exactly `length` bytes, so the sanitizer sees any read past them; a stray byte after 252.
    std::vector<unsigned char> buf(std::max<unsigned long>(c.length, 1), 0xAB);
    std::memcpy(buf.data(), three.data(), std::min<size_t>(c.length, three.size()));
    // Each import replaces the directory, so 253 bytes giving 3 and then 251 giving 2 shows no
    // rows are carried over.
    EXPECT_EQ(CStockDir::import(buf.data(), c.length), 0);
    EXPECT_EQ(RdmGetCountOfAllStocks(), c.count) << "length " << c.length;
  }
}

TEST_F(StockDirTest, NullImportKeepsTheDirectory) {
  auto one = StockRecord("600000K", "PUFA", 1);
  ASSERT_EQ(CStockDir::import(one.data(), 84), 0);
  // A null pointer returns this error code and leaves the earlier import in place.
  EXPECT_EQ(CStockDir::import(nullptr, 84), static_cast<int>(0x80004003u));
  EXPECT_EQ(RdmGetCountOfAllStocks(), 1u);
}

TEST_F(StockDirTest, FieldsAndLookupsByEveryKey) {
  // 0x00010007 is stored as 7, and the second record carries category 81.
  auto all = Records({StockRecord("600000K   ", "PUFA", 0x00010007), StockRecord("000001K", "PINGAN", 9, "81")});
  ASSERT_EQ(CStockDir::import(all.data(), all.size()), 0);
  char buf[64];
  // The padded code is found by its unpadded form; the number keeps its low 16 bits.
  EXPECT_EQ(RdmGetStkTblNoAtID("600000K"), 7);
  // Stored codes lose their trailing spaces, so the padded key finds nothing and the getter
  // returns 0.
  EXPECT_EQ(RdmGetStkTblNoAtID("600000K   "), 0);
  // 8 is the seven characters of the code plus the NUL.
  ASSERT_EQ(RdmGetStkTblIDAtNo(7, buf, sizeof buf), 8u);
  EXPECT_STREQ(buf, "600000K");
  ASSERT_GT(RdmGetStkTblNameAtID("000001K", buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "PINGAN");
  ASSERT_GT(RdmGetStkTblIDAtName("PINGAN", buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "000001K");
  ASSERT_GT(RdmGetStkTblExtNameAtRow(1, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "PINGAN Ltd");
  ASSERT_GT(RdmGetStkTblCatgAtNo(9, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "81");
  ASSERT_GT(RdmGetStkTblExPositionAtName("PUFA", buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "SH");
  ASSERT_GT(RdmGetStkTblTypeByExPosAtID("600000K", buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "A1");
  ASSERT_GT(RdmGetStkTblTypeAtRow(0, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "T1");
  EXPECT_EQ(RdmGetStkTblNoAtRow(1), 9);
  EXPECT_EQ(RdmGetStkTblNoAtName("PUFA"), 7);
  int y = -1, m = -1, d = -1;
  CStockDir::getListDateAtID("600000K", &y, &m, &d);
  EXPECT_EQ(y + m + d, 0);  // no source fills the listing date
  y = 5;
  CStockDir::getListDateAtID("nope", &y, &m, &d);
  EXPECT_EQ(y, 5);  // unknown key: untouched
}

// The third record repeats the first code, so it rewrites row 0 in place: the count stays 2 and
// row 0 takes NEW and number 5.
TEST_F(StockDirTest, DuplicateCodeOverwritesTheFirstRow) {
  auto all = Records({StockRecord("600000K", "OLD", 1), StockRecord("600001K", "OTHER", 2),
                      StockRecord("600000K", "NEW", 5)});
  ASSERT_EQ(CStockDir::import(all.data(), all.size()), 0);
  char buf[32];
  EXPECT_EQ(RdmGetCountOfAllStocks(), 2u);
  RdmGetStkTblNameAtRow(0, buf, sizeof buf);
  EXPECT_STREQ(buf, "NEW");
  EXPECT_EQ(RdmGetStkTblNoAtRow(0), 5);
  // Look-ups follow the new name and number, and forget the old ones.
  EXPECT_GT(RdmGetStkTblIDAtNo(5, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "600000K");
  EXPECT_EQ(RdmGetStkTblIDAtNo(1, buf, sizeof buf), 0u);
  EXPECT_EQ(RdmGetStkTblNoAtName("NEW"), 5);
  EXPECT_EQ(RdmGetStkTblNoAtName("OLD"), 0);
}

// The buffer rule shared by every string getter.
TEST_F(StockDirTest, StringGetterBufferRule) {
  auto one = StockRecord("600000K", "ABCDEF", 1);
  ASSERT_EQ(CStockDir::import(one.data(), 84), 0);
  // Each case gives a key, whether to pass a null buffer, the size, the count expected and the
  // text; a null text means the buffer must still start with '#'.
  struct Case {
    const char* key;
    bool nullBuffer;
    unsigned long size;
    unsigned long result;
    const char* text;  // null: buffer untouched
  } cases[] = {
      {"600000K", false, 64, 7, "ABCDEF"}, {"600000K", false, 7, 7, "ABCDEF"}, {"600000K", false, 6, 6, "ABCDE"},
      {"600000K", false, 4, 4, "ABC"},     {"600000K", false, 1, 1, ""},       {"600000K", false, 0, 0, nullptr},
      {"600000K", true, 64, 0, nullptr},   {"missing", false, 64, 0, nullptr},
  };
  // The count is the bytes written including the NUL. Size 6 gives five characters and the NUL, 6;
  // size 7 or more gives all 7. Size 0, a null buffer or an unknown key gives 0 and writes
  // nothing.
  for (const Case& c : cases) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    unsigned long n = RdmGetStkTblNameAtID(c.key, c.nullBuffer ? nullptr : buf, c.size);
    EXPECT_EQ(n, c.result) << c.key << " size " << c.size;
    if (c.text) {
      EXPECT_STREQ(buf, c.text);
      EXPECT_EQ(buf[n], '#') << "wrote past the returned count";
    } else {
      EXPECT_EQ(buf[0], '#');
    }
  }
  char buf[8];
  // Only row 0 exists, so rows -1 and 1 return 0.
  EXPECT_EQ(RdmGetStkTblNameAtRow(-1, buf, sizeof buf), 0u);
  EXPECT_EQ(RdmGetStkTblNameAtRow(1, buf, sizeof buf), 0u);
}

TEST_F(StockDirTest, TextFieldsStopAtTheirWidth) {
  // A name that fills its whole field without a NUL must not run into the next field.
  auto r = StockRecord("600000K", "", 1);
  std::memset(&r[16], 'N', 16);
  ASSERT_EQ(CStockDir::import(r.data(), 84), 0);
  char buf[64];
  // 17 is the 16 characters plus the NUL the getter adds.
  EXPECT_EQ(RdmGetStkTblNameAtRow(0, buf, sizeof buf), 17u);
  EXPECT_EQ(std::string(buf), std::string(16, 'N'));
}
}  // namespace
