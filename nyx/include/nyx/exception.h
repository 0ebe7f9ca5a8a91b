// CWinSockException: the one error type of the socket classes. It carries an error number and
// the system's text for it, fetched when the exception is built from a number (empty when the
// system has no text for the number).
#pragma once
#include <string>

#include "nyx/export.h"
#include "rivez/results.h"

// Error numbers the layer sets itself (out of memory, a null pointer or negative length, the
// readiness wait elapsed, Create on an object that holds a socket, a host name not resolved);
// every other number is an errno value.
namespace nyx {
using rivez::kErrAlreadyOpen;
using rivez::kErrBadArgument;
using rivez::kErrHostNotFound;
using rivez::kErrOutOfMemory;
using rivez::kErrTimeout;
// The text for an error number: the layer's own text for the numbers above, else strerror's text,
// else "".
NYX_EXPORT std::string ErrorText(unsigned error);
}  // namespace nyx

class NYX_EXPORT CWinSockException {
 public:
  CWinSockException();                          // number 0, empty message
  explicit CWinSockException(unsigned int error);
  CWinSockException(const CWinSockException& other);
  CWinSockException& operator=(const CWinSockException& other);
  virtual ~CWinSockException();

  unsigned int GetErrorNo() const { return error_; }
  // Copies the message into buffer (at most size bytes with the terminator, always terminated) and
  // returns the bytes copied including the terminator; 0 for a null buffer or size 0.
  int GetErrMessage(char* buffer, unsigned long size) const;
  const std::string& Message() const { return message_; }

 private:
  unsigned int error_;
  std::string message_;
};
