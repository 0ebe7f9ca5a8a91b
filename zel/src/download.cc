// The file download reply (1019): a 12-byte header, then the file. The file replaces the one at
// the target path (extra) through a temporary file, so a failed write leaves the old file whole.
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/home.h"
#include "zel/resolver.h"
#include "rivez/results.h"

namespace {
constexpr unsigned long kHeaderSize = 12;
}

int CZelResolver::ZelDownLoadFile(void* buffer, unsigned long length, void* extra) {
  if (!buffer || !extra || length < kHeaderSize) return static_cast<int>(rivez::kErrBadArgument);
  std::string path = platform::NativePath(static_cast<const char*>(extra));
  std::string_view data(static_cast<const char*>(buffer) + kHeaderSize, length - kHeaderSize);
  errno = 0;
  if (platform::WriteFileAtomic(path, data)) return 0;
  return errno != 0 ? errno : EIO;
}
