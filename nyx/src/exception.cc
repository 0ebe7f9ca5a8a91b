/*
 * Turns error numbers into text and carries them in the exception. The layer's own numbers get
 * fixed texts and the rest go to the C library. The message is fetched once, when the exception is
 * built from a number, so copies keep it unchanged.
 */
#include "nyx/exception.h"

#include <algorithm>
#include <cstring>

namespace nyx {
std::string ErrorText(unsigned error) {
  switch (error) {
    case kErrOutOfMemory: return "Not enough memory is available";
    case kErrBadArgument: return "The parameter is incorrect";
    case kErrTimeout: return "The wait operation timed out";
    case kErrAlreadyOpen: return "The socket is already open";
    case kErrHostNotFound: return "The host name could not be resolved";
    default: break;
  }
  // Zero and numbers above 0xFFFF get no text; strerrordesc_np gives null for a number it does not
  // know, and that also becomes "".
  if (error == 0 || error > 0xFFFF) return std::string();
  const char* text = ::strerrordesc_np(static_cast<int>(error));
  return text ? std::string(text) : std::string();
}
}  // namespace nyx

CWinSockException::CWinSockException() : error_(0) {}
CWinSockException::CWinSockException(unsigned int error) : error_(error), message_(nyx::ErrorText(error)) {}
CWinSockException::CWinSockException(const CWinSockException& other) = default;
CWinSockException& CWinSockException::operator=(const CWinSockException& other) = default;
CWinSockException::~CWinSockException() = default;

// Unlike the address texts, the count includes the terminator. For example, size 10 with a longer
// message stores 9 characters and returns 10.
int CWinSockException::GetErrMessage(char* buffer, unsigned long size) const {
  if (!buffer || size == 0) return 0;
  size_t n = std::min<size_t>(message_.size(), size - 1);
  std::memcpy(buffer, message_.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n + 1);
}
