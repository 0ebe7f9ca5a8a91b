// Self-stock groups: the group list Config/selfgroup.sgf (one UTF-8 name per line, in list order)
// and one file Config/<name>.ssf per group (one stock code per line; the first blank-separated
// token of a line is the code).
//
// Rules kept here so the self-stock box and the quote list share them:
// - a name is 1 … 255 UTF-16 characters of valid UTF-8 without any of / \ : * ? " < > | and is not
//   the reserved group's name (kRecentGroupName);
// - a group holds at most kMaxGroupStocks codes of at most kMaxCodeLength bytes; a reader keeps
//   the first kMaxGroupStocks codes and skips blank lines and tokens too long to be a code;
// - adding a group that is already listed neither lists it twice nor empties its file;
// - every file is replaced atomically.
// The readers take any bytes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pelicart {

constexpr size_t kMaxGroupStocks = 5000;
constexpr size_t kMaxCodeLength = 15;
constexpr size_t kMaxMenuGroups = 100;      // groups offered as quote-list sources
constexpr size_t kMaxGroupNameUnits = 255;  // UTF-16 code units
constexpr size_t kMaxListedGroups = 10000;  // bound of the list reader
constexpr std::string_view kForbiddenNameChars = "/\\:*?\"<>|";
// The reserved group, filled by the program with the recently viewed stocks.
constexpr std::string_view kRecentGroupName = "最近浏览";

bool ValidGroupName(std::string_view name);

std::vector<std::string> ParseGroupList(std::string_view text);
std::string WriteGroupList(const std::vector<std::string>& names);
std::vector<std::string> ParseGroupStocks(std::string_view text);
std::string WriteGroupStocks(const std::vector<std::string>& codes);

class SelfGroups {
 public:
  explicit SelfGroups(std::string configDir);  // with a trailing '/'

  enum class AddResult { kAdded, kBadName, kExists, kCreateFailed, kSaveFailed };

  // Reads selfgroup.sgf; false (list empty) when it cannot be opened.
  bool Load();
  // Rewrites selfgroup.sgf from the list.
  bool Save() const;
  const std::vector<std::string>& names() const { return names_; }
  size_t Count() const { return names_.size(); }
  bool Contains(std::string_view name) const;

  // Creates an empty <name>.ssf, appends the name and saves the list.
  AddResult AddGroup(const std::string& name);
  // Removes <name>.ssf and the name, and saves the list. False when the name is not listed.
  bool DeleteGroup(const std::string& name);
  // The codes of a group; false (codes empty) when its file cannot be opened.
  bool ReadGroup(const std::string& name, std::vector<std::string>& codes) const;
  bool WriteGroup(const std::string& name, const std::vector<std::string>& codes) const;

  std::string ListPath() const;
  std::string GroupPath(const std::string& name) const;

 private:
  std::string dir_;
  std::vector<std::string> names_;
};

// Editing a group's codes (the right-hand list of the self-stock box).
// Appends the codes not yet in the group, up to kMaxGroupStocks; returns how many were added.
size_t AddStocks(std::vector<std::string>& group, const std::vector<std::string>& codes);
// Removes the rows given (any order, out-of-range rows ignored).
void RemoveRows(std::vector<std::string>& group, std::vector<int> rows);
// Moves a row one place up or down; returns its new row (unchanged at an end).
int MoveRow(std::vector<std::string>& group, int row, int delta);
void SortByCode(std::vector<std::string>& group);

}  // namespace pelicart
