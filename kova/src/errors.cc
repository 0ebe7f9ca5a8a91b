/*
 * Turns failure numbers into texts for a user and keeps the latest one in the shared state's fixed
 * buffer, guarded by the error lock. Explain sorts a number into a protocol error (read through
 * the server status table), one of the library's state codes, a common socket error named with
 * host:port, or else the system's text. RecordAt, Record and RecordNumber store a text and return
 * the number unchanged. ServiceLogin keeps a per-thread refusal reason that TakeLoginRefusal hands
 * over once, and KovaGetErrMessage copies the stored text out.
 */
#include "errors.h"

#include <cerrno>
#include <cstring>

#include "kova/kova.h"
#include "rivez/services.h"
#include "state.h"
#include "wend/wend_sock.h"

namespace kova {
namespace {
// Per thread, so logins running at once on different threads never read each other's refusal.
thread_local std::string tLoginRefusal;

std::string Where(const char* host, int port) {
  return std::string(host ? host : "(no host)") + ":" + std::to_string(port);
}

// The server's own status text comes first; only unknown statuses fall to the two client-side
// details or the raw number.
std::string ProtocolText(unsigned n) {
  if (const char* status = rivez::ServerStatusText(n)) return std::string("the server refused: ") + status;
  switch (n) {
    case rivez::ErrorDetail(rivez::kErrWrongService): return "the server answered another request";
    case rivez::ErrorDetail(rivez::kErrBadCompression): return "a reply came in an unknown compression";
    default: return "the server refused the request (status " + std::to_string(n) + ")";
  }
}
}  // namespace

std::string Explain(unsigned error, const char* host, int port) {
  if (rivez::IsRivezError(error)) {
    // Status 1 is both the server's "unknown service" and the client's "reply not decodable".
    if (error == rivez::kErrDecode) return "a reply of the server could not be decoded, or it does not offer the service";
    return ProtocolText(rivez::ErrorDetail(error));
  }
  switch (error) {
    case static_cast<unsigned>(KOVA_ERR_NO_ACCESS): return "not logged in";
    case static_cast<unsigned>(KOVA_ERR_IN_TRADE): return "the feed is entered already";
    case static_cast<unsigned>(KOVA_ERR_NOT_IN_TRADE): return "the feed is not entered";
    case ECONNREFUSED:
      return "nothing answers at " + Where(host, port) + " (connection refused): is the quote server running?";
    // The library's time-out code and the system's ETIMEDOUT both give the same text.
    case rivez::kErrTimeout:
    case ETIMEDOUT: return "the quote server at " + Where(host, port) + " did not answer in time";
    case rivez::kErrHostNotFound: return std::string("the host name \"") + (host ? host : "") + "\" is not known";
    case ECONNRESET:
    case EPIPE: return "the quote server at " + Where(host, port) + " closed the connection";
    case EHOSTUNREACH:
    case ENETUNREACH: return Where(host, port) + " cannot be reached: " + nyx::ErrorText(error);
    default: break;
  }
  // Any other number uses the system text, or "error N" when the system has none.
  std::string text = nyx::ErrorText(error);
  return text.empty() ? "error " + std::to_string(error) : text;
}

int RecordAt(unsigned error, const char* host, int port) {
  SetErrorText(Explain(error, host, port));
  return static_cast<int>(error);
}

int ServiceLogin(const char* host, int port, int timeout, const char* user, const char* password) {
  tLoginRefusal.clear();
  int fromServer = 0;
  int rc = WENDAuthenSrvEx(host, port, timeout, user, password, &fromServer);
  // Only a refusal the server sent carries its reason; a missing user or password gets its own
  // text, and other failures leave the text empty.
  if (rc != 0 && fromServer) {
    const char* reason = rivez::ServerStatusText(static_cast<uint32_t>(rc));
    tLoginRefusal = std::string("the server refused the login of \"") + (user ? user : "") + "\": " +
                    (reason ? reason : "status " + std::to_string(rc));
  } else if (rc == static_cast<int>(rivez::kErrNoUser)) {
    tLoginRefusal = "no user name given";
  } else if (rc == static_cast<int>(rivez::kErrNoPassword)) {
    tLoginRefusal = "no password given";
  }
  return rc;
}

std::string TakeLoginRefusal() {
  std::string text;
  // Swapping empties the thread's text, so a second read returns "".
  text.swap(tLoginRefusal);
  return text;
}

void SetErrorText(const std::string& text) {
  State& s = S();
  platform::CSingleLock lock(s.errorLock);
  // Keeps room for the terminator: a 300-character text is stored as its first 259 characters
  // followed by a NUL.
  size_t n = text.size() < kTextSize - 1 ? text.size() : kTextSize - 1;
  std::memcpy(s.lastError, text.data(), n);
  s.lastError[n] = '\0';
}

int Record(const CWinSockException& error) {
  SetErrorText(error.Message());
  return static_cast<int>(error.GetErrorNo());
}

int RecordNumber(int error) {
  // Only socket-range numbers get a text; 0 and protocol errors above 0xFFFF keep the previous
  // text.
  if (error > 0 && error <= 0xFFFF) SetErrorText(nyx::ErrorText(static_cast<unsigned>(error)));
  return error;
}

}  // namespace kova

extern "C" int KovaGetErrMessage(char* text, unsigned size) {
  if (!text || size == 0) return 0;
  kova::State& s = kova::S();
  platform::CSingleLock lock(s.errorLock);
  size_t length = std::strlen(s.lastError);
  // With size 1 nothing is copied and 1 is returned, because the result counts the terminator.
  size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(text, s.lastError, n);
  text[n] = '\0';
  return static_cast<int>(n + 1);
}
