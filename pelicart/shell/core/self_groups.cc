/*
 * Reads and writes the group list file and the per-group code files as line-based text. SelfGroups
 * holds the directory and the list of names: Load fills the list, and AddGroup and DeleteGroup
 * change the group's file first, then the list, then call Save. The free functions edit a group's
 * code vector in memory; the caller writes it back with WriteGroup.
 */
#include "shell/core/self_groups.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unordered_set>

#include "platform/home.h"

namespace pelicart {
namespace {

// Reads at most `limit` bytes of a file; false when it cannot be opened.
bool ReadBounded(const std::string& path, size_t limit, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The buffer is sized to the limit and then shrunk to the bytes actually read. A longer file is
  // cut at limit bytes without an error.
  text.resize(limit);
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}

// UTF-16 length of valid UTF-8, or npos for invalid UTF-8.
size_t Utf16Length(std::string_view s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives
    // 3 and 11110xxx gives 4. A stray continuation byte, or a lead byte of 0xF8 or above, gives 0
    // and rejects the whole string.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return std::string_view::npos;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return std::string_view::npos;
      cp = (cp << 6) | (d & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms (for example C0 80), surrogates and values above U+10FFFF are rejected. Code
    // points from U+10000 up count as two UTF-16 units.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::string_view::npos;
    units += cp >= 0x10000 ? 2 : 1;
    i += n;
  }
  return units;
}

template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The callback returns false to stop early. A last line without '\n' is still passed, and a
    // final '\n' adds no extra empty line.
    if (!fn(line)) return;
    pos = end + 1;
  }
}

}  // namespace

bool ValidGroupName(std::string_view name) {
  if (name.empty() || name == kRecentGroupName) return false;
  if (name.substr(0, 3) == "\xEF\xBB\xBF") return false;  // a byte-order mark would be lost
  if (name.find_first_of(kForbiddenNameChars) != std::string_view::npos) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return false;  // control characters, line breaks
  // The limit counts UTF-16 units, so 255 allows 255 BMP characters but only 127 characters
  // outside the BMP.
  size_t units = Utf16Length(name);
  return units != std::string_view::npos && units <= kMaxGroupNameUnits;
}

std::vector<std::string> ParseGroupList(std::string_view text) {
  std::vector<std::string> names;
  std::unordered_set<std::string_view> seen;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  ForEachLine(text, [&](std::string_view line) {
    // Names that could not have been created (or that would reach outside the folder) are
    // dropped, and so are repeats.
    if (ValidGroupName(line) && seen.insert(line).second) names.emplace_back(line);
    // Reading stops after kMaxListedGroups accepted names. Invalid and repeated lines do not count
    // toward that limit.
    return names.size() < kMaxListedGroups;
  });
  return names;
}

std::string WriteGroupList(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += name + "\n";
  return out;
}

std::vector<std::string> ParseGroupStocks(std::string_view text) {
  std::vector<std::string> codes;
  ForEachLine(text, [&](std::string_view line) {
    // The code is the first run of printable characters; blanks and control bytes separate.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    size_t start = 0;
    while (start < line.size() && blank(line[start])) ++start;
    // Lines of only blanks are skipped without counting. A token longer than kMaxCodeLength is
    // also skipped, and anything after the first token is ignored.
    if (start == line.size()) return true;
    size_t end = start;
    while (end < line.size() && !blank(line[end])) ++end;
    std::string_view code = line.substr(start, end - start);
    if (code.size() <= kMaxCodeLength) codes.emplace_back(code);
    return codes.size() < kMaxGroupStocks;
  });
  return codes;
}

std::string WriteGroupStocks(const std::vector<std::string>& codes) {
  std::string out;
  for (const auto& code : codes) {
    if (code.empty()) break;  // an empty slot ends the group
    out += code + "\n";
  }
  return out;
}

SelfGroups::SelfGroups(std::string configDir) : dir_(std::move(configDir)) {}

std::string SelfGroups::ListPath() const { return dir_ + "selfgroup.sgf"; }
std::string SelfGroups::GroupPath(const std::string& name) const { return dir_ + name + ".ssf"; }

bool SelfGroups::Load() {
  names_.clear();
  std::string text;
  // Every listed name fits in 1 KiB; the list reader stops at kMaxListedGroups names.
  if (!ReadBounded(ListPath(), kMaxListedGroups * 1024, text)) return false;
  names_ = ParseGroupList(text);
  return true;
}

bool SelfGroups::Save() const { return platform::WriteFileAtomic(ListPath(), WriteGroupList(names_)); }

bool SelfGroups::Contains(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

SelfGroups::AddResult SelfGroups::AddGroup(const std::string& name) {
  if (!ValidGroupName(name)) return AddResult::kBadName;
  if (Contains(name)) return AddResult::kExists;
  // The empty file is written before the name is listed, so a failed create leaves the list
  // unchanged. If Save fails afterwards, the name stays in names_ and the file stays on disk.
  if (!platform::WriteFileAtomic(GroupPath(name), "")) return AddResult::kCreateFailed;
  names_.push_back(name);
  return Save() ? AddResult::kAdded : AddResult::kSaveFailed;
}

bool SelfGroups::DeleteGroup(const std::string& name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return false;
  // The result of std::remove is not checked, so a group whose file is already gone is still
  // removed from the list.
  std::remove(GroupPath(name).c_str());
  names_.erase(it);
  return Save();
}

bool SelfGroups::ReadGroup(const std::string& name, std::vector<std::string>& codes) const {
  codes.clear();
  if (!ValidGroupName(name)) return false;
  std::string text;
  // 5,000 lines of a code and some trailing text each.
  if (!ReadBounded(GroupPath(name), kMaxGroupStocks * 256, text)) return false;
  codes = ParseGroupStocks(text);
  return true;
}

bool SelfGroups::WriteGroup(const std::string& name, const std::vector<std::string>& codes) const {
  if (!ValidGroupName(name)) return false;
  // Codes past kMaxGroupStocks are cut before writing. WriteGroupStocks then also stops at the
  // first empty code.
  std::vector<std::string> kept(codes.begin(), codes.begin() + std::min(codes.size(), kMaxGroupStocks));
  return platform::WriteFileAtomic(GroupPath(name), WriteGroupStocks(kept));
}

size_t AddStocks(std::vector<std::string>& group, const std::vector<std::string>& codes) {
  // present starts with the group's codes, so an input code already in the group, or repeated in
  // the input, is added at most once. Input that fails the checks uses none of the free room.
  std::unordered_set<std::string> present(group.begin(), group.end());
  size_t added = 0;
  for (const auto& code : codes) {
    if (group.size() >= kMaxGroupStocks) break;
    if (code.empty() || code.size() > kMaxCodeLength || !present.insert(code).second) continue;
    group.push_back(code);
    ++added;
  }
  return added;
}

void RemoveRows(std::vector<std::string>& group, std::vector<int> rows) {
  // Rows are sorted and deduplicated, then erased from the highest down, so the lower indices stay
  // valid. For example, rows {3, 1, 3} erase row 3 and then row 1.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    if (*it >= 0 && static_cast<size_t>(*it) < group.size()) group.erase(group.begin() + *it);
}

int MoveRow(std::vector<std::string>& group, int row, int delta) {
  int target = row + delta;
  // If either the row or its target is out of range, the row comes back unchanged; for example,
  // delta -1 at row 0 moves nothing.
  if (row < 0 || static_cast<size_t>(row) >= group.size() || target < 0 || static_cast<size_t>(target) >= group.size())
    return row;
  std::swap(group[static_cast<size_t>(row)], group[static_cast<size_t>(target)]);
  return target;
}

// Sorts in plain byte order, so "000001" comes before "600000", and a code comes before longer
// codes that start with it.
void SortByCode(std::vector<std::string>& group) { std::sort(group.begin(), group.end()); }

}  // namespace pelicart
