// The news reply (1015). The request block (extra) gives the kind at byte 0. Kind 4 carries one
// news text; any other kind a run of items, each an 8-byte key, a 32-bit big-endian length and
// that many bytes of news text. Each text goes to the news store; an item whose length points
// past the reply ends the walk.
#include "quarry/news_dir.h"
#include "rivez/coding.h"
#include "zel/resolver.h"
#include "rivez/results.h"

namespace {
constexpr unsigned char kSingleItem = 4;
constexpr size_t kItemHeader = 12;
constexpr size_t kItemLength = 8;
}  // namespace

int CZelResolver::ZelNews(void* buffer, unsigned long length, void* extra) {
  if (!buffer || !extra) return static_cast<int>(rivez::kErrBadArgument);
  auto* p = static_cast<unsigned char*>(buffer);
  unsigned char kind = *static_cast<const unsigned char*>(extra);
  if (kind == kSingleItem) {
    CNewsDir::import(reinterpret_cast<const char*>(p), static_cast<unsigned int>(length));
    return 0;
  }
  size_t offset = 0;
  while (length - offset >= kItemHeader) {
    uint32_t size = rivez::NetToHost32(p + offset + kItemLength);
    if (size > length - offset - kItemHeader) break;
    CNewsDir::import(reinterpret_cast<const char*>(p + offset + kItemHeader), size);
    offset += kItemHeader + size;
  }
  return 0;
}
