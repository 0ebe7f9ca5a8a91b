// The ini parser on any bytes: it must not fault, writing the document out and reading it again
// must give the same document, and every listed key must read back as listed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::CIniFile first;
  first.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = first.Serialize();

  platform::CIniFile second;
  second.Parse(text);
  if (second.Serialize() != text) std::abort();
  for (const std::string& section : second.Sections()) {
    for (const auto& [key, value] : second.Entries(section)) {
      std::string read;
      if (!second.Get(section, key, read) || read != value) std::abort();
    }
  }
  return 0;
}
