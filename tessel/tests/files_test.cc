/*
 * Tests GetAppDirectory, which copies the home path with its trailing slash into a caller's
 * buffer, and IsFileExistent, which matches names with ? and * inside a temporary home.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform_testing/temp_home.h"
#include "tessel/helpers.h"

namespace {

TEST(GetAppDirectory, GivesTheHomeWithItsSlash) {
  platform_testing::TempHome home;
  const std::string expected = home.path();
  ASSERT_EQ(expected.back(), '/');
  char path[512];
  std::memset(path, 'x', sizeof path);
  ASSERT_EQ(GetAppDirectory(path, sizeof path), 1);
  EXPECT_EQ(std::string(path), expected);

  // A buffer of exactly the length plus the terminator succeeds. One byte less fails and leaves an
  // empty string.
  const int exact = static_cast<int>(expected.size()) + 1;  // with the terminator
  EXPECT_EQ(GetAppDirectory(path, exact), 1);
  EXPECT_EQ(std::string(path), expected);
  EXPECT_EQ(GetAppDirectory(path, exact - 1), 0);
  EXPECT_EQ(path[0], '\0');
  EXPECT_EQ(GetAppDirectory(path, 0), 0);
  EXPECT_EQ(GetAppDirectory(nullptr, 10), 0);
}

TEST(IsFileExistent, MatchesNamesAndWildcards) {
  platform_testing::TempHome home;
  std::filesystem::create_directory(home / "sub");
  // Brackets match literally, so b[1].txt misses even though b1.txt exists. A backslash works as a
  // separator, wildcards match across path parts and hidden names, and a directory counts as
  // existing.
  for (const char* name : {"quote.dat", "a[1].txt", "b1.txt", ".hidden", "sub/x.day"}) std::ofstream(home / name) << "x";

  struct Case {
    std::string name;
    int expected;
  } const cases[] = {
      {"quote.dat", 1},    {"missing.dat", 0}, {"quo*.dat", 1},    {"quote.da?", 1},  {"*.xyz", 0},
      {"quote.dat?", 0},   {"sub", 1},         {"sub\\x.day", 1},  {"s?b/*.day", 1},  {"*/x.day", 1},
      {".hid*", 1},        {"*hidden", 1},     {"a[1].txt", 1},    {"b[1].txt", 0},   {"a?1?.txt", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFileExistent((home / c.name).c_str()), c.expected) << c.name;
  EXPECT_EQ(IsFileExistent(""), 0);
  EXPECT_EQ(IsFileExistent(nullptr), 0);
}

}  // namespace
