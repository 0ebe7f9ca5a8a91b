/*
 * Tests the layout template format, in which every node is five number lines: two zeros in these
 * texts, width, height and value. A split node is followed by its first and then its second child.
 * The tests cover round trips through ParseTemplate and WriteTemplate, the depth limit, rejected
 * input, saving and loading files, the command-to-layout tables, the last-layout file, and checks
 * that the shipped layout files equal BuiltinLayout.
 */
#include "shell/core/template_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/core/builtin_layouts.h"
#include "shell/core/layout_table.h"
#include "platform/home.h"
#include <unistd.h>

namespace pelicart {
namespace {

TEST(TemplateTree, SingleUnitIsFiveLines) {
  auto unit = MakeUnit(10000, 800, 600);
  // Lines in order: 0, 0, width 800, height 600, value 10000.
  EXPECT_EQ(WriteTemplate(*unit), "0\n0\n800\n600\n10000\n");
  auto back = ParseTemplate("0\n0\n800\n600\n10000\n");
  ASSERT_TRUE(back);
  EXPECT_TRUE(SameTemplate(*unit, *back));
}

TEST(TemplateTree, VerticalSplitOfTwoUnitsIsFifteenLines) {
  // The root value 1036 is parsed as kVertSplit, and its width of 1000 is 600 + 400, the widths of
  // its two children.
  const std::string text =
      "0\n0\n1000\n500\n1036\n"
      "0\n0\n600\n500\n50000\n"
      "0\n0\n400\n500\n13000\n";
  auto tree = ParseTemplate(text);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->value, kVertSplit);
  ASSERT_TRUE(tree->first && tree->second);
  EXPECT_EQ(tree->first->value, 50000);
  EXPECT_EQ(tree->first->Width(), 600);
  EXPECT_EQ(tree->second->value, 13000);
  // Writing the parsed tree must give back the same text byte for byte, including the order of the
  // children.
  EXPECT_EQ(WriteTemplate(*tree), text);
}

// Alternating splits nested to the reader's limit, with kinds the program may not build, survive
// a write and a read unchanged.
TEST(TemplateTree, DeepTreeRoundTrips) {
  std::unique_ptr<TemplateNode> tree = MakeUnit(99999, 10, 10);
  // Each pass wraps the tree built so far as the first child of a new split, so the depth grows by
  // one per pass and ends at exactly kMaxTemplateDepth splits.
  for (int depth = 0; depth < kMaxTemplateDepth; ++depth) {
    int split = depth % 2 ? kHoriSplit : kVertSplit;
    tree = MakeSplit(split, 20 + depth, 30 + depth, std::move(tree), MakeUnit(10000 + depth * 1000, depth, depth + 1));
  }
  const std::string text = WriteTemplate(*tree);
  auto back = ParseTemplate(text);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SameTemplate(*tree, *back));
  EXPECT_EQ(WriteTemplate(*back), text);

  // One level more is refused instead of recursing without bound.
  auto deeper = MakeSplit(kVertSplit, 1, 1, std::move(tree), MakeUnit(1, 1, 1));
  std::string error;
  EXPECT_FALSE(ParseTemplate(WriteTemplate(*deeper), &error));
  EXPECT_NE(error.find("deep"), std::string::npos);
}

TEST(TemplateTree, BrokenFilesAreRefused) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "empty"},
      {"0\n0\n100\n", "ends inside the first unit"},
      {"0\n0\n10\n10\n1035\n0\n0\n10\n5\n10000\n", "second child missing"},
      {"0\n0\n10\nten\n10000\n", "not a number"},
      {"0\n0\n10\n10x\n10000\n", "junk after digits"},
      {"0\n0\n99999999999\n10\n10000\n", "out of range"},
      {"-\n0\n10\n10\n10000\n", "a sign alone"},
  };
  // Every case must be refused. This covers truncation, a missing second child, non-numeric text,
  // trailing junk, overflow and a bare sign.
  for (const auto& c : cases) EXPECT_FALSE(ParseTemplate(c.text)) << c.why;
  // CRLF line ends and values after the tree are accepted.
  auto tree = ParseTemplate("0\r\n0\r\n8\r\n6\r\n12000\r\n7\n");
  ASSERT_TRUE(tree);
  // A CR before each LF is ignored, so 12000 is read as the value, and the extra "7" after the
  // only unit is left unread.
  EXPECT_EQ(tree->value, 12000);
}

TEST(TemplateTree, FilesSaveAtomicallyAndLoad) {
  // The directory name includes the process id so that concurrent test processes use separate
  // directories.
  auto dir = std::filesystem::temp_directory_path() / ("tmpl_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "self0.tmp").string();
  auto tree = BuiltinLayout(10);
  ASSERT_TRUE(SaveTemplateFile(path, *tree));
  auto back = LoadTemplateFile(path);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SameTemplate(*tree, *back));
  std::string error;
  EXPECT_FALSE(LoadTemplateFile((dir / "missing.tmp").string(), &error));
  // The load error names the missing file.
  EXPECT_NE(error.find("missing.tmp"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(LayoutTable, CommandsFilesAndRestore) {
  // Commands 1 and 14 map to the layout of the same number, and the 0x8008 to 0x800C range maps to
  // 15 to 19. 7 and 0x800D map to -1.
  EXPECT_EQ(LayoutForCommand(1), 1);
  EXPECT_EQ(LayoutForCommand(14), 14);
  EXPECT_EQ(LayoutForCommand(0x8008), 15);
  EXPECT_EQ(LayoutForCommand(0x800C), 19);
  EXPECT_EQ(LayoutForCommand(0x800D), -1);
  EXPECT_EQ(LayoutForCommand(7), -1);
  EXPECT_EQ(SaveSlotForCommand(0x8003), 0);
  EXPECT_EQ(SaveSlotForCommand(0x8007), 4);
  // Save slots are 0 to 4 for 0x8003 to 0x8007; 0x8008 already belongs to the layout range and has
  // no slot.
  EXPECT_EQ(SaveSlotForCommand(0x8008), -1);
  EXPECT_EQ(LayoutFileName(3), "plateimage.tmp");
  EXPECT_EQ(LayoutFileName(12), "default2.tmp");
  EXPECT_EQ(LayoutFileName(17), "self2.tmp");
  EXPECT_EQ(LayoutFileName(20), "design.tmp");
  // A layout without a file name gives an empty string.
  EXPECT_EQ(LayoutFileName(8), "");

  const struct {
    int last, shown;
  } restore[] = {{0, 3}, {3, 3}, {1, 1}, {5, 5}, {6, -1}, {7, -1}, {9, -1}, {10, 10}, {14, 14},
                 {15, 15}, {19, 19}, {20, 20}, {21, -1}, {-1, -1}};
  // Restoring layout 0 shows 3. Layouts 6, 7, 9, 21 and -1 restore nothing, and the rest restore
  // themselves.
  for (const auto& r : restore) EXPECT_EQ(RestoreLayoutFor(r.last), r.shown) << r.last;
}

TEST(LayoutTable, LastLayoutFile) {
  auto dir = std::filesystem::temp_directory_path() / ("last_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "last.tmp").string();
  EXPECT_FALSE(ReadLastLayout(path));  // missing
  ASSERT_TRUE(WriteLastLayout(path, 17));
  std::string text;
  ASSERT_TRUE(platform::ReadFile(path, text));
  // The last-layout file holds the number followed by a newline.
  EXPECT_EQ(text, "17\n");
  EXPECT_EQ(ReadLastLayout(path), 17);
  ASSERT_TRUE(platform::WriteFileAtomic(path, "garbage\n"));
  // Unparsable or empty contents give no value, the same result as a missing file.
  EXPECT_FALSE(ReadLastLayout(path));
  ASSERT_TRUE(platform::WriteFileAtomic(path, ""));
  EXPECT_FALSE(ReadLastLayout(path));
  std::filesystem::remove_all(dir);
}

// The layouts shipped in share/Config are the built-in ones, so a home seeded from share and a
// home whose files are missing show the same workspaces.
TEST(BuiltinLayouts, ShippedFilesMatch) {
  for (int layout : {1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 20}) {
    auto builtin = BuiltinLayout(layout);
    ASSERT_TRUE(builtin) << layout;
    bool fromFile = false;
    auto shipped = LayoutTemplate(std::string(PELICART_SHARE_DIR) + "/Config/", layout, &fromFile);
    ASSERT_TRUE(shipped);
    // The flag must report that the layout came from the shipped file, so a passing comparison
    // cannot come from falling back to the built-in layout.
    EXPECT_TRUE(fromFile) << LayoutFileName(layout);
    EXPECT_TRUE(SameTemplate(*builtin, *shipped)) << LayoutFileName(layout);
  }
  // These layout numbers have no built-in template.
  for (int layout : {0, 6, 9, 15, 19, 21}) EXPECT_FALSE(BuiltinLayout(layout)) << layout;
}

}  // namespace
}  // namespace pelicart
