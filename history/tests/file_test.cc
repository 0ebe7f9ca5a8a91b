// Appending server blocks to history files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "history/history.h"
#include "history_core/history_file.h"
#include "history_files.h"
#include "platform_testing/temp_home.h"

using namespace history_test;
using history_core::ImageView;

namespace {

// The whole file as bytes. A missing file gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the file with exactly these bytes, which lets a test plant a damaged or foreign file.
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// n day bars dated March first..first+n-1 of 2024. Bar i has open 100+i, high 110+i, low 90+i,
// close 105+i and volume 1000(i+1).
std::vector<Bar> Days(int first, int n) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i)
    bars.push_back(MakeBar(2024, 3, first + i, 100 + i, 110 + i, 90 + i, 105 + i, 1000 * (i + 1)));
  return bars;
}

class FileTest : public ::testing::Test {
 protected:
  platform_testing::TempHome home;
  std::string dir = home.path();
};

using Converter = int (*)(const char*, const void*, uint32_t, const char*);

// One converter together with what it writes: the file extension, the header tag, the record size
// in bytes, and whether its records are bars or fact records.
struct KindCase {
  const char* name;
  Converter convert;
  const char* extension;
  uint32_t tag;
  uint32_t size;
  bool bar;
};

class ConvertKindTest : public FileTest, public ::testing::WithParamInterface<KindCase> {};

// A block appended to a missing file creates it with the header of the block's kind, and every
// multi-byte number of the record arrives in file (little-endian) order.
TEST_P(ConvertKindTest, NewFileGetsHeaderAndConvertedRecords) {
  const KindCase& k = GetParam();
  std::string block(4, '\0');
  // The block's leading big-endian count says two records follow.
  PutBE32(block, 0, 2);
  std::string expect;
  if (k.bar) {
    Bar b = MakeBar(2024, 5, 17, 1234, 1300, 1200, 1250, 777777);
    // A negative amount, a dividend flag and an extra field with four distinct bytes make any
    // byte-order slip show up in the file.
    b.amt = -5;
    b.divRight = 1;
    b.extra[3] = 0x01020304;
    for (int i = 0; i < 2; ++i) {
      // The same record twice: in block form (true), and in the form the file must hold (false).
      block += BarRecord("600000K", b, k.size, true);
      expect += BarRecord("600000K", b, k.size, false);
    }
  } else {
    std::vector<int32_t> v;
    // Each value has distinct bytes, and index 1 is negative, so the byte order of every value is
    // checked.
    for (int i = 0; i < 12; ++i) v.push_back(0x10203040 + i);
    v[1] = -2;
    for (int i = 0; i < 2; ++i) {
      block += FactRecord("600000K", 2024, 5, 17, v, k.size, true);
      expect += FactRecord("600000K", 2024, 5, 17, v, k.size, false);
    }
  }
  ASSERT_EQ(0, k.convert("600000K", block.data(), static_cast<uint32_t>(block.size()), dir.c_str()));
  std::vector<uint8_t> file = ReadAll(dir + "600000K" + k.extension);
  // FileImage builds the header for this code, tag, count 2 and record size, then appends the
  // records.
  EXPECT_EQ(FileImage("600000K", k.tag, 2, k.size, expect), file);
}

// The day kinds share ".day" and the one-minute kinds share ".min", but each kind has its own tag
// and its own record size (64, 72 or 88 for day).
INSTANTIATE_TEST_SUITE_P(AllKinds, ConvertKindTest,
                         ::testing::Values(KindCase{"hbo", hisHboHisToDS, ".hbo", 4, 68, false},
                                           KindCase{"twf", hisTwfHisToDS, ".twf", 8, 40, false},
                                           KindCase{"day", hisDayHisToDS, ".day", 16, 64, true},
                                           KindCase{"min", hisMinHisToDS, ".min", 32, 64, true},
                                           KindCase{"dayv2", hisDayV2HisToDS, ".day", 64, 72, true},
                                           KindCase{"min1v2", his1MinV2HisToDS, ".min", 128, 72, true},
                                           KindCase{"dayv3", hisDayV3HisToDS, ".day", 256, 88, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Eight days split 3 + 5 over two calls must read back as one file holding all eight, in order.
TEST_F(FileTest, BlocksOfThreeAndFiveAppendInArrivalOrder) {
  std::vector<Bar> all = Days(1, 8);
  std::string first = BarBlock("000001K", {all.begin(), all.begin() + 3});
  std::string second = BarBlock("000001K", {all.begin() + 3, all.end()});
  ASSERT_EQ(0, hisDayV2HisToDS("000001K", first.data(), static_cast<uint32_t>(first.size()), dir.c_str()));
  ASSERT_EQ(0, hisDayV2HisToDS("000001K", second.data(), static_cast<uint32_t>(second.size()), dir.c_str()));
  EXPECT_EQ(DayImage("000001K", all), ReadAll(dir + "000001K.day"));
}

// The count a block claims is trusted only as far as the block holds whole records, and a
// partial record is not written.
TEST_F(FileTest, BlockCountBeyondItsDataAppendsOnlyWholeRecords) {
  std::vector<Bar> bars = Days(1, 3);
  std::string block = BarBlock("000001K", bars);
  // The block claims 9 records, but after the cut it holds two whole ones and part of a third.
  PutBE32(block, 0, 9);
  block.resize(block.size() - 10);  // the third record is cut
  ASSERT_EQ(0, hisDayV2HisToDS("000001K", block.data(), static_cast<uint32_t>(block.size()), dir.c_str()));
  EXPECT_EQ(DayImage("000001K", {bars[0], bars[1]}), ReadAll(dir + "000001K.day"));
}

// Records that a header does not count (an append interrupted before its header update) are
// replaced by the next append; a header that counts more than the file holds is cut first.
TEST_F(FileTest, AppendStartsAfterTheRecordsTheHeaderCountsAndHolds) {
  std::vector<Bar> bars = Days(1, 4);
  std::string path = dir + "000001K.day";
  struct Case {
    uint32_t headerCount;
    size_t recordsPresent;
    size_t extraBytes;
    size_t keep;  // records kept before the new one
  } cases[] = {{2, 3, 30, 2}, {9, 2, 0, 2}, {0, 0, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headerCount);
    std::string recs;
    for (size_t i = 0; i < c.recordsPresent; ++i) recs += BarRecord("000001K", bars[i], 72, false);
    recs += std::string(c.extraBytes, '\x7f');
    // Tag 64 with 72-byte records is the dayv2 header, the kind that the converter below writes.
    WriteAll(path, FileImage("000001K", 64, c.headerCount, 72, recs));
    std::string block = BarBlock("000001K", {bars[3]});
    ASSERT_EQ(0, hisDayV2HisToDS("000001K", block.data(), static_cast<uint32_t>(block.size()), dir.c_str()));
    std::vector<Bar> expect(bars.begin(), bars.begin() + c.keep);
    expect.push_back(bars[3]);
    // Comparing the whole file also checks that nothing is left past the new record.
    EXPECT_EQ(DayImage("000001K", expect), ReadAll(path));
  }
}

// A file cut inside its header, or a header zeroed by an interrupted first append, starts anew.
TEST_F(FileTest, BrokenNewFileStartsAnew) {
  std::string path = dir + "000001K.day";
  std::vector<Bar> bars = Days(1, 2);
  // Ten bytes are shorter than a header. The 28 + 72 zero bytes are a zeroed header over one
  // zeroed record.
  for (const std::vector<uint8_t>& before : {std::vector<uint8_t>(10, 0x55), std::vector<uint8_t>(28 + 72, 0)}) {
    WriteAll(path, before);
    std::string block = BarBlock("000001K", bars);
    ASSERT_EQ(0, hisDayV2HisToDS("000001K", block.data(), static_cast<uint32_t>(block.size()), dir.c_str()));
    EXPECT_EQ(DayImage("000001K", bars), ReadAll(path));
  }
}

// Records of another size would be read at the wrong stride: such a file is left unchanged.
TEST_F(FileTest, FileOfAnotherFormatIsRefusedAndKept) {
  std::vector<Bar> bars = Days(1, 2);
  std::string v2 = BarBlock("000001K", bars, 72);
  ASSERT_EQ(0, hisDayV2HisToDS("000001K", v2.data(), static_cast<uint32_t>(v2.size()), dir.c_str()));
  std::vector<uint8_t> before = ReadAll(dir + "000001K.day");
  std::string v3 = BarBlock("000001K", bars, 88);
  // The v3 converter meets a file of 72-byte records, returns 87 and writes nothing.
  EXPECT_EQ(87, hisDayV3HisToDS("000001K", v3.data(), static_cast<uint32_t>(v3.size()), dir.c_str()));
  EXPECT_EQ(before, ReadAll(dir + "000001K.day"));
}

TEST_F(FileTest, BadArgumentsAndUnopenableFiles) {
  std::string block = BarBlock("000001K", Days(1, 1));
  uint32_t len = static_cast<uint32_t>(block.size());
  EXPECT_EQ(87, hisDayV2HisToDS(nullptr, block.data(), len, dir.c_str()));
  EXPECT_EQ(87, hisDayV2HisToDS("000001K", nullptr, len, dir.c_str()));
  EXPECT_EQ(87, hisDayV2HisToDS("000001K", block.data(), len, nullptr));
  // Three bytes cannot hold the block's 4-byte count.
  EXPECT_EQ(87, hisDayV2HisToDS("000001K", block.data(), 3, dir.c_str()));
  for (const char* code : {"", "../x", "a/b", "a\\b", ".."})
    EXPECT_EQ(87, hisDayV2HisToDS(code, block.data(), len, dir.c_str())) << code;
  // A missing directory returns the system error ENOENT rather than 87.
  EXPECT_EQ(ENOENT, hisDayV2HisToDS("000001K", block.data(), len, (dir + "missing/dir").c_str()));
  // The "../x" code created nothing in the parent directory.
  EXPECT_FALSE(std::filesystem::exists(dir + "../x.day"));
  // None of the refused calls left a file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// A request parameter block whose first 16 bytes hold the code, without a terminator.
TEST_F(FileTest, CodeIsReadFromAtMostSixteenBytes) {
  char param[32];
  std::memset(param, 'X', sizeof param);
  // The code ends at its terminator within the first 16 bytes, so the 'X' bytes after it are
  // ignored.
  std::memcpy(param, "600000K\0", 8);
  std::string block = BarBlock("600000K", Days(1, 1));
  ASSERT_EQ(0, hisDayV2HisToDS(param, block.data(), static_cast<uint32_t>(block.size()), dir.c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir + "600000K.day"));
  std::memset(param, 'Y', sizeof param);  // 16 characters and no terminator: not a code
  // Sixteen 'Y' bytes with no terminator are refused: reading stops at 16 bytes, even though the
  // buffer goes on.
  EXPECT_EQ(87, hisDayV2HisToDS(param, block.data(), static_cast<uint32_t>(block.size()), dir.c_str()));
}

TEST(ImageTest, ParseCutsCountToWholeRecordsPresent) {
  // Three whole 72-byte records, plus 71 bytes of a fourth.
  std::string recs(72 * 3 + 71, 'r');
  struct Case {
    uint32_t count, size;
    size_t bytes;
    bool ok;
    size_t expect;
  } cases[] = {{5, 72, recs.size(), true, 3},
               {2, 72, recs.size(), true, 2},
               {5, 0, recs.size(), false, 0},
               {5, 0xFFFFFFFF, recs.size(), true, 0},
               {1, 72, 0, true, 0}};
  // A count of 5 is cut to the 3 whole records, and 2 stays 2. Record size 0 fails, while a size
  // that no data can fill parses with count 0. A count of 1 with no bytes gives 0.
  for (const Case& c : cases) {
    std::vector<uint8_t> img = FileImage("A", 64, c.count, c.size, recs.substr(0, c.bytes));
    ImageView v;
    EXPECT_EQ(c.ok, history_core::ParseImage(img, v));
    EXPECT_EQ(c.expect, v.count);
  }
  ImageView v;
  std::vector<uint8_t> shortHeader(27, 0);
  // 27 bytes are too few for a header.
  EXPECT_FALSE(history_core::ParseImage(shortHeader, v));
}

}  // namespace
