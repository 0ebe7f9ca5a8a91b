// The buffer rule of every string getter: with a null buffer (or size 0) nothing is copied and 0
// is returned; otherwise at most size bytes are written, the text cut to size - 1 characters and
// always NUL-terminated, and the result is min(length + 1, size).
#pragma once
#include <cstring>
#include <string>
#include <string_view>

namespace quarry {
inline unsigned long CopyOut(std::string_view text, char* buf, unsigned long size) {
  if (buf == nullptr || size == 0) return 0;
  unsigned long n = text.size() < size - 1 ? static_cast<unsigned long>(text.size()) : size - 1;
  if (n) std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return n + 1;
}

// The pointer-size form: *size in, bytes stored out; 1 when copied, else 0 with *size = 0.
inline int CopyOutSized(std::string_view text, char* buf, unsigned long* size) {
  if (size == nullptr) return 0;
  unsigned long n = CopyOut(text, buf, *size);
  *size = n;
  return n ? 1 : 0;
}
}  // namespace quarry
