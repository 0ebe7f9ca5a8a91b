// The application home, paths inside it, seeding, and whole-file writes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/home.h"
#include "platform_testing/temp_home.h"

using namespace platform;
using platform_testing::TempHome;
namespace fs = std::filesystem;

namespace {
// Restores the variables that choose the home.
class EnvGuard {
 public:
  // Takes a snapshot of the three variables when constructed. An unset variable is kept as
  // nullopt, so the destructor can unset it again instead of setting it to an empty string.
  EnvGuard() {
    for (auto& v : vars_) v.second = Get(v.first);
  }
  // Puts every variable back. In ChosenFromTheEnvironment the guard is made after the TempHome, so
  // it is destroyed first. It restores PELICART_HOME to the scratch path, and the TempHome
  // destructor then restores the value that was there before the test.
  ~EnvGuard() {
    for (auto& v : vars_) Put(v.first, v.second);
  }
  // Keeps apart an unset variable (nullopt) and one set to the empty string. The "empty own
  // variable ignored" case depends on that difference.
  static void Put(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* v = getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  // The names are fixed here; the constructor fills in the second element of each pair.
  std::pair<const char*, std::optional<std::string>> vars_[3] = {
      {"PELICART_HOME", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}};
};

// Ignores whether ReadFile succeeded. The last test in this file shows that a failed read leaves
// the text empty, so a missing file comes back as "".
std::string Slurp(const std::string& path) {
  std::string text;
  ReadFile(path, text);
  return text;
}
}  // namespace

TEST(AppHome, ChosenFromTheEnvironment) {
  TempHome scratch;
  EnvGuard guard;
  // The scratch path ends in '/', so base + "own" names an entry inside the scratch folder.
  const std::string base = scratch.path();
  const std::nullopt_t unset = std::nullopt;
  // Every case sets all three variables, and every expected home ends in '/'. For "no second
  // slash", PELICART_HOME is base + "own/", and the result must still be "own/", not "own//".
  struct Case {
    const char* what;
    std::optional<std::string> own, xdg, home;
    std::string expected;
  } cases[] = {
      {"own variable first", base + "own", base + "xdg", base + "h", base + "own/"},
      {"no second slash", base + "own/", unset, unset, base + "own/"},
      {"empty own variable ignored", std::string(), base + "xdg", base + "h", base + "xdg/pelicart/"},
      {"XDG data folder", unset, base + "xdg", base + "h", base + "xdg/pelicart/"},
      {"relative XDG folder ignored", unset, std::string("rel/xdg"), base + "h", base + "h/.local/share/pelicart/"},
      {"user's home", unset, unset, base + "h", base + "h/.local/share/pelicart/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnvGuard::Put("PELICART_HOME", c.own);
    EnvGuard::Put("XDG_DATA_HOME", c.xdg);
    EnvGuard::Put("HOME", c.home);
    EXPECT_EQ(AppHome(), c.expected);
    // AppHome must also leave the chosen folder on disk, even though no case creates it
    // beforehand.
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

// Backslashes become '/', and a leading separator is dropped. Only a first path component equal to
// "config", in any case, is spelled "Config". "configs" and a later "log/config" stay as written.
// The empty relative path maps to the home itself.
TEST(AppHome, PathsFoldSeparatorsAndTheConfigFolder) {
  TempHome home;
  struct Case {
    const char* relative;
    const char* expected;
  } cases[] = {
      {"\\Config\\System.ini", "Config/System.ini"}, {"\\config\\SPriceField.src", "Config/SPriceField.src"},
      {"CONFIG/x.tmp", "Config/x.tmp"},              {"config", "Config"},
      {"configs/x", "configs/x"},                    {"\\sys\\stk000.dat", "sys/stk000.dat"},
      {"log/config/x", "log/config/x"},              {"", ""},
  };
  // home / "" is the home path with its trailing '/', which covers the empty case.
  for (const auto& c : cases) EXPECT_EQ(AppPath(c.relative), home / c.expected) << c.relative;
  // NativePath only swaps the separators, and it keeps the trailing one.
  EXPECT_EQ(NativePath("a\\b/c\\"), "a/b/c/");
}

TEST(AppHome, SeedingCopiesOnlyWhatTheHomeLacks) {
  // This TempHome is made first. The second TempHome below points PELICART_HOME at a newer folder,
  // so SeedHome copies from share into that home. Destruction runs in reverse order, so the
  // environment ends up as it was before the test.
  TempHome share;  // a second scratch folder; the home is switched below
  ASSERT_TRUE(MakeDirs(share / "config") && MakeDirs(share / "sys/deep"));
  ASSERT_TRUE(WriteFileAtomic(share / "config/Config.ini", "seed"));
  ASSERT_TRUE(WriteFileAtomic(share / "sys/deep/stk.dat", "data"));
  ASSERT_TRUE(WriteFileAtomic(share / "top.txt", "top"));

  TempHome home;
  // The home already has its own Config/Config.ini. The seed's lowercase "config" folder must map
  // onto it, must not overwrite "mine", and must not leave a lowercase "config" folder next to it.
  ASSERT_TRUE(MakeDirs(home / "Config"));
  ASSERT_TRUE(WriteFileAtomic(home / "Config/Config.ini", "mine"));
  EXPECT_TRUE(SeedHome(share.path()));
  EXPECT_EQ(Slurp(home / "Config/Config.ini"), "mine");
  EXPECT_EQ(Slurp(home / "sys/deep/stk.dat"), "data");
  EXPECT_EQ(Slurp(home / "top.txt"), "top");
  EXPECT_FALSE(fs::exists(home / "config"));
  // A seed folder that does not exist makes SeedHome report failure.
  EXPECT_FALSE(SeedHome(share / "missing"));
}

TEST(Files, AtomicWritesReplaceWholeFilesAndKeepTheirMode) {
  TempHome home;
  const std::string file = home / "a.txt";
  // The first text is longer than the second. A rewrite that did not replace the whole file would
  // leave a tail after "second".
  ASSERT_TRUE(WriteFileAtomic(file, "first, longer text"));
  // The mode is set by hand between the two writes. The replacement must carry 0600 over, not fall
  // back to a default mode.
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileAtomic(file, "second"));
  EXPECT_EQ(Slurp(file), "second");
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Through a link the linked file is replaced and the link stays.
  ASSERT_EQ(symlink(file.c_str(), (home / "link").c_str()), 0);
  // Writing through the link must replace the target file. The link itself must survive as a
  // symlink rather than be swapped for a regular file.
  ASSERT_TRUE(WriteFileAtomic(home / "link", "third"));
  EXPECT_TRUE(fs::is_symlink(home / "link"));
  EXPECT_EQ(Slurp(file), "third");

  EXPECT_FALSE(WriteFileAtomic(home / "missing/b.txt", "x"));
  // A folder cannot be replaced by a file write.
  EXPECT_FALSE(WriteFileAtomic(home.path(), "x"));  // a folder
  // Starts as "stale" so the test can show that both failed reads clear the output.
  std::string text = "stale";
  EXPECT_FALSE(ReadFile(home / "missing.txt", text));
  EXPECT_FALSE(ReadFile(home.path(), text));
  EXPECT_TRUE(text.empty());
  size_t entries = 0;
  // Counts every entry in the home. Any temporary file left by the atomic writes would raise the
  // count above two.
  for (const auto& e : fs::directory_iterator(home.path())) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 2u);  // a.txt and link: no temp files left behind
}
