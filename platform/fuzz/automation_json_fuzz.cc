// The automation helper's output on any bytes: cut into lines (in uneven pieces, with a small line
// limit so the overflow path is reached too), each line parsed, each reply's result turned into a
// value. Nothing may fault; a value that was made must encode again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "automation_json.h"

using namespace platform::automation_json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LineSplitter splitter(size > 0 ? 1 + data[0] * 64 : 64);
  std::vector<std::string> lines;
  size_t at = 0, step = 1;
  while (at < bytes.size()) {
    const size_t n = std::min(step, bytes.size() - at);
    if (!splitter.Feed(bytes.substr(at, n), lines)) break;
    at += n;
    step = step * 3 % 61 + 1;
  }
  lines.push_back(std::string(bytes));  // the whole input as one line as well
  for (const std::string& line : lines) {
    Message m = ParseLine(line);
    if (m.type != Message::kReply) continue;
    platform::VARIANT v;
    auto noObject = [](int64_t) { return std::shared_ptr<platform::IDispatch>(); };
    if (ToVariant(m.result, noObject, &v)) {
      std::string encoded;
      if (EncodeInvoke(1, 1, "member", 1, {v}, nullptr, &encoded) != S_OK) std::abort();
      if (encoded.empty() || encoded.back() != '\n') std::abort();
    }
  }
  return 0;
}
