#include "errors.h"

#include <cstring>

#include "kova/kova.h"
#include "state.h"

namespace kova {

void SetErrorText(const std::string& text) {
  State& s = S();
  platform::CSingleLock lock(s.errorLock);
  size_t n = text.size() < kTextSize - 1 ? text.size() : kTextSize - 1;
  std::memcpy(s.lastError, text.data(), n);
  s.lastError[n] = '\0';
}

int Record(const CWinSockException& error) {
  SetErrorText(error.Message());
  return static_cast<int>(error.GetErrorNo());
}

int RecordNumber(int error) {
  if (error > 0 && error <= 0xFFFF) SetErrorText(nyx::ErrorText(static_cast<unsigned>(error)));
  return error;
}

}  // namespace kova

extern "C" int KovaGetErrMessage(char* text, unsigned size) {
  if (!text || size == 0) return 0;
  kova::State& s = kova::S();
  platform::CSingleLock lock(s.errorLock);
  size_t length = std::strlen(s.lastError);
  size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(text, s.lastError, n);
  text[n] = '\0';
  return static_cast<int>(n + 1);
}
