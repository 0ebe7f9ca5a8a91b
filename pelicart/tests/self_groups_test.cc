/*
 * Tests the user's stock groups, kept as one list file (selfgroup.sgf, one name per line) plus one
 * .ssf file of codes per group in a directory. The tests cover the name rules, adding and deleting
 * groups with the file changes they cause, and the start-up step that creates a missing list. They
 * also cover readers that drop unusable lines and cap group size, the in-memory editing helpers
 * and the most-recent stocks list. The fixture gives each test its own directory named by process
 * id and test name, and removes it afterwards.
 */
#include "shell/core/self_groups.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/home.h"
#include "shell/core/recent_stocks.h"
#include "shell/core/shell_startup_tables.h"

namespace pelicart {
namespace {

namespace fs = std::filesystem;

class SelfGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and separate tests from sharing files.
    dir_ = fs::temp_directory_path() / ("groups_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The trailing slash lets file names be appended directly, as Dir() + name.
  std::string Dir() const { return dir_.string() + "/"; }
  std::string Read(const std::string& name) const {
    std::string text;
    // ReadFile's result is ignored, so a missing file reads as empty text.
    platform::ReadFile(Dir() + name, text);
    return text;
  }
  fs::path dir_;
};

TEST(GroupNames, Validity) {
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"科技股", true}, {"My group 1", true}, {"", false}, {"a:b", false}, {"a/b", false}, {"a\\b", false},
      {"a*", false}, {"a?", false}, {"\"q\"", false}, {"<x>", false}, {"a|b", false}, {"line\nbreak", false},
      {std::string(kRecentGroupName), false}, {std::string(255, 'x'), true}, {std::string(256, 'x'), false},
      {"\xFF\xFE", false},  // not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(ValidGroupName(c.name), c.ok) << c.name;
}

TEST_F(SelfGroupsTest, AddDeleteAndTheListFile) {
  SelfGroups groups(Dir());
  EXPECT_FALSE(groups.Load());  // no selfgroup.sgf yet

  EXPECT_EQ(groups.AddGroup("银行"), SelfGroups::AddResult::kAdded);
  EXPECT_EQ(groups.AddGroup("tech"), SelfGroups::AddResult::kAdded);
  // Names are written in the order they were added, each ended by a newline.
  EXPECT_EQ(Read("selfgroup.sgf"), "银行\ntech\n");
  EXPECT_TRUE(fs::exists(dir_ / "tech.ssf"));

  // A colon is refused and no file is made.
  EXPECT_EQ(groups.AddGroup("a:b"), SelfGroups::AddResult::kBadName);
  EXPECT_FALSE(fs::exists(dir_ / "a:b.ssf"));

  // Adding a listed group again neither lists it twice nor empties its stocks.
  ASSERT_TRUE(groups.WriteGroup("tech", {"600000K", "000001K"}));
  EXPECT_EQ(groups.AddGroup("tech"), SelfGroups::AddResult::kExists);
  EXPECT_EQ(Read("tech.ssf"), "600000K\n000001K\n");
  EXPECT_EQ(groups.Count(), 2u);

  // Deleting removes both the line and the file.
  EXPECT_TRUE(groups.DeleteGroup("银行"));
  EXPECT_EQ(Read("selfgroup.sgf"), "tech\n");
  EXPECT_FALSE(fs::exists(dir_ / "银行.ssf"));
  // Deleting a group that is no longer listed returns false.
  EXPECT_FALSE(groups.DeleteGroup("银行"));

  // A fresh instance over the same directory reads back what the first one saved.
  SelfGroups again(Dir());
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.names(), std::vector<std::string>{"tech"});
}

// At start-up a missing list is created empty instead of refusing the login; a list that can be
// neither read nor created fails the step.
TEST_F(SelfGroupsTest, StartUpStepCreatesAMissingList) {
  EXPECT_TRUE(CreateSelfGroupInfo(Dir()));
  EXPECT_TRUE(fs::exists(dir_ / "selfgroup.sgf"));
  // An existing list is left as it is, and a directory that does not exist makes the step fail.
  ASSERT_TRUE(platform::WriteFileAtomic(Dir() + "selfgroup.sgf", "kept\n"));
  EXPECT_TRUE(CreateSelfGroupInfo(Dir()));
  EXPECT_EQ(Read("selfgroup.sgf"), "kept\n");
  EXPECT_FALSE(CreateSelfGroupInfo(Dir() + "no/such/folder/"));
}

// The shipped default group is a valid one.
TEST(SelfGroupsShipped, DefaultGroup) {
  // PELICART_SHARE_DIR is a build-time definition pointing at the shipped data.
  SelfGroups groups(std::string(PELICART_SHARE_DIR) + "/Config/");
  ASSERT_TRUE(groups.Load());
  ASSERT_EQ(groups.Count(), 1u);
  std::vector<std::string> codes;
  ASSERT_TRUE(groups.ReadGroup(groups.names()[0], codes));
  EXPECT_FALSE(codes.empty());
}

TEST_F(SelfGroupsTest, ListReaderDropsWhatCouldNotBeAGroup) {
  // The reader strips a UTF-8 byte-order mark and CR line ends. It drops blank lines, path-like
  // names, a repeated "a" and the name 最近浏览, and keeps a last line with no newline.
  ASSERT_TRUE(platform::WriteFileAtomic(Dir() + "selfgroup.sgf",
                                        "\xEF\xBB\xBF" "a\r\n\n../../etc/passwd\nb\na\n最近浏览\nc"));
  SelfGroups groups(Dir());
  ASSERT_TRUE(groups.Load());
  EXPECT_EQ(groups.names(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SelfGroupsTest, GroupFileReadingAndLimits) {
  SelfGroups groups(Dir());
  // Only the first token of each line counts. Blank lines and a 40-character token are skipped.
  // With the two valid codes first, 4998 generated codes fill the cap of kMaxGroupStocks, ending
  // at 104997K.
  std::string text = "600000K 浦发银行 extra\n\n   000001K\r\n" + std::string(40, '9') + "\n";
  for (int i = 0; i < 6000; ++i) text += std::to_string(100000 + i) + "K\n";
  ASSERT_TRUE(platform::WriteFileAtomic(groups.GroupPath("big"), text));
  std::vector<std::string> codes;
  ASSERT_TRUE(groups.ReadGroup("big", codes));
  ASSERT_EQ(codes.size(), kMaxGroupStocks);
  EXPECT_EQ(codes[0], "600000K");
  EXPECT_EQ(codes[1], "000001K");  // blank line and over-long token skipped
  EXPECT_EQ(codes[2], "100000K");
  EXPECT_EQ(codes.back(), "104997K");

  // A missing group returns false and leaves codes empty, and a name with a path part is refused.
  EXPECT_FALSE(groups.ReadGroup("missing", codes));
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(groups.ReadGroup("../x", codes));
}

TEST(GroupEditing, AddRemoveMoveSort) {
  std::vector<std::string> group{"600000K"};
  // AddStocks skips codes already present, empty codes and repeats within its input. Here it adds
  // only 000001K and 000002K.
  EXPECT_EQ(AddStocks(group, {"000001K", "600000K", "", "000002K", "000001K"}), 2u);
  EXPECT_EQ(group, (std::vector<std::string>{"600000K", "000001K", "000002K"}));
  // MoveRow returns the row's new index, so moving row 0 up leaves it at 0.
  EXPECT_EQ(MoveRow(group, 0, -1), 0);
  EXPECT_EQ(MoveRow(group, 0, +1), 1);
  EXPECT_EQ(group[1], "600000K");
  SortByCode(group);
  EXPECT_EQ(group, (std::vector<std::string>{"000001K", "000002K", "600000K"}));
  // Indices that are out of range (7) or repeated (0) are ignored, in any order.
  RemoveRows(group, {2, 0, 7, 0});
  EXPECT_EQ(group, std::vector<std::string>{"000002K"});

  std::vector<std::string> full;
  for (size_t i = 0; i < kMaxGroupStocks; ++i) full.push_back(std::to_string(i));
  // A group already at kMaxGroupStocks takes no more codes.
  EXPECT_EQ(AddStocks(full, {"new"}), 0u);
}

// 60 visits with a limit of 50 keep 59 down to 10. Revisiting "30" moves it to the front without a
// second copy, and the size stays 50.
TEST(RecentStocks, MostRecentFirstAtMostFifty) {
  RecentStocks recent;
  for (int i = 0; i < 60; ++i) recent.Visit(std::to_string(i));
  ASSERT_EQ(recent.codes().size(), RecentStocks::kLimit);
  EXPECT_EQ(recent.codes().front(), "59");
  EXPECT_EQ(recent.codes().back(), "10");
  recent.Visit("30");
  EXPECT_EQ(recent.codes().front(), "30");
  EXPECT_EQ(recent.codes().size(), RecentStocks::kLimit);
  EXPECT_EQ(std::count(recent.codes().begin(), recent.codes().end(), "30"), 1);
}

}  // namespace
}  // namespace pelicart
