// One big frame: the 36 bytes after a real-time packet's header, copied out of the packet.
#pragma once
#include <cstddef>

#include "rivez/realtime.h"
#include "zel/resolver.h"

struct CZelResolver::_bframe {
  static constexpr size_t kSize = rivez::kBigFrameSize;
  unsigned char b[kSize];
};
