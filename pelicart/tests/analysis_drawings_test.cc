#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/core/drawings.h"
#include "platform_testing/temp_home.h"

namespace pelicart::analysis {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

DrawObject Obj(std::initializer_list<int32_t> v) {
  DrawObject o;
  size_t i = 0;
  for (int32_t x : v) o.v[i++] = x;
  return o;
}

TEST(Drawings, FilesRoundTripAndEmptyKindsDeleteTheirFile) {
  platform_testing::TempHome home;
  const std::string dir = home.path();
  const std::string day = DrawingBase(dir, "600000K", 100);
  const std::string week = DrawingBase(dir, "600000K", 101);
  EXPECT_EQ(day, dir + "600000K-100");
  EXPECT_EQ(DrawingBase(dir, "../etc", 100), "");

  DrawingSet set;
  set.Add(kTrend, Obj({10, 1234, 20, -5}));
  set.Add(kTrend, Obj({1, 2, 3, 4}));
  set.Add(kGold, Obj({7, 2000, 1809, 1500, 1191, 1000}));
  set.Add(kGann, Obj({3, 1500}));
  ASSERT_TRUE(set.Save(day));
  EXPECT_EQ(Slurp(day + ".trend"), "10,1234,20,-5,\n1,2,3,4,\n");
  EXPECT_EQ(Slurp(day + ".gold"), "7,2000,1809,1500,1191,1000,\n");
  EXPECT_EQ(Slurp(day + ".gan"), "3,1500,\n");
  EXPECT_FALSE(std::filesystem::exists(day + ".box"));

  DrawingSet back;
  back.Load(day);
  for (int k = 0; k < kDrawKindCount; ++k) {
    const auto kind = static_cast<DrawKind>(k);
    ASSERT_EQ(back.Of(kind).size(), set.Of(kind).size()) << k;
    for (size_t i = 0; i < set.Of(kind).size(); ++i) EXPECT_EQ(back.Of(kind)[i].v, set.Of(kind)[i].v);
  }
  // Another period of the same stock has files of its own.
  DrawingSet other;
  other.Load(week);
  EXPECT_TRUE(other.Empty());

  // Deleting the only Gann fan and saving removes the .gan file; the others stay.
  back.Remove(kGann, 0);
  back.Remove(kTrend, kMaxObjects);  // the clean menu's "all" item
  ASSERT_TRUE(back.Save(day));
  EXPECT_FALSE(std::filesystem::exists(day + ".gan"));
  EXPECT_FALSE(std::filesystem::exists(day + ".trend"));
  EXPECT_TRUE(std::filesystem::exists(day + ".gold"));
}

TEST(Drawings, KindsHoldAtMost260) {
  DrawingSet set;
  for (size_t i = 0; i < kMaxObjects; ++i) ASSERT_TRUE(set.Add(kBox, Obj({1, 2, 3, 4})));
  EXPECT_FALSE(set.Add(kBox, Obj({1, 2, 3, 4})));
  EXPECT_EQ(set.Of(kBox).size(), kMaxObjects);
  EXPECT_TRUE(set.Add(kTrend, Obj({1, 2, 3, 4})));
  // A file of more lines is cut to the first 260.
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::to_string(i) + ",1,\n";
  const auto objects = DrawingSet::Parse(kGann, text);
  ASSERT_EQ(objects.size(), kMaxObjects);
  EXPECT_EQ(objects.back().v[0], 259);
}

TEST(Drawings, DamagedLinesAreSkipped) {
  const std::string text =
      "1,2,3,4,\n"
      "1,2,3,\n"                   // too few numbers
      "1,2,x,4,\n"                 // not a number
      "99999999999,2,3,4,\n"       // out of range
      "5,6,7,8"                    // last line without a line feed
      "\n" + std::string(120, '1') + ",2,3,4,\n"  // longer than 99 characters
      "\r\n"
      " 9 , 10 ,11,12,13,\r\n";    // blanks and an extra number
  const auto objects = DrawingSet::Parse(kTrend, text);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].v[0], 1);
  EXPECT_EQ(objects[1].v[0], 5);
  EXPECT_EQ((std::array<int32_t, 4>{objects[2].v[0], objects[2].v[1], objects[2].v[2], objects[2].v[3]}),
            (std::array<int32_t, 4>{9, 10, 11, 12}));
}

}  // namespace
}  // namespace pelicart::analysis
