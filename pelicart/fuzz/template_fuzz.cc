// Workspace template files are read from disk as any bytes: the reader must stop cleanly, and a
// tree it accepts must write back to text that reads as the same tree.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/core/template_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto tree = pelicart::ParseTemplate(text);
  if (tree) {
    auto again = pelicart::ParseTemplate(pelicart::WriteTemplate(*tree));
    if (!again || !pelicart::SameTemplate(*tree, *again)) __builtin_trap();
  }
  return 0;
}
