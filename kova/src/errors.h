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

// What a failure met on the way to the server at host:port means, in words for a user (nothing
// reachable there, no answer in time, the server's refusal and its reason, ...). The number itself
// is the caller's to return.
std::string Explain(unsigned error, const char* host, int port);
// Stores Explain's text as the last error text; returns the number.
int RecordAt(unsigned error, const char* host, int port);

// The authenticator the security manager asks when the caller names none: the server's login
// service. When the server refuses, its reason is kept for TakeLoginRefusal on this thread.
int ServiceLogin(const char* host, int port, int timeout, const char* user, const char* password);
// The text of the last refusal ServiceLogin met on this thread ("" when none), cleared by reading.
std::string TakeLoginRefusal();
}  // namespace kova
