// The self-group list and group files are read from disk as any bytes: every name the list reader
// keeps must be a valid group name (it becomes part of a path), every code fits its slot, and
// what is written back reads the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/core/self_groups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto names = pelicart::ParseGroupList(text);
  for (const auto& name : names)
    if (!pelicart::ValidGroupName(name)) __builtin_trap();
  if (pelicart::ParseGroupList(pelicart::WriteGroupList(names)) != names) __builtin_trap();

  auto codes = pelicart::ParseGroupStocks(text);
  if (codes.size() > pelicart::kMaxGroupStocks) __builtin_trap();
  for (const auto& code : codes)
    if (code.empty() || code.size() > pelicart::kMaxCodeLength) __builtin_trap();
  if (pelicart::ParseGroupStocks(pelicart::WriteGroupStocks(codes)) != codes) __builtin_trap();
  return 0;
}
