// tagREPORTMSG: the report block that a connection posts to its destination window, for the
// progress of a reply and for a session error. Host byte order.
//
// The block is posted with the destination message, first parameter 0 and second parameter the
// block's address. It is allocated with `new`; the window that receives it owns it and deletes it
// (FreeReportMsg). The field at offset 264 is pointer-sized (it carries the connection's address
// in an error report), so the block is sizeof(tagREPORTMSG) = 288 bytes on a 64-bit system.
#pragma once
#include <cstddef>
#include <cstdint>

struct tagREPORTMSG {
  uint32_t code = 0;      // +0   report code (rivez::ReportCode)
  uint32_t length = 0;    // +4   length of text with its terminator, 0 when empty; the reports
                          //      of services 1006, 1015 and 1035 carry the block size here
  char text[256] = {};    // +8   progress: the request's stock code, or empty; error: the message
  uintptr_t total = 0;    // +264 progress: payload bytes expected; error: the connection's address
  uint32_t received = 0;  // +272 progress: bytes received so far; error: the error number
  uint32_t flags = 0;     // +276 bit 0: cancel the transfer
  uint32_t rate = 0;      // +280 progress: bytes per second
};
static_assert(offsetof(tagREPORTMSG, total) == 264);

inline constexpr uint32_t kReportCancel = 1;

// Frees a block received through the window (null is ignored).
inline void FreeReportMsg(tagREPORTMSG* block) { delete block; }
