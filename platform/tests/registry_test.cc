// The registry store: typed round trips, key paths without case, refusals, caching and reload.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/home.h"
#include "platform/registry.h"
#include "platform_testing/temp_home.h"

using namespace platform;
using platform_testing::TempHome;

namespace {
std::string Slurp(const std::string& path) {
  std::string text;
  ReadFile(path, text);
  return text;
}

// The search moves on by one character after each match, so overlapping matches are counted too.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(Registry, StringsAndDwordsRoundTripThroughTheFile) {
  TempHome home;
  // These values test the file encoding. They include escape-like backslashes, a value that looks
  // like a type prefix ("dword:..."), the INI markers "=;[ ]", line breaks and control bytes, and
  // blanks at both ends. Each must come back unchanged.
  const std::vector<std::string> strings = {"",
                                            "plain",
                                            "  blanks at both ends  ",
                                            "line\nbreak\r\ttab",
                                            "back\\slash\\n\\",
                                            "\"quoted\"",
                                            "'single'",
                                            "\xE4\xB8\xAD\xE6\x96\x87 UTF-8",
                                            "dword:00000001",
                                            "=;[ ]",
                                            "\v\x01control\x7f\f"};
  const std::vector<uint32_t> dwords = {0, 1, 30, 0x7FFFFFFF, 0xFFFFFFFF};
  const char* skey = "Software\\Pelicart\\User";
  // Written with '/' here and with '\\' in the key above. The file spells the section with
  // backslashes either way, as the check at the end shows.
  const char* dkey = "Software/Pelicart/TALINE";
  for (size_t i = 0; i < strings.size(); ++i)
    ASSERT_TRUE(RegSetString(skey, ("S" + std::to_string(i)).c_str(), strings[i].c_str()));
  for (size_t i = 0; i < dwords.size(); ++i) ASSERT_TRUE(RegSetDword(dkey, ("D" + std::to_string(i)).c_str(), dwords[i]));

  // The first pass reads the cache filled by the writes. The second pass runs after RegReload, so
  // every value must also survive being parsed back from registry.ini.
  for (bool reloaded : {false, true}) {
    SCOPED_TRACE(reloaded ? "read from the file" : "read from the cache");
    if (reloaded) RegReload();
    for (size_t i = 0; i < strings.size(); ++i) {
      // The output starts as a sentinel, so the test can tell that the query really set it.
      std::string v = "untouched";
      EXPECT_TRUE(RegQueryString(skey, ("S" + std::to_string(i)).c_str(), v));
      EXPECT_EQ(v, strings[i]);
    }
    for (size_t i = 0; i < dwords.size(); ++i) {
      uint32_t v = 12345;
      EXPECT_TRUE(RegQueryDword(dkey, ("D" + std::to_string(i)).c_str(), v));
      EXPECT_EQ(v, dwords[i]);
    }
  }

  // Typed: a value of the other type, or a missing one, is not read and leaves the output alone.
  std::string s = "keep";
  uint32_t d = 77;
  EXPECT_FALSE(RegQueryDword(skey, "S1", d));
  EXPECT_FALSE(RegQueryString(dkey, "D1", s));
  EXPECT_FALSE(RegQueryString(skey, "missing", s));
  EXPECT_FALSE(RegQueryDword("Software\\Nothing", "D1", d));
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(d, 77u);

  std::string file = Slurp(home / "registry.ini");
  EXPECT_NE(file.find("[Software\\Pelicart\\TALINE]\n"), std::string::npos);
  // A dword is stored as "dword:" followed by eight lowercase hex digits, so 30 becomes
  // "0000001e". Strings get an "sz:" prefix.
  EXPECT_NE(file.find("D2=dword:0000001e\n"), std::string::npos);
  EXPECT_NE(file.find("S1=sz:plain\n"), std::string::npos);
}

TEST(Registry, KeyPathsAndValueNamesCompareWithoutCase) {
  TempHome home;
  ASSERT_TRUE(RegSetDword("Software\\Pelicart\\PMA\\MA1", "Period", 6));
  // Leading, trailing and doubled separators, mixed '/' and '\\', and any letter case must all
  // reach the same key.
  for (const char* spelling : {"software/pelicart/pma/ma1", "\\SOFTWARE\\\\Pelicart\\PMA\\MA1\\", "Software/Pelicart\\pma//MA1"}) {
    uint32_t v = 0;
    EXPECT_TRUE(RegQueryDword(spelling, "PERIOD", v)) << spelling;
    EXPECT_EQ(v, 6u) << spelling;
  }
  // This matches the existing value without regard to case, so it must update that value rather
  // than add a new one. The file keeps one section and the first spelling "Period".
  ASSERT_TRUE(RegSetDword("SOFTWARE/PELICART/PMA/MA1", "period", 12));  // the same value
  uint32_t v = 0;
  EXPECT_TRUE(RegQueryDword("Software\\Pelicart\\PMA\\MA1", "Period", v));
  EXPECT_EQ(v, 12u);
  std::string file = Slurp(home / "registry.ini");
  EXPECT_EQ(Count(file, "[Software\\Pelicart\\PMA\\MA1]"), 1u) << file;
  EXPECT_EQ(Count(file, "Period="), 1u) << file;

  EXPECT_TRUE(RegDeleteValue("software\\pelicart\\pma\\ma1", "PERIOD"));
  EXPECT_FALSE(RegQueryDword("Software\\Pelicart\\PMA\\MA1", "Period", v));
  // A second delete of the same value reports false.
  EXPECT_FALSE(RegDeleteValue("software\\pelicart\\pma\\ma1", "PERIOD"));

  // Deleting a key takes the keys below it, and only those.
  ASSERT_TRUE(RegSetDword("Software\\Pelicart\\PMA", "MvShow1", 1));
  ASSERT_TRUE(RegSetDword("Software\\Pelicart\\PMA\\MA2", "Show", 1));
  ASSERT_TRUE(RegSetDword("Software\\Pelicart\\PMAX", "Keep", 1));
  EXPECT_TRUE(RegDeleteKey("software/pelicart/pma"));
  EXPECT_FALSE(RegQueryDword("Software\\Pelicart\\PMA", "MvShow1", v));
  EXPECT_FALSE(RegQueryDword("Software\\Pelicart\\PMA\\MA2", "Show", v));
  EXPECT_TRUE(RegQueryDword("Software\\Pelicart\\PMAX", "Keep", v));
  EXPECT_FALSE(RegDeleteKey("software/pelicart/pma"));
  // After the reload the results come from the file, so the recursive delete must also have been
  // written to disk.
  RegReload();
  EXPECT_FALSE(RegQueryDword("Software\\Pelicart\\PMA\\MA2", "Show", v));
  EXPECT_TRUE(RegQueryDword("Software\\Pelicart\\PMAX", "Keep", v));
}

TEST(Registry, RefusesNamesItCouldNotGiveBack) {
  TempHome home;
  struct Case {
    const char* key;
    const char* name;
  } cases[] = {{"K", nullptr}, {"K", ""},    {"K", " lead"}, {"K", "trail "}, {"K", "a=b"}, {"K", "[x"},
               {"K", ";x"},    {"K", "a\nb"}, {nullptr, "n"}, {"", "n"},       {"\\/", "n"}, {"a]b", "n"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(RegSetString(c.key, c.name, "v")) << (c.key ? c.key : "null") << " / " << (c.name ? c.name : "null");
    EXPECT_FALSE(RegSetDword(c.key, c.name, 1));
  }
  EXPECT_FALSE(RegSetString("K", "n", nullptr));
  EXPECT_FALSE(RegDeleteKey("/"));
  std::string text;
  // None of the refused calls may create registry.ini.
  EXPECT_FALSE(ReadFile(home / "registry.ini", text)) << text;
}

TEST(Registry, FollowsTheHomeAndRereadsTheFileOnReload) {
  TempHome a;
  ASSERT_TRUE(RegSetString("K", "v", "in a"));
  // The second home starts empty, so the value written in home a must not be found here.
  TempHome b;  // switches the home
  std::string v;
  EXPECT_FALSE(RegQueryString("K", "v", v));
  ASSERT_TRUE(RegSetString("K", "v", "in b"));

  // A change of the home is noticed without RegReload.
  setenv("PELICART_HOME", a.path().c_str(), 1);
  EXPECT_TRUE(RegQueryString("K", "v", v));
  EXPECT_EQ(v, "in a");
  setenv("PELICART_HOME", b.path().c_str(), 1);
  EXPECT_TRUE(RegQueryString("K", "v", v));
  EXPECT_EQ(v, "in b");

  // An edit behind the cache is seen after RegReload.
  ASSERT_TRUE(WriteFileAtomic(b / "registry.ini", "[k]\nV=sz:edited\n"));
  // The edit happened behind the cache, so the cached value is still returned until RegReload.
  EXPECT_TRUE(RegQueryString("K", "v", v));
  EXPECT_EQ(v, "in b");
  RegReload();
  EXPECT_TRUE(RegQueryString("K", "v", v));
  EXPECT_EQ(v, "edited");
}

TEST(Registry, WritersOnTwoThreadsLoseNothing) {
  TempHome home;
  constexpr int kEach = 100;
  // Each thread writes 100 values under its own key, so all 200 values must be present at the end.
  auto writer = [](int who) {
    for (int i = 0; i < kEach; ++i)
      EXPECT_TRUE(RegSetDword(("Software\\T" + std::to_string(who)).c_str(), ("v" + std::to_string(i)).c_str(), i));
  };
  std::thread a(writer, 0), b(writer, 1);
  a.join();
  b.join();
  // Reloading first makes the checks read registry.ini, so a value lost by an overlapping write of
  // the file would show up.
  RegReload();
  for (int who = 0; who < 2; ++who)
    for (int i = 0; i < kEach; ++i) {
      uint32_t v = 0;
      ASSERT_TRUE(RegQueryDword(("Software\\T" + std::to_string(who)).c_str(), ("v" + std::to_string(i)).c_str(), v));
      EXPECT_EQ(v, static_cast<uint32_t>(i));
    }
}
