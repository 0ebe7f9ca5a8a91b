/*
 * Tests LoadTechParams, which takes each indicator parameter from the ini file, then from registry
 * values, then from defaults, and limits the chart settings it reads from the registry to offered
 * values. It also checks that values saved by SaveTechParams read back through a load whose ini is
 * missing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "analysis/core/tech_params.h"
#include "platform/registry.h"
#include "platform_testing/temp_home.h"

namespace pelicart::analysis {
namespace {

constexpr const char* kTaLine = "Software\\Brantel\\Vizir\\TALINE";

TEST(TechParams, FileThenRegistryThenDefaults) {
  platform_testing::TempHome home;
  const std::string ini = home.path() + "tech.ini";
  std::ofstream(ini) << "5,0,0,0\n"
                        "8 5, 20 7\n"
                        "9,0\n"
                        "garbage line\n"
                        "7,x,24\n"
                        "8,1,1,1\n";  // a second line of a code is ignored
  platform::RegSetDword(kTaLine, "KD_RSV", 0);  // 0 reads as the default 9
  platform::RegSetDword(kTaLine, "RSI1", 14);
  platform::RegSetDword(kTaLine, "MACD1", 99);  // the file's value wins
  platform::RegSetDword("Software\\Brantel\\Vizir\\PMA\\MA2", "Period", 20);
  platform::RegSetDword("Software\\Brantel\\Vizir\\PMA\\MA3", "Show", 0);

  const TechParams p = LoadTechParams(ini);
  EXPECT_TRUE(p.fileLoaded);
  struct Case {
    int code;
    size_t index;
    int value;
  } cases[] = {
      {5, 0, 9},  {5, 1, 3},  {8, 0, 5},  {8, 1, 20},  {8, 2, 7},  {9, 0, 14}, {9, 1, 12},
      {7, 0, 6},  {7, 1, 24}, {13, 0, 14}, {1, 0, 6},   {1, 1, 12}, {12, 1, 13},
  };
  for (const auto& c : cases) EXPECT_EQ(p.Param(c.code, c.index), c.value) << c.code << "/" << c.index;
  EXPECT_EQ(p.ma[0].period, 6);
  EXPECT_EQ(p.ma[1].period, 20);
  EXPECT_FALSE(p.ma[2].show);
  EXPECT_EQ(p.ma[4].color, 0xFF725Au);
}

TEST(TechParams, MissingFileAndChartValues) {
  platform_testing::TempHome home;
  platform::RegSetDword(kTaLine, "LineLayout", 21);  // not offered: the plain K-line
  platform::RegSetDword(kTaLine, "WPL", 1);          // below 4: 3
  platform::RegSetDword("Software\\Brantel\\Vizir\\User", "DayType", 7);  // no such period
  const TechParams p = LoadTechParams(home.path() + "missing.ini");
  EXPECT_FALSE(p.fileLoaded);
  EXPECT_EQ(p.Param(5, 0), 9);  // the chart still works with the defaults
  EXPECT_EQ(p.Param(10, 2), 24);
  EXPECT_EQ(p.lineLayout, 15);
  EXPECT_EQ(p.wpl, 3);
  EXPECT_EQ(p.dayType, 100);

  // Offered values are kept as set: layout 17 and WPL 11 read back unchanged.
  platform::RegSetDword(kTaLine, "LineLayout", 17);
  platform::RegSetDword(kTaLine, "WPL", 11);
  EXPECT_EQ(LoadTechParams(home.path() + "missing.ini").lineLayout, 17);
  EXPECT_EQ(LoadTechParams(home.path() + "missing.ini").wpl, 11);
}

TEST(TechParams, SavedValuesReadBack) {
  platform_testing::TempHome home;
  TechParams p = DefaultParams();
  p.params[8] = {4, 30, 5};
  p.ma[5].period = 250;
  p.mvShow2 = false;
  ASSERT_TRUE(SaveTechParams(p));
  // The ini is missing, so these values can only come from what SaveTechParams stored outside it.
  const TechParams back = LoadTechParams(home.path() + "missing.ini");
  EXPECT_EQ(back.Param(8, 1), 30);
  EXPECT_EQ(back.ma[5].period, 250);
  EXPECT_FALSE(back.mvShow2);
  // Whitespace around fields is trimmed and empty fields are dropped.
  EXPECT_EQ(ParseTechLine(" 4,\t6 ,12,,6\r"), (std::vector<int>{4, 6, 12, 6}));
}

}  // namespace
}  // namespace pelicart::analysis
