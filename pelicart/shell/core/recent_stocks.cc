/*
 * Visit removes a code from its old place before putting it first, so codes_ never holds
 * duplicates. Empty codes are ignored.
 */
#include "shell/core/recent_stocks.h"

#include <algorithm>

namespace pelicart {

void RecentStocks::Visit(const std::string& code) {
  if (code.empty()) return;
  auto it = std::find(codes_.begin(), codes_.end(), code);
  if (it != codes_.end()) codes_.erase(it);
  codes_.insert(codes_.begin(), code);
  if (codes_.size() > kLimit) codes_.resize(kLimit);
}

}  // namespace pelicart
