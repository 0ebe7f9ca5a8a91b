// Arbitrary web login queries (the four parameters split at NUL bytes) against the shipped
// accounts: the page stays a bounded "Code=" line whatever the query holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "rivezd/universe.h"
#include "rivezd/web_login.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rivezd::Accounts* accounts = [] {
    auto* a = new rivezd::Accounts;
    a->Parse(rivezd::ShippedAccounts());
    return a;
  }();
  static rivezd::WebLogin* login = new rivezd::WebLogin(*accounts);
  std::vector<std::string> fields(4);
  size_t f = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (++f == fields.size()) break;
      continue;
    }
    fields[f] += static_cast<char>(data[i]);
  }
  const rivezd::WebLoginAnswer answer = login->Answer([&fields](std::string_view key) -> std::string {
    if (key == "LoginType") return fields[0];
    if (key == "IDNo") return fields[1];
    if (key == "Pwd") return fields[2];
    if (key == "AppType") return fields[3];
    return {};
  });
  if (answer.page.size() > rivezd::kMaxWebLoginReply || answer.page.rfind("Code=", 0) != 0) std::abort();
  return 0;
}
