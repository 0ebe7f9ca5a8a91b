// A block that a C-style call allocates with malloc and hands back through two out-parameters
// (`unsigned char** data, unsigned long* length`). The block is freed when its owner goes out of
// scope; the owner cannot be copied, so no block is freed twice.
#pragma once
#include <cstdlib>

namespace platform {

struct ReplyBlock {
  unsigned char* data = nullptr;
  unsigned long length = 0;

  ReplyBlock() = default;
  ReplyBlock(const ReplyBlock&) = delete;
  ReplyBlock& operator=(const ReplyBlock&) = delete;
  ~ReplyBlock() { std::free(data); }
};

}  // namespace platform
