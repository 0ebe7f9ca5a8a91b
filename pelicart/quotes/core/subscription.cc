/*
 * Collects the stock codes a quote session asks for and sends them. SubscriptionList stores each
 * code as a zero-padded fixed-size entry in one byte buffer, with a map from code to entry number
 * so that a repeated code only widens its mask. BuildSubscription fills the list with the fixed
 * indices first, then the shown, self-group and other codes. SendSubscription copies the entries
 * into the session library's record array and sends them all in one call.
 */
#include "quotes/core/subscription.h"

#include <cstring>

namespace pelicart::quotes {
namespace {
constexpr size_t kCodeMax = 15;

std::string_view CodeIn(const unsigned char* entry) {
  const char* text = reinterpret_cast<const char*>(entry);
  // At most 16 bytes are scanned, so a code filling all 15 bytes still ends at the zero padding.
  return {text, strnlen(text, kCodeMax + 1)};
}
}  // namespace

bool SubscriptionList::Add(std::string_view code, uint32_t mask) {
  if (code.empty() || code.size() > kCodeMax || code.find('\0') != std::string_view::npos) return false;
  // A code already present only gets the new mask bits ORed in, and this still works when the list
  // is full.
  if (auto found = index_.find(std::string(code)); found != index_.end()) {
    unsigned char* entry = bytes_.data() + found->second * kSubscriptionEntry;
    uint32_t old;
    std::memcpy(&old, entry + kSubscriptionMaskOffset, 4);
    old |= mask;
    std::memcpy(entry + kSubscriptionMaskOffset, &old, 4);
    return true;
  }
  if (count_ == kSubscriptionLimit) return false;
  // The buffer grows by one zero-filled entry, which supplies the terminating NUL after the code.
  bytes_.resize((count_ + 1) * kSubscriptionEntry, 0);
  unsigned char* entry = bytes_.data() + count_ * kSubscriptionEntry;
  std::memcpy(entry, code.data(), code.size());
  std::memcpy(entry + kSubscriptionMaskOffset, &mask, 4);
  index_.emplace(std::string(code), count_);
  ++count_;
  return true;
}

void SubscriptionList::Clear() {
  bytes_.clear();
  index_.clear();
  count_ = 0;
}

uint32_t SubscriptionList::MaskOf(std::string_view code) const {
  auto found = index_.find(std::string(code));
  if (found == index_.end()) return 0;
  uint32_t mask;
  std::memcpy(&mask, bytes_.data() + found->second * kSubscriptionEntry + kSubscriptionMaskOffset, 4);
  return mask;
}

std::string SubscriptionList::CodeAt(size_t i) const {
  if (i >= count_) return {};
  return std::string(CodeIn(bytes_.data() + i * kSubscriptionEntry));
}

SubscriptionList BuildSubscription(const std::vector<std::string>& shown,
                                   const std::vector<std::string>& selfGroups,
                                   const std::vector<std::string>& others) {
  SubscriptionList list;
  // The fixed indices first, so that a full list never loses them.
  for (std::string_view code : kFixedIndices) list.Add(code, kQuoteMask);
  // Rejected or surplus codes are dropped without notice; a code found in several lists stays one
  // entry.
  for (const auto* codes : {&shown, &selfGroups, &others})
    for (const std::string& code : *codes) list.Add(code, kQuoteMask);
  return list;
}

}  // namespace pelicart::quotes

#include "kova/kova.h"

namespace pelicart::quotes {

int SendSubscription(CWendSock* session, const SubscriptionList& list, const std::function<void()>& sessionLost) {
  std::vector<tagRIVEZ_STKFIDID> fields(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const unsigned char* entry = list.bytes().data() + i * kSubscriptionEntry;
    std::memcpy(fields[i].code, entry, sizeof fields[i].code);
    // Forces a terminating NUL in the copied code field.
    fields[i].code[sizeof fields[i].code - 1] = '\0';
    std::memcpy(&fields[i].selector, entry + kSubscriptionMaskOffset, 4);
  }
  auto send = [&] {
    tagRIVEZ_STKQUOHDR header;
    header.flags[0] = 1;
    header.flags[1] = 1;
    header.flags[2] = 1;
    header.flags[3] = 0;
    header.count1 = static_cast<uint16_t>(list.size());
    return KovaUpdateSelfStockEx(session, &header, fields.empty() ? nullptr : fields.data());
  };
  int result = send();
  // On 2008 the caller's callback runs once and the request is sent again; the second result is
  // returned as it is.
  if (result == 2008) {
    if (sessionLost) sessionLost();
    result = send();
  }
  return result;
}

}  // namespace pelicart::quotes
