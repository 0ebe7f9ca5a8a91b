// Result codes shared by every library: 0 is success; 1..0xFFFF are system error numbers (errno
// values, plus the few numbers named here that the libraries set themselves); larger values are
// compositions that say where a failure came from.
#pragma once
#include <cstdint>

namespace rivez {

inline constexpr uint32_t kErrOutOfMemory = 8;     // a buffer could not be allocated
inline constexpr uint32_t kErrBadArgument = 87;    // a null pointer, a bad length, unusable input
inline constexpr uint32_t kErrTimeout = 258;       // a wait elapsed
inline constexpr uint32_t kErrAlreadyOpen = 1247;   // a socket object that holds a socket already
inline constexpr uint32_t kErrHostNotFound = 11001; // a host name could not be resolved
inline constexpr uint32_t kErrMissing = 2007;      // a required text or stock is missing
inline constexpr uint32_t kErrNoSession = 2008;    // the handle is not an open session

// A protocol error n: a status the server sent (n below 0x1000), or one of the client's own.
inline constexpr uint32_t RivezError(uint32_t n) { return (n | 0x1000u) << 16; }
// A call made in the wrong state of the session API (no login yet, feed entered or not).
inline constexpr uint32_t StateError(uint32_t n) { return (n | 0x2000u) << 16; }

inline constexpr bool IsRivezError(uint32_t rc) { return (rc & 0xF0000000u) == 0x10000000u; }
inline constexpr bool IsStateError(uint32_t rc) { return (rc & 0xF0000000u) == 0x20000000u; }
// The n of a composition.
inline constexpr uint32_t ErrorDetail(uint32_t rc) { return (rc >> 16) & 0xFFFu; }

// Statuses a server sends in a reply header; 0 is success. The login service returns them as they
// are, the other services as RivezError(status).
enum ServerStatus : uint32_t {
  kStatusUnknownService = 1,
  kStatusBadRequest = 2,    // a payload too short for its service, or a bad field
  kStatusUnknownStock = 3,
  kStatusUnknownUser = 4,
  kStatusWrongPassword = 5,
  kStatusNotAvailable = 6,  // an unknown file type, group, kind or ranking
};

// What a server status says, for a user; null for a status not listed above.
inline constexpr const char* ServerStatusText(uint32_t status) {
  switch (status) {
    case kStatusUnknownService: return "the server does not offer this service";
    case kStatusBadRequest: return "the server found the request malformed";
    case kStatusUnknownStock: return "the server does not list this stock";
    case kStatusUnknownUser: return "unknown user";
    case kStatusWrongPassword: return "wrong password";
    case kStatusNotAvailable: return "the server has no such file, group or ranking";
    default: return nullptr;
  }
}

}  // namespace rivez
