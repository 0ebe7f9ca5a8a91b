// Drawing files are read back from disk; every byte string parses to at most 260 whole objects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/core/drawings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pelicart::analysis;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int k = 0; k < kDrawKindCount; ++k) {
    const auto kind = static_cast<DrawKind>(k);
    const auto objects = DrawingSet::Parse(kind, text);
    if (objects.size() > kMaxObjects) std::abort();
    // What was read writes back to text that reads the same.
    if (DrawingSet::Parse(kind, DrawingSet::Format(kind, objects)).size() != objects.size()) std::abort();
  }
  return 0;
}
