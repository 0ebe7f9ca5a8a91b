// The reserved self group: the stocks the user looked at, most recent first, at most 50.
#pragma once
#include <string>
#include <vector>

namespace pelicart {

class RecentStocks {
 public:
  static constexpr size_t kLimit = 50;
  // Moves (or adds) the code to the front; the oldest falls off past the limit.
  void Visit(const std::string& code);
  const std::vector<std::string>& codes() const { return codes_; }

 private:
  std::vector<std::string> codes_;
};

}  // namespace pelicart
