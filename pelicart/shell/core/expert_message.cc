/*
 * Decides whether an expert news message is shown by splitting both lists into trimmed items and
 * looking for any item present in both. Comparison is exact and case-sensitive, and empty items
 * are dropped before comparing.
 */
#include "shell/core/expert_message.h"

#include <string>
#include <vector>

namespace pelicart {
namespace {

// The loop runs while pos <= size, so the last item after the final separator is read too. "A;
// B,,C" split on ";," gives A, B and C, and an empty list gives none.
std::vector<std::string_view> Items(std::string_view list, std::string_view separators) {
  std::vector<std::string_view> items;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t end = list.find_first_of(separators, pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = list.substr(pos, end - pos);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (!item.empty()) items.push_back(item);
    pos = end + 1;
  }
  return items;
}

}  // namespace

bool ExpertMessageForUser(std::string_view memberLevels, std::string_view newsRights) {
  const auto rights = Items(newsRights, ";,");
  // Levels split only on ';', so a level containing ',' keeps it and can match only a right that
  // also contains ','.
  for (std::string_view level : Items(memberLevels, ";"))
    for (std::string_view right : rights)
      if (level == right) return true;
  return false;
}

}  // namespace pelicart
