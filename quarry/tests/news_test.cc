// News import, the titled-news notice and the .news file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/home.h"
#include "platform_testing/temp_home.h"
#include "quarry/quarry.h"
#include "wire.h"

namespace {
using quarry_test::StoreTest;

const std::string kBlock =
    "N0001.SRC.TYP.CN.PDT.HTML.600000K.000001K.\r\n"
    "03/15/2024  09:31:05\r\n"
    "Headline one\r\n"
    "  first line\r\n"
    "second line  \r\n";

CNewsItem* Import(const std::string& text) {
  return CNewsDir::import(text.data(), static_cast<unsigned int>(text.size()));
}

std::string Field(unsigned long (*get)(int, char*, unsigned long), int row) {
  char buf[256];
  return get(row, buf, sizeof buf) ? std::string(buf) : std::string("<none>");
}

class NewsTest : public StoreTest {};

TEST_F(NewsTest, BlockMakesOneItemWithStockLinks) {
  ASSERT_NE(Import(kBlock), nullptr);
  ASSERT_EQ(RdmGetNewsCount(), 1u);
  EXPECT_EQ(Field(RdmGetNewsKeyAtRow, 0), "N0001");
  EXPECT_EQ(Field(RdmGetNewsSourceAtRow, 0), "SRC");
  EXPECT_EQ(Field(RdmGetNewsTypeAtRow, 0), "TYP");
  EXPECT_EQ(Field(RdmGetNewsNationAtRow, 0), "CN");
  EXPECT_EQ(Field(RdmGetNewsPdtTypeAtRow, 0), "PDT");
  EXPECT_EQ(Field(RdmGetNewsDocFmtAtRow, 0), "HTML");
  EXPECT_EQ(Field(RdmGetNewsHeadAtRow, 0), "Headline one");
  EXPECT_EQ(Field(RdmGetNewsContentAtRow, 0), "first line\rsecond line");
  unsigned short dt[6] = {};
  ASSERT_EQ(RdmGetNewsDateTimeAtRow(0, &dt[0], &dt[1], &dt[2], &dt[3], &dt[4], &dt[5]), 1);
  EXPECT_EQ(std::vector<unsigned short>(dt, dt + 6), (std::vector<unsigned short>{2024, 3, 15, 9, 31, 5}));
  EXPECT_EQ(RdmGetCountOfStkNews("600000K"), 1u);
  EXPECT_EQ(RdmGetCountOfStkNews("000001K"), 1u);
  EXPECT_EQ(RdmGetCountOfStkNews("000002K"), 0u);
  char buf[64];
  ASSERT_GT(RdmGetHeadOfStkNewsAtRow("000001K", 0, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "Headline one");
  ASSERT_GT(RdmGetKeyOfStkNewsAtRow("600000K", 0, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "N0001");
  EXPECT_EQ(RdmGetKeyOfStkNewsAtRow("600000K", 1, buf, sizeof buf), 0u);
  // By key and by date-time (the item is filed under the date its block carried).
  ASSERT_GT(RdmGetNewsSourceAtKey("N0001", buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "SRC");
  ASSERT_GT(RdmGetNewsHeadAtDT(2024, 3, 15, 9, 31, 5, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "Headline one");
  // An all-zero date and a time one second off both find nothing, so the date-time lookup matches
  // exactly.
  EXPECT_EQ(RdmGetNewsHeadAtDT(0, 0, 0, 0, 0, 0, buf, sizeof buf), 0u);
  EXPECT_EQ(RdmGetNewsHeadAtDT(2024, 3, 15, 9, 31, 6, buf, sizeof buf), 0u);
  EXPECT_EQ(CNewsDir::getIndexAtKey("N0001"), 0);
  EXPECT_EQ(CNewsDir::getIndexAtKey("N0002"), -1);
}

TEST_F(NewsTest, ReimportUpdatesInPlace) {
  Import("N0000.A.B.C.D.E.\r\n01/02/2024  10:00:00\r\nFirst\r\nbody\r\n");
  CNewsItem* a = Import(kBlock);
  CNewsItem* b = Import(kBlock);
  // Importing the same key again returns the same item, and it neither adds a row nor links the
  // stock a second time.
  EXPECT_EQ(a, b);
  EXPECT_EQ(RdmGetNewsCount(), 2u);
  EXPECT_EQ(RdmGetCountOfStkNews("600000K"), 1u);
  // A later block for the key with a new headline and no content keeps the content.
  Import("N0001.SRC2.\r\n03/15/2024  09:40:00\r\nHeadline two\r\n");
  // The update keeps the item at row 1, in place, rather than moving it to the end.
  EXPECT_EQ(CNewsDir::getIndexAtKey("N0001"), 1);
  EXPECT_EQ(Field(RdmGetNewsHeadAtRow, 1), "Headline two");
  EXPECT_EQ(Field(RdmGetNewsSourceAtRow, 1), "SRC2");
  EXPECT_EQ(Field(RdmGetNewsTypeAtRow, 1), "TYP");  // not in the block: kept
  EXPECT_EQ(Field(RdmGetNewsContentAtRow, 1), "first line\rsecond line");
  char buf[32];
  EXPECT_GT(RdmGetNewsHeadAtDT(2024, 3, 15, 9, 40, 0, buf, sizeof buf), 0u);
  // The item is filed again under its new date-time, so the old one no longer finds it.
  EXPECT_EQ(RdmGetNewsHeadAtDT(2024, 3, 15, 9, 31, 5, buf, sizeof buf), 0u);  // re-filed
}

TEST_F(NewsTest, NullFieldsAndOddBlocks) {
  // A "NULL" field reads back as empty, except in the key. A stock code of "NULL" creates no link.
  Import("NULL.NULL.T.NULL.P.D.NULL.600000K.\r\n01/02/2024  10:00:00\r\nH\r\nNULL\r\n");
  ASSERT_EQ(RdmGetNewsCount(), 1u);
  EXPECT_EQ(Field(RdmGetNewsKeyAtRow, 0), "NULL");  // the key "NULL" is a key
  EXPECT_EQ(Field(RdmGetNewsSourceAtRow, 0), "");
  EXPECT_EQ(Field(RdmGetNewsNationAtRow, 0), "");
  EXPECT_EQ(Field(RdmGetNewsContentAtRow, 0), "");
  EXPECT_EQ(RdmGetCountOfStkNews("NULL"), 0u);
  EXPECT_EQ(RdmGetCountOfStkNews("600000K"), 1u);

  EXPECT_EQ(CNewsDir::import(nullptr, 10), nullptr);
  EXPECT_EQ(Import("no key field at all"), nullptr);
  // A '.' outside line 1 is text; LF alone ends a line too; the length bounds the block.
  const std::string block = "K2.S.\n05/06/2024  01:02:03\nA. B.\nx.y\nIGNORED";
  // The length passed in stops 7 bytes short, which cuts off exactly "IGNORED", so that text never
  // becomes part of the content.
  ASSERT_NE(CNewsDir::import(block.data(), static_cast<unsigned int>(block.size() - 7)), nullptr);
  char buf[64];
  RdmGetNewsHeadAtKey("K2", buf, sizeof buf);
  EXPECT_STREQ(buf, "A. B.");
  RdmGetNewsContentAtKey("K2", buf, sizeof buf);
  EXPECT_STREQ(buf, "x.y");
  unsigned short y = 0;
  // Null out-pointers are accepted for the date-time parts that are not wanted.
  RdmGetNewsDateTimeAtKey("K2", &y, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(y, 2024);
}

TEST_F(NewsTest, TitledNewsNotice) {
  const std::string three = "a.b.c.TEACHER.GOLD.600000K.x.\r\nThe title\r\nhttp://127.0.0.1/n/1\r\n";
  CNewsDir::importFENWATitle(three.data(), static_cast<unsigned int>(three.size()), 0);
  char buf[64];
  RdmGetFenwaNewsTeacherType(buf, sizeof buf);
  EXPECT_STREQ(buf, "TEACHER");
  RdmGetFenwaNewsMemberLevel(buf, sizeof buf);
  EXPECT_STREQ(buf, "GOLD");
  RdmGetFenwaLastNewsTitle(buf, sizeof buf);
  EXPECT_STREQ(buf, "The title");
  RdmGetFenwaLastNewsURL(buf, sizeof buf);
  EXPECT_STREQ(buf, "http://127.0.0.1/n/1");
  EXPECT_EQ(RdmGetCountOfStkNews("600000K"), 0u);  // stock codes in a notice are not used

  const std::string four = "a.b.c.NULL.SILVER.\r\nOld\r\nhttp://127.0.0.1/n/2\r\nNew title\r\nmore\r\n";
  CNewsDir::importFENWATitle(four.data(), static_cast<unsigned int>(four.size()), 0);
  RdmGetFenwaNewsTeacherType(buf, sizeof buf);
  EXPECT_STREQ(buf, "");
  RdmGetFenwaLastNewsTitle(buf, sizeof buf);
  EXPECT_STREQ(buf, "New title\rmore");
  // A null buffer gets 0, whatever size is given.
  EXPECT_EQ(RdmGetFenwaLastNewsTitle(nullptr, 3), 0u);
}

TEST_F(NewsTest, NewsFileRoundTripAndTruncation) {
  platform_testing::TempHome home;
  Import(kBlock);
  Import("N0002.S.T.N.P.D.000001K.\r\n04/01/2024  14:00:00\r\nSecond\r\nbody two\r\n");
  const quarry::NewsSet before = quarry::SnapshotNewsDir();
  ASSERT_EQ(before.items.size(), 2u);
  ASSERT_EQ(before.stocks.size(), 2u);
  const std::string path = home / "History/600000K.news";
  std::filesystem::create_directories(home / "History");
  ASSERT_EQ(quarry::SaveNewsDir(path), 0);

  CNewsDir::removeAll();
  ASSERT_EQ(quarry::LoadNewsDir(path), 0);
  EXPECT_EQ(quarry::SnapshotNewsDir(), before);
  // Both reloaded items list 000001K, so after the load it has two links.
  EXPECT_EQ(RdmGetCountOfStkNews("000001K"), 2u);
  char buf[32];
  ASSERT_GT(RdmGetNewsHeadAtDT(2024, 4, 1, 14, 0, 0, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "Second");

  // Every cut of the file loads without reading past it; what was complete survives.
  const std::string bytes = quarry::EncodeNewsSet(before);
  // Every prefix must fail with one of the two codes the test accepts, and the items it returns
  // must be whole, leading items of the original.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    std::string part = bytes.substr(0, cut);
    quarry::NewsSet got;
    const int rc = quarry::DecodeNewsSet(part.data(), part.size(), &got);
    EXPECT_TRUE(rc == 38 || rc == 13) << cut;
    EXPECT_LE(got.items.size(), before.items.size());
    for (size_t i = 0; i < got.items.size(); ++i) EXPECT_EQ(got.items[i], before.items[i]);
  }
  std::string bad = bytes;
  bad[8] = 2;  // unknown version
  quarry::NewsSet got;
  EXPECT_EQ(quarry::DecodeNewsSet(bad.data(), bad.size(), &got), 13);
  // Dropping the last 5 bytes cuts into a stock list but not into an item. The load reports 38,
  // yet both items are kept.
  ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.substr(0, bytes.size() - 5)));
  CNewsDir::removeAll();
  EXPECT_EQ(quarry::LoadNewsDir(path), 38);
  EXPECT_EQ(RdmGetNewsCount(), 2u);  // both items were complete; a stock list was cut
  // A missing file returns ENOENT and leaves the loaded items as they were.
  EXPECT_EQ(quarry::LoadNewsDir(home / "none.news"), ENOENT);
  EXPECT_EQ(RdmGetNewsCount(), 2u);
}

// Parses and applies blocks to a standalone NewsSet; the global CNewsDir stays empty throughout.
TEST(NewsSet, ParseAndApplyWithoutTheDirectory) {
  quarry::NewsSet set;
  const quarry::NewsBlock b = quarry::ParseNewsBlock(kBlock.data(), kBlock.size());
  EXPECT_EQ(quarry::ApplyNewsBlock(set, b), 0);
  EXPECT_EQ(quarry::ApplyNewsBlock(set, b), 0);
  ASSERT_EQ(set.items.size(), 1u);
  EXPECT_EQ(set.items[0].content, "first line\rsecond line");
  ASSERT_EQ(set.stocks.size(), 2u);
  // Stocks keep the order they appear in the block, so 000001K is second. Its list holds item
  // index 0.
  EXPECT_EQ(set.stocks[1].first, "000001K");
  EXPECT_EQ(set.stocks[1].second, std::vector<uint32_t>{0});
  EXPECT_EQ(CNewsDir::getCount(), 0u);
  // A block without a key is rejected with -1.
  EXPECT_EQ(quarry::ApplyNewsBlock(set, quarry::ParseNewsBlock("nokey", 5)), -1);
}
}  // namespace
