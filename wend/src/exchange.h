// Steps of one exchange shared by the generic exchange and the methods that run their own.
// The caller holds the connection's request lock. Socket failures throw CWinSockException.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "rivez/frame.h"
#include "rivez/services.h"
#include "wend/wend_sock.h"

namespace wend_detail {
inline constexpr int kChunk = 4096;

// A malloc'd byte buffer, freed unless released.
class Buffer {
 public:
  Buffer() = default;
  ~Buffer() { std::free(data_); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  // Replaces the contents with size bytes (zeroed); throws 8 when memory is short.
  void Allocate(size_t size);
  void Adopt(uint8_t* data, size_t size);
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t* Release() {
    uint8_t* d = data_;
    data_ = nullptr;
    size_ = 0;
    return d;
  }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

void SendFrame(CWendSock& s, const tagRIVEZ_SRVTYPE& header, const void* payload, size_t length);
rivez::ReplyHeader ReadReply(CWendSock& s);

// Reads the payload that r announces, with reports through `report` when given, and decodes it
// when the compression word is 1 (any other value is taken as plain). Refuses (throws 8) a wire or
// decoded length above 64 MiB before allocating. Returns 0 with the bytes in out, 0x10010000 when
// the payload does not decode to the announced length, or 0 with cancelled set when the report's
// cancel bit stopped the read.
uint32_t ReceivePayload(CWendSock& s, const rivez::ReplyHeader& r, tagREPORTMSG* report, Buffer& out,
                        bool& cancelled);

// A progress block: code, total, the text (may be null) and the length word (0: the text's).
tagREPORTMSG MakeReport(uint32_t code, uint64_t total, const char* text, size_t textLength,
                        uint32_t lengthWord = 0);

// The progress report code of the generic exchange's reader for a service and sub-type, 0 for
// none; whether its text is the request payload.
uint32_t ProgressCode(uint32_t service, uint32_t subType, bool& textFromPayload);

inline int Shifted(uint32_t status) { return static_cast<int>(rivez::RivezError(status)); }

// How a method that runs its own exchange treats the reply header.
enum Rule : unsigned {
  kTypeChecked = 1,        // another echoed service type: 0x17D10000
  kStatusRaw = 2,          // a non-zero status is the result
  kStatusShifted = 4,      // a non-zero status n gives (n | 0x1000) << 16
  kStatusFirst = 8,        // the status is checked before the type
  kRejectCompression = 16, // a compression word other than 0 or 1: 0x17D90000
};
// True when the payload is to be read; otherwise rc holds the method's result.
bool AcceptReply(const rivez::ReplyHeader& r, uint32_t service, unsigned rules, int& rc);

// Writes a NUL-padded text into a header text field.
void SetText(char (&field)[12], const char* text, size_t size = 12);
}  // namespace wend_detail

// Reaches the connection's locks, net ID and resolver for the methods' helpers.
struct WendAccess {
  static platform::CCriticalSection& RequestLock(CWendSock& s) { return s.requestLock_; }
  static platform::CCriticalSection& NetIdLock(CWendSock& s) { return s.netIdLock_; }
  static uint32_t& NetId(CWendSock& s) { return s.netId_; }
  static bool HasResolver(const CWendSock& s) { return s.resolver_.load() != nullptr; }
  static int Call(CWendSock& s, unsigned long code, void* data, unsigned long length, void* context) {
    return s.CallResolver(code, data, length, context);
  }
};
