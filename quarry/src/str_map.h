// Hash maps keyed by text that can be searched with a string_view or C string without copying.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

namespace quarry {
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
}  // namespace quarry
