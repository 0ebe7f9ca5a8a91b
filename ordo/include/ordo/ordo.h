// ordo: a protocol-neutral request transport for a trading server. The caller encodes the
// request; ordo writes it on a TCP connection, reads a fixed-size reply header, asks the caller's
// function how many body bytes follow, reads them and returns header and body as one block.
//
// Results: 0, a socket error number (nyx: errno values, 258 time-out, 87 bad argument), or
// E_OUTOFMEMORY (0x8007000E) when a reply buffer cannot be had (also for a reply the caller's
// length function puts beyond 64 MiB, or negative). A connection runs one exchange at a time:
// callers that share one between threads serialise the calls themselves.
#pragma once
#include "nyx/sync_sock.h"
#include "ordo/export.h"

typedef int (*ORDOBODYLENGTHFN)(const char* header, int headerLength);

inline constexpr int ORDO_E_OUTOFMEMORY = static_cast<int>(0x8007000Eu);

extern "C" {
// Connects to host (dotted address or name) and port. On failure *connection stays null.
ORDO_EXPORT int ordoOpenRequest(const char* host, int port, CSyncSock** connection);
// One exchange with `timeout` seconds for every transfer. *reply (freed with
// ordoDeleteRequestData) receives header + body, *replyLength their total. A null connection
// returns 0 with no reply; on any failure the out places stay null and 0.
ORDO_EXPORT int ordoSendRequest(CSyncSock* connection, const char* request, int requestLength,
                                unsigned headerLength, ORDOBODYLENGTHFN bodyLength, int timeout,
                                char** reply, int* replyLength);
// Closes and deletes the connection; null is ignored.
ORDO_EXPORT void ordoCloseRequest(CSyncSock* connection);
// Frees a reply of ordoSendRequest; null is ignored.
ORDO_EXPORT void ordoDeleteRequestData(void* reply);
}
