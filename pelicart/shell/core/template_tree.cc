/*
 * Reads and writes workspace template trees as a pre-order list of decimal integers, five per
 * node, with each split followed by its two children. Reader pulls one separated integer at a time
 * for the recursive ReadNode, and WriteNode mirrors that walk on output. The file helpers bound
 * reading at kMaxTemplateBytes and write through an atomic replace.
 */
#include "shell/core/template_tree.h"

#include <cstdlib>
#include <fstream>

#include "platform/home.h"

namespace pelicart {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Next(int& value, std::string& error) {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) {
      error = "the file ends inside the tree";
      return false;
    }
    size_t start = pos_;
    if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
    size_t digits = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    // A number must be followed by a separator or by the end of the text, so "12x" and a lone "-"
    // both fail here.
    if (pos_ == digits || (pos_ < text_.size() && !IsBlank(text_[pos_]))) {
      error = "not a number at byte " + std::to_string(start);
      return false;
    }
    // At most 10 digits fit an int; longer runs are out of range anyway.
    if (pos_ - digits > 10) {
      error = "number out of range at byte " + std::to_string(start);
      return false;
    }
    long long v = std::strtoll(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr, 10);
    // Ten digits can still exceed an int, as 9999999999 does, so the value is range-checked after
    // conversion.
    if (v < INT32_MIN || v > INT32_MAX) {
      error = "number out of range at byte " + std::to_string(start);
      return false;
    }
    value = static_cast<int>(v);
    return true;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  std::string_view text_;
  size_t pos_ = 0;
};

std::unique_ptr<TemplateNode> ReadNode(Reader& reader, int depth, std::string& error) {
  // Depth counts from 0 at the root, so up to 33 levels of nodes are accepted.
  if (depth > kMaxTemplateDepth) {
    error = "the tree is nested too deeply";
    return nullptr;
  }
  auto node = std::make_unique<TemplateNode>();
  if (!reader.Next(node->left, error) || !reader.Next(node->top, error) || !reader.Next(node->right, error) ||
      !reader.Next(node->bottom, error) || !reader.Next(node->value, error))
    return nullptr;
  // Only the values 1035 and 1036 pull in two children; any other value ends this branch.
  if (node->IsSplit()) {
    node->first = ReadNode(reader, depth + 1, error);
    if (!node->first) return nullptr;
    node->second = ReadNode(reader, depth + 1, error);
    if (!node->second) return nullptr;
  }
  return node;
}

void WriteNode(const TemplateNode& node, std::string& out) {
  for (int v : {node.left, node.top, node.right, node.bottom, node.value}) {
    out += std::to_string(static_cast<long>(v));
    out += '\n';
  }
  if (node.IsSplit()) {
    // A split always has two children; a missing one is written as an empty pane of kind 0
    // so that the file stays readable.
    if (node.first) WriteNode(*node.first, out); else out += "0\n0\n0\n0\n0\n";
    if (node.second) WriteNode(*node.second, out); else out += "0\n0\n0\n0\n0\n";
  }
}

}  // namespace

std::unique_ptr<TemplateNode> MakeUnit(int kind, int width, int height) {
  auto node = std::make_unique<TemplateNode>();
  node->right = width;
  node->bottom = height;
  node->value = kind;
  return node;
}

std::unique_ptr<TemplateNode> MakeSplit(int split, int width, int height, std::unique_ptr<TemplateNode> first,
                                        std::unique_ptr<TemplateNode> second) {
  // The split value lands in value through MakeUnit; left and top stay 0, giving the rectangle (0,
  // 0, width, height).
  auto node = MakeUnit(split, width, height);
  node->first = std::move(first);
  node->second = std::move(second);
  return node;
}

std::unique_ptr<TemplateNode> CloneTemplate(const TemplateNode& node) {
  auto copy = std::make_unique<TemplateNode>();
  copy->left = node.left;
  copy->top = node.top;
  copy->right = node.right;
  copy->bottom = node.bottom;
  copy->value = node.value;
  // Children are copied whenever present, even under a node that is not a split.
  if (node.first) copy->first = CloneTemplate(*node.first);
  if (node.second) copy->second = CloneTemplate(*node.second);
  return copy;
}

bool SameTemplate(const TemplateNode& a, const TemplateNode& b) {
  if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom || a.value != b.value)
    return false;
  // Children hanging under a unit are not compared.
  if (!a.IsSplit()) return true;
  if (!a.first || !a.second || !b.first || !b.second) return false;
  return SameTemplate(*a.first, *b.first) && SameTemplate(*a.second, *b.second);
}

std::string WriteTemplate(const TemplateNode& root) {
  std::string out;
  WriteNode(root, out);
  return out;
}

std::unique_ptr<TemplateNode> ParseTemplate(std::string_view text, std::string* error) {
  std::string why;
  std::unique_ptr<TemplateNode> root;
  // Checked before parsing, so an oversized text is rejected without being read.
  if (text.size() > kMaxTemplateBytes) {
    why = "the file is too large";
  } else {
    Reader reader(text);
    root = ReadNode(reader, 0, why);
  }
  // error is written only on failure, and only when the caller passed one.
  if (!root && error) *error = why;
  return root;
}

bool SaveTemplateFile(const std::string& path, const TemplateNode& root) {
  return platform::WriteFileAtomic(path, WriteTemplate(root));
}

std::unique_ptr<TemplateNode> LoadTemplateFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  std::string text;
  // One byte more than the limit is read, so an oversized file reaches ParseTemplate with
  // kMaxTemplateBytes + 1 bytes and fails its size check rather than being cut short silently.
  text.resize(kMaxTemplateBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseTemplate(text, error);
}

}  // namespace pelicart
