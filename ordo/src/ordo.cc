/*
 * Implements the ordo C interface on top of CSyncSock. Opening creates and connects a socket on
 * the heap. Each request writes the caller's bytes and reads a header of the given length. It then
 * asks the caller's function for the body length and reads the body into one malloc'd block, with
 * the header copied in front. CWinSockException is caught at every entry point and returned as a
 * number, and buffers not handed to the caller are freed by FreeDeleter.
 */
#include "ordo/ordo.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {
// Larger replies are refused before anything is allocated: a broken or hostile peer cannot make
// the caller exhaust memory.
constexpr unsigned long kMaxReply = 64ul << 20;

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

// malloc(0) may return null, which would look like a failure, so a size of 0 asks for 1 byte
// instead.
Buffer Allocate(unsigned long size) {
  return Buffer(static_cast<char*>(std::malloc(size ? size : 1)));
}
}  // namespace

extern "C" {

int ordoOpenRequest(const char* host, int port, CSyncSock** connection) {
  // A null out place is the one failure that cannot also be reported by clearing *connection.
  if (!connection) return static_cast<int>(nyx::kErrBadArgument);
  *connection = nullptr;
  // Ports outside 0 to 65535 do not fit the uint16_t that Connect takes.
  if (!host || port < 0 || port > 0xFFFF) return static_cast<int>(nyx::kErrBadArgument);
  auto* sock = new (std::nothrow) CSyncSock;
  if (!sock) return static_cast<int>(nyx::kErrOutOfMemory);
  try {
    sock->Create(SOCK_STREAM);
    sock->Connect(host, static_cast<uint16_t>(port));
  } catch (const CWinSockException& e) {
    try {
      // Close can throw as well; that error is dropped, so the caller sees the first failure.
      if (sock->IsValidSocket()) sock->Close();
    } catch (const CWinSockException&) {
    }
    delete sock;
    return static_cast<int>(e.GetErrorNo());
  }
  *connection = sock;
  return 0;
}

int ordoSendRequest(CSyncSock* connection, const char* request, int requestLength, unsigned headerLength,
                    ORDOBODYLENGTHFN bodyLength, int timeout, char** reply, int* replyLength) {
  if (reply) *reply = nullptr;
  if (replyLength) *replyLength = 0;
  // A null connection is not treated as an error: it returns 0 with both out places empty.
  if (!connection) return 0;
  if (!reply || !replyLength || !bodyLength || requestLength < 0 || (!request && requestLength > 0))
    return static_cast<int>(nyx::kErrBadArgument);
  // The check runs before any allocation, and it also keeps kMaxReply - headerLength below from
  // wrapping around.
  if (headerLength > kMaxReply) return ORDO_E_OUTOFMEMORY;

  Buffer header = Allocate(headerLength);
  if (!header) return ORDO_E_OUTOFMEMORY;
  try {
    connection->Write(request, requestLength, timeout);
    connection->Read(header.get(), static_cast<int>(headerLength), timeout);
    int body = bodyLength(header.get(), static_cast<int>(headerLength));
    // Comparing body with kMaxReply - headerLength avoids overflowing the sum. For example, header
    // 8 with an announced 0x7FFFFFF0 exceeds 64 MiB - 8 and is refused.
    if (body < 0 || static_cast<unsigned long>(body) > kMaxReply - headerLength) return ORDO_E_OUTOFMEMORY;
    unsigned long total = headerLength + static_cast<unsigned long>(body);
    Buffer block = Allocate(total);
    if (!block) return ORDO_E_OUTOFMEMORY;
    // The header, read into its own buffer, is copied to the front of the block, and the body is
    // then read straight after it.
    std::memcpy(block.get(), header.get(), headerLength);
    // A body of 0 makes Read return at once. release then hands the block to the caller, who frees
    // it with ordoDeleteRequestData.
    connection->Read(block.get() + headerLength, body, timeout);
    *reply = block.release();
    *replyLength = static_cast<int>(total);
    return 0;
  } catch (const CWinSockException& e) {
    // Failure returns leave *reply null and *replyLength 0, as set at the start, and the header
    // buffer frees itself.
    return static_cast<int>(e.GetErrorNo());
  }
}

void ordoCloseRequest(CSyncSock* connection) {
  if (!connection) return;
  try {
    if (connection->IsValidSocket()) connection->Close();
  } catch (const CWinSockException&) {
  }
  delete connection;
}

void ordoDeleteRequestData(void* reply) { std::free(reply); }

}  // extern "C"
