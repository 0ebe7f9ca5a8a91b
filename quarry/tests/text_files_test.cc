// The registry-backed file locations and the look-ups over the sys text files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/registry.h"
#include "platform_testing/temp_home.h"
#include "quarry/quarry.h"
#include "wire.h"

namespace {
// Each test starts and ends with empty process-wide tables through StoreTest, and gets its own
// fresh home directory from home_.
class TextFilesTest : public quarry_test::StoreTest {
 protected:
  // Every expected path below is built as home_ / rel, so the location look-ups are expected to
  // resolve against this directory.
  platform_testing::TempHome home_;

  // Creates the parent directories first, because ofstream will not create them. Binary mode keeps
  // each "\n" as written. Returns the full path.
  std::string Write(const std::string& rel, const std::string& text) {
    const std::string path = home_ / rel;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(TextFilesTest, LocationsFallBackToTheHomeAndFollowTheRegistry) {
  char buf[512];
  struct Case {
    unsigned long (*get)(char*, unsigned long);
    std::string expected;
  } cases[] = {
      {RegEnvVar_GetStknameFile, home_ / "sys/stkname.dat"}, {RegEnvVar_GetStktypeFile, home_ / "sys/stktype.dat"},
      {RegEnvVar_GetStkvarFile, home_ / "sys/stkvar.dat"},   {RegEnvVar_GetTempPath, home_ / "sys/Temp/"},
      {RegEnvVar_GetHistoryPath, home_ / "History"},         {RegEnvVar_GetNewsDBSrc, home_ / "sys/news.mdb"},
  };
  for (const Case& c : cases) {
    // The returned length counts the terminator: a path of n characters returns n + 1.
    EXPECT_EQ(c.get(buf, sizeof buf), c.expected.size() + 1);
    EXPECT_EQ(std::string(buf), c.expected);
  }
  // Asking for the locations creates sys and History. The Temp path is returned but its directory
  // is not created.
  EXPECT_TRUE(std::filesystem::is_directory(home_ / "sys"));
  EXPECT_TRUE(std::filesystem::is_directory(home_ / "History"));
  EXPECT_FALSE(std::filesystem::exists(home_ / "sys/Temp"));

  // A stored value wins, with its separators turned; the length bounds the text.
  const char value[] = "C:\\data\\names.dat-and-more";
  // The length 17 keeps exactly "C:\data\names.dat" and drops the rest of the value.
  ASSERT_NE(RegEnvVar_SetStknameFile(value, 17), 0);
  RegEnvVar_GetStknameFile(buf, sizeof buf);
  EXPECT_STREQ(buf, "C:/data/names.dat");
  std::string raw;
  ASSERT_TRUE(platform::RegQueryString("Software\\Brantel\\Kova\\File", "Stkname", raw));
  EXPECT_EQ(raw, "C:/data/names.dat");
  // A null buffer returns 0 instead of a length.
  EXPECT_EQ(RegEnvVar_GetStknameFile(nullptr, 10), 0u);
  EXPECT_EQ(RegEnvVar_SetStknameFile(nullptr, 3), 0);
}

// The header line is skipped. Status 0001 and 9998 read as enabled, 9999 and 99990 as disabled,
// and an id not in the file reads as disabled.
TEST_F(TextFilesTest, StockNameFileLookups) {
  // header, then 13 tokens: token 4 category, 6 code, 8 name, 13 status
  Write("sys/stkname.dat",
        "20240105 header line\n"
        "a b c 10 e 600000K g PUFA i j k l 0001\n"
        "a b c 10 e 600001K g HANDAN i j k l 9999\n"
        "a b c 20 e 000001K g PINGAN i j k l 99990\n"
        "a b c 20 e 000002K g VANKE i j k l 9998\n"
        "a b c 20 e 000003K\n");  // a partial record is not read
  EXPECT_EQ(RdmIsStockOnExistent("600001K"), 1);
  EXPECT_EQ(RdmIsStockOnExistent("000003K"), 0);
  struct Case {
    const char* id;
    int disabled;
  } cases[] = {{"600000K", 0}, {"600001K", 1}, {"000001K", 1}, {"000002K", 0}, {"999999K", 1}};
  for (const Case& c : cases) EXPECT_EQ(RdmIsStockDisabled(c.id), c.disabled) << c.id;

  // There are four 16-byte slots. The '#' fill shows whether anything is written past the reported
  // count.
  char ids[16 * 4];
  std::memset(ids, '#', sizeof ids);
  unsigned short count = 4;
  // On entry, count is the number of slots; on return, it is the number of ids written. Here the
  // two enabled ids fill slots 0 and 1, and slot 2 stays '#'.
  RdmEnumEnableStock(ids, &count);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(ids, "600000K");
  EXPECT_STREQ(ids + 16, "000002K");
  EXPECT_EQ(ids[32], '#');
  count = 1;
  RdmEnumEnableStock(ids, &count);
  EXPECT_EQ(count, 1);
  count = 0;
  // A null buffer with count 0 returns the total number of enabled ids.
  RdmEnumEnableStock(nullptr, &count);
  EXPECT_EQ(count, 2);
  count = 4;
  // Category 20 holds 000001K and 000002K, but only the enabled one, 000002K, is listed.
  RdmEnumStockByCatgID("20", ids, &count);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(ids, "000002K");

  char name[8];
  unsigned long len = sizeof name;
  ASSERT_EQ(RdmGetStockNameByStkID("600001K", name, &len), 1);
  EXPECT_STREQ(name, "HANDAN");
  // On return, len is the name length plus its terminator: "HANDAN" gives 7. A len of 4 cuts the
  // name to "HAN" plus NUL.
  EXPECT_EQ(len, 7u);
  len = 4;
  ASSERT_EQ(RdmGetStockNameByStkID("600001K", name, &len), 1);
  EXPECT_STREQ(name, "HAN");
  EXPECT_EQ(RdmGetStockNameByStkID("nope", name, &len), 0);
  EXPECT_EQ(RdmGetStockNameByStkID("600001K", nullptr, &len), 0);
}

// With no sys files present, every look-up reports absence. A disabled check still answers 1, as
// it does for an unknown id.
TEST_F(TextFilesTest, MissingFilesReadAsAbsent) {
  EXPECT_EQ(RdmIsStockOnExistent("600000K"), 0);
  EXPECT_EQ(RdmIsStockDisabled("600000K"), 1);
  unsigned short count = 3;
  RdmEnumEnableStock(nullptr, &count);
  EXPECT_EQ(count, 0);
  char id[12] = "600000K", other[12] = "";
  EXPECT_EQ(RdmIsStkIDVar(id, other), 0);
  EXPECT_EQ(RdmGetStkFileSeqNo((home_ / "sys/none.dat").c_str()), 0);
  EXPECT_EQ(CGroupDir::import((home_ / "sys/none.dat").c_str()), ENOENT);
}

// The first line, 77, is the file's sequence number. Each later row pairs an old code with a new
// one.
TEST_F(TextFilesTest, CodeChangeFile) {
  Write("sys/stkvar.dat", "77\nx 600001K 601001K\ny 000002K 000902K\n");
  char id[12] = "000902K", other[12] = "";
  // Looking up the second code rewrites id to the first code of its row and puts the second code
  // in other.
  ASSERT_EQ(RdmIsStkIDVar(id, other), 1);
  EXPECT_STREQ(id, "000002K");
  EXPECT_STREQ(other, "000902K");
  char first[12] = "600001K";
  ASSERT_EQ(RdmIsStkIDVar(first, other), 1);
  EXPECT_STREQ(other, "601001K");
  char unknown[12] = "123456K";
  EXPECT_EQ(RdmIsStkIDVar(unknown, other), 0);
  EXPECT_EQ(RdmGetStkFileSeqNo((home_ / "sys/stkvar.dat").c_str()), 77);
}

// The first line's leading number, 12, is the sequence number. The short row "4 40 1" is not
// counted, which leaves 3 groups.
TEST_F(TextFilesTest, StockTypeFileFeedsGroupsAndCategoryLookups) {
  const std::string path = Write("sys/stktype.dat",
                                 "12 stock types\n"
                                 "1 10 1 1 SH A1 x 100 MAIN\n"
                                 "2 20 0 1 SZ B1 x 200 SMALL\n"
                                 "3 30 1 0 SZ C1 x 300 MAIN\n"
                                 "4 40 1\n");
  EXPECT_EQ(RdmGetStkFileSeqNo(path.c_str()), 12);
  ASSERT_EQ(CGroupDir::import(path.c_str()), 0);
  EXPECT_EQ(RdmGetCountOfStkType(), 3u);
  char buf[16];
  RdmGetStkTypeNameAtGroupID(2, buf, sizeof buf);
  EXPECT_STREQ(buf, "SMALL");
  // Rows keep every record; a later group with the same name takes over the name look-up.
  EXPECT_EQ(RdmGetStkTypeGroupIDAtName("MAIN"), 3);
  EXPECT_EQ(RdmGetStkTypeGroupIDAtRow(0), 1);
  RdmGetStkTypeAtName("SMALL", buf, sizeof buf);
  EXPECT_STREQ(buf, "20");
  RdmGetStkTypeByExPosAtGroupID(3, buf, sizeof buf);
  EXPECT_STREQ(buf, "C1");
  RdmGetStkTypeExPosIDAtRow(1, buf, sizeof buf);
  EXPECT_STREQ(buf, "SZ");
  EXPECT_EQ(RdmGetStkTypeRtNoAtGroupID(2), 200);
  EXPECT_EQ(RdmGetStkTypeUsedByProtocolAtRow(1), 0);
  // The name MAIN resolves to group 3, so it reads 0 while group 1, also named MAIN, reads 1.
  EXPECT_EQ(RdmIsStkTypeAvailableAtName("MAIN"), 0);
  EXPECT_EQ(RdmIsStkTypeAvailableAtGroupID(1), 1);
  EXPECT_EQ(RdmGetStkTypeRtNoAtGroupID(9), 0);

  // A file that cannot be opened leaves the groups as they were.
  EXPECT_NE(CGroupDir::import((home_ / "missing.dat").c_str()), 0);
  EXPECT_EQ(RdmGetCountOfStkType(), 3u);

  char name[16];
  unsigned long len = sizeof name;
  ASSERT_EQ(RdmGetCatgName("30", name, &len), 1);
  EXPECT_STREQ(name, "MAIN");
  len = sizeof name;
  EXPECT_EQ(RdmGetCatgName("99", name, &len), 0);
  EXPECT_EQ(len, 0u);
  len = sizeof name;
  // Here the first argument is a row, counted from 0, so row 1 gives category "20". Row 3 is past
  // the last row, so the call fails and sets len to 0.
  ASSERT_EQ(RdmGetCatgID(1, name, &len), 1);
  EXPECT_STREQ(name, "20");
  len = sizeof name;
  EXPECT_EQ(RdmGetCatgID(3, name, &len), 0);
  EXPECT_EQ(len, 0u);
}
}  // namespace
