// The column files and the font file.
#include <gtest/gtest.h>

#include <fstream>

#include "platform_testing/temp_home.h"
#include "quotes/core/column_file.h"
#include "quotes/core/font_file.h"

namespace pelicart::quotes {
namespace {

TEST(ColumnFile, RoundTripInTheWrittenFormat) {
  platform_testing::TempHome home;
  const std::vector<ColumnSpec> columns = {
      {1, "代码", 0x400, 70, 0, 0},
      {2, "涨幅", 0x10000006, 64, -3, 123456},
      {255, "Last", 0x4, 0, 0, 0},
  };
  ASSERT_TRUE(WriteColumnFile(ChosenColumnsPath(), columns));
  std::ifstream in(ChosenColumnsPath());
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "1 代码 0x00000400 70 0 0");
  std::vector<ColumnSpec> back;
  ASSERT_TRUE(ReadColumnFile(ChosenColumnsPath(), back));
  EXPECT_EQ(back, columns);
  EXPECT_FALSE(ReadColumnFile(home / "Config/none", back));
}

TEST(ColumnFile, TitlesThatWouldBreakTheLineAreMadeSafe) {
  std::vector<ColumnSpec> columns = {{1, "two words", 0x4, 60, 0, 0}, {2, "", 0x8, 60, 0, 0},
                                     {3, std::string(70, 'x'), 0x1, 60, 0, 0}};
  const std::vector<ColumnSpec> back = ParseColumns(FormatColumns(columns));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].title, "two_words");
  EXPECT_EQ(back[1].title, "-");
  EXPECT_EQ(back[2].title, std::string(kMaxTitleUnits, 'x'));
  EXPECT_EQ(back[2].code, 0x1u);

  // A title that ends in a broken UTF-8 sequence reads back as it was written.
  const std::vector<ColumnSpec> broken = ParseColumns("1 \xff\xa1 0x00000004 60 0 0\n");
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0].title, "\xff\xa1");
  EXPECT_EQ(ParseColumns(FormatColumns(broken)), broken);
}

TEST(ColumnFile, BadLinesAreSkippedAndTheCountIsBounded) {
  const char* text =
      "1 A 0x00000004 60 0 0\n"
      "2 B 00000004 60 0 0\n"        // code without 0x
      "3 C 0x4 60 0\n"               // five fields
      "300 D 0x4 60 0 0\n"           // number past one byte
      "4 E 0xZZ 60 0 0\n"
      "5 F 0x100000000 60 0 0\n"     // code past 32 bits
      "6\tG  0x00000008 61 7 -7\r\n";  // tabs, double blanks and CRLF are fine
  const std::vector<ColumnSpec> columns = ParseColumns(text);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1], (ColumnSpec{6, "G", 0x8, 61, 7, -7}));

  std::string many;
  for (int i = 0; i < 70; ++i) many += "1 A 0x00000004 60 0 0\n";
  EXPECT_EQ(ParseColumns(many).size(), kMaxColumns);
}

TEST(FontFile, RoundTripAndRejects) {
  platform_testing::TempHome home;
  FontSpec font;
  font.values = {-16, 0, 0, 0, 700, 1, 0, 0, 134, 3, 2, 1, 49};
  font.face = "文泉驿微米黑";
  ASSERT_TRUE(WriteFontFile(FontFilePath(), font));
  const auto back = ReadFontFile(FontFilePath());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, font);

  EXPECT_FALSE(ParseFont("fonts\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\nFace\n"));
  EXPECT_FALSE(ParseFont("font\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n"));        // no face
  EXPECT_FALSE(ParseFont("font\n1\n2\n3\n4\n5\nsix\n7\n8\n9\n10\n11\n12\n13\nFace\n"));
  EXPECT_FALSE(ParseFont("font\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n" + std::string(40, 'f') + "\n"));
  EXPECT_TRUE(ParseFont("font\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\nFace\r\n"));
  EXPECT_FALSE(ReadFontFile(home / "Config/missing.fnt"));
  // A face with control characters is not a face name (it could not be written back as read).
  EXPECT_FALSE(ParseFont("font\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\nWen\r\rQuan\n"));
}

}  // namespace
}  // namespace pelicart::quotes
