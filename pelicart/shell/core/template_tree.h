// Workspace template files: the pre-order walk of a child frame's splitter tree, one decimal
// integer per line. Every element is four edges of its client rectangle (left, top, right,
// bottom) and a fifth value: 1036 (split into two columns) or 1035 (split into two rows), each
// followed by its two children, or otherwise the kind of the unit that fills it. A single unit is
// five lines; a vertical split of two units is 15.
//
// The reader takes any bytes: it stops with an error at text that is not a number, at a file that
// ends inside the tree, at a tree nested deeper than kMaxTemplateDepth, and at more than
// kMaxTemplateBytes. Values after a complete tree are ignored. Unknown kinds are kept as they are.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace pelicart {

constexpr int kHoriSplit = 1035;  // two rows: panes (0,0) and (1,0)
constexpr int kVertSplit = 1036;  // two columns: panes (0,0) and (0,1)
constexpr int kMaxTemplateDepth = 32;
constexpr size_t kMaxTemplateBytes = 1 << 20;

struct TemplateNode {
  int left = 0, top = 0, right = 0, bottom = 0;
  int value = 0;  // kVertSplit, kHoriSplit or a unit kind
  std::unique_ptr<TemplateNode> first, second;  // set for a split

  bool IsSplit() const { return value == kVertSplit || value == kHoriSplit; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

std::unique_ptr<TemplateNode> MakeUnit(int kind, int width, int height);
std::unique_ptr<TemplateNode> MakeSplit(int split, int width, int height, std::unique_ptr<TemplateNode> first,
                                        std::unique_ptr<TemplateNode> second);
std::unique_ptr<TemplateNode> CloneTemplate(const TemplateNode& node);
bool SameTemplate(const TemplateNode& a, const TemplateNode& b);

// The file text: "%ld\n" per value.
std::string WriteTemplate(const TemplateNode& root);
// Null on any error (its description in *error when given).
std::unique_ptr<TemplateNode> ParseTemplate(std::string_view text, std::string* error = nullptr);

// Files: the save replaces the file atomically; false when it cannot be written or read.
bool SaveTemplateFile(const std::string& path, const TemplateNode& root);
std::unique_ptr<TemplateNode> LoadTemplateFile(const std::string& path, std::string* error = nullptr);

}  // namespace pelicart
