// The last error text and the error helpers of the exports.
#pragma once
#include <string>

#include "nyx/exception.h"

namespace kova {
// Stores the exception's message as the last error text (under the error lock, cut to 259
// characters) and returns its number.
int Record(const CWinSockException& error);
// Stores the text of an error number that did not arrive as an exception (a socket error number
// returned by an exchange); other results leave the text alone. Returns the number.
int RecordNumber(int error);
void SetErrorText(const std::string& text);
}  // namespace kova
