// The reply decoders of the session API over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kova::FormatCloseQuotes(data, size);
  kova::DecodeOrderVolDetail(data, size);
  return 0;
}
