// The subscription list: the stocks whose quotes the feed carries, with a field mask each.
// At most 5,000 entries of 40 bytes (the stock code, NUL-terminated, at most 15 characters, and a
// 32-bit mask at byte 16), the layout the session API's subscription call takes. Adding a stock
// that is present ORs its mask; a new stock takes the first empty entry.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelicart::quotes {

inline constexpr size_t kSubscriptionLimit = 5000;
inline constexpr size_t kSubscriptionEntry = 40;
inline constexpr size_t kSubscriptionMaskOffset = 16;
inline constexpr uint32_t kQuoteMask = 0xCFBFFFFF;
// Always subscribed: the Shanghai composite, the Shenzhen component, the Shenzhen composite and
// the index "000300K".
inline constexpr std::array<std::string_view, 4> kFixedIndices = {"000001K", "399001J", "399106J", "000300K"};

class SubscriptionList {
 public:
  // False for an empty code, a code longer than 15 characters or a full list.
  bool Add(std::string_view code, uint32_t mask);
  void Clear();
  size_t size() const { return count_; }
  // The mask of a code, 0 when absent.
  uint32_t MaskOf(std::string_view code) const;
  std::string CodeAt(size_t i) const;
  // The entries, 40 bytes each, size() of them.
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  std::vector<unsigned char> bytes_;
  size_t count_ = 0;
  std::unordered_map<std::string, size_t> index_;  // code -> entry
};

// The list a quote view subscribes: the shown stocks, the self-group stocks and the other open
// views' stocks with the quote mask, then the four fixed indices.
SubscriptionList BuildSubscription(const std::vector<std::string>& shown,
                                   const std::vector<std::string>& selfGroups,
                                   const std::vector<std::string>& others);

}  // namespace pelicart::quotes

class CWendSock;
namespace pelicart::quotes {
// Sends the list with the session API's subscription call (quote header: flags 1, 1, 1, 0 and the
// entry count; the library fills the net ID and drops from the store every stock not listed).
// On 2008 (the session is gone) calls sessionLost and tries once more. 0 or the failing result.
// Waits on the network: call it off the GUI thread.
int SendSubscription(CWendSock* session, const SubscriptionList& list, const std::function<void()>& sessionLost);
}  // namespace pelicart::quotes
