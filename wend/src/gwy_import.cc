// The gateway text exchange, importing form: the reply's news items go to the installed news
// importer (the session API installs the history library's), which files them into the news
// files of a directory, or into the market data store's news directory when the directory is
// empty.
//
//   G10, G11, G13   count x size bytes, imported as one item
//   G30             count x size bytes, imported as items of the record size
//   G12, size -1    chunks "%04d%08d" + data (the flag is 1 on the last chunk), each imported as
//                   one item as it arrives; nothing is read when the count is 0
//   G12, other size as G30
//   any other code  1, nothing read
#include <atomic>
#include <cstring>

#include "gwy_exchange.h"
#include "rivez/services.h"

using namespace wend_detail;

namespace {
std::atomic<NEWSIMPORTFN> gImporter{nullptr};

// Imports `length` bytes as items of `itemSize`; `last` saves and closes the open news file.
int Import(const uint8_t* data, uint64_t length, uint64_t itemSize, const char* dir, bool last) {
  NEWSIMPORTFN importer = gImporter.load();
  if (!importer) return static_cast<int>(rivez::kErrBadArgument);
  if (length == 0) itemSize = 1;  // nothing to split; still closes the file when last
  return importer(data, static_cast<uint32_t>(length), static_cast<uint32_t>(itemSize), dir, last ? 1 : 0);
}

// Saves and closes the news file a chunked reply left open when it ended early.
void CloseImport(const char* dir) { Import(nullptr, 0, 1, dir, true); }

// Reads chunks until the one flagged last, importing each. The chunks of one reply together stay
// within the 64 MiB cap (8 beyond it). A chunk header that is not text ends the reply with 2. The
// first import failure is the result; later chunks are still read and imported.
int ImportChunks(CWendSock& s, const char* dir) {
  uint64_t received = 0;
  int rc = 0;
  try {
    for (;;) {
      uint8_t head[rivez::kGwyChunkHeaderSize];
      s.Read(reinterpret_cast<char*>(head), sizeof head, s.GetTimeout(), nullptr, nullptr);
      rivez::GwyChunkHeader c;
      if (!rivez::ParseGwyChunkHeader(head, c)) {
        rc = kGwyShortHeader;
        break;
      }
      received += static_cast<uint64_t>(c.length);
      Buffer chunk;
      if (received > rivez::kMaxPayload || GwyReadData(s, static_cast<uint64_t>(c.length), chunk) != 0) {
        rc = static_cast<int>(rivez::kErrOutOfMemory);
        break;
      }
      const bool last = c.last == 1;
      int imported = Import(chunk.data(), chunk.size(), chunk.size(), dir, last);
      if (rc == 0) rc = imported;
      if (last) return rc;
    }
  } catch (const CWinSockException&) {
    CloseImport(dir);
    throw;
  }
  CloseImport(dir);
  return rc;
}

bool Is(const char* code, const char* name) { return std::strcmp(code, name) == 0; }
}  // namespace

int CWendSock::queryGWYData(const char* request, unsigned long requestLength, const char* dir) {
  if (!GwyRequestValid(request, requestLength)) return rivez::kErrBadArgument;

  platform::CSingleLock lock(requestLock_);
  rivez::GwyHeader h;
  if (int rc = GwyAsk(*this, request, requestLength, h)) return rc;
  if (h.status != 0) return h.status;

  const bool whole = Is(h.code, "G10") || Is(h.code, "G11") || Is(h.code, "G13");
  const bool records = Is(h.code, "G30") || Is(h.code, "G12");
  if (!whole && !records) return kGwyNotHandled;
  if (Is(h.code, "G12") && h.size == -1) return h.count == 0 ? 0 : ImportChunks(*this, dir);
  if (h.size == -1) return kGwyNotHandled;
  if (h.size < 0) return kGwyShortHeader;

  const uint64_t total = static_cast<uint64_t>(h.count) * static_cast<uint64_t>(h.size);
  Buffer body;
  if (int rc = GwyReadData(*this, total, body)) return rc;
  return Import(body.data(), total, whole ? total : static_cast<uint64_t>(h.size), dir, true);
}

extern "C" void WENDSetNewsImporter(NEWSIMPORTFN importer) { gImporter.store(importer); }
