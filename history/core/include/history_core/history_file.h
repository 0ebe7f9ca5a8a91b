// History files on disk: naming, reading a file's records, and appending a server block.
//
// Appending writes the records first, at the end of the records the header counts, and only
// then the header with the new count, with a flush to disk in between: an interrupted append
// leaves a file whose header never counts records it does not hold. Readers also cut a header
// count that is larger than the records present.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history_core/records.h"
#include "rivez/results.h"

namespace history_core {

enum class FileKind { Margin, Foreign, DayV1, MinV1, DayV2, Min1V2, DayV3 };

struct KindInfo {
  uint32_t tag;
  size_t recordSize;
  const char* extension;  // ".day", ...
  size_t yearOffset;      // the unsigned 16-bit year
  size_t swapFrom;        // first of the signed 32-bit fields, which run to the record's end
};
const KindInfo& InfoOf(FileKind kind);

// Result codes of AppendServerBlock besides 0 and errno values.
inline constexpr int kErrBadArgument = static_cast<int>(rivez::kErrBadArgument);  // null or unusable argument, or a file of another format

// A code usable in a file name: 1 to 15 characters, no path separator, not "." or "..".
bool IsSafeCode(std::string_view code);
// "<dir>/<code><ext>", with '\\' in dir taken as '/'; empty when the code is not safe.
std::string HistoryPath(std::string_view dir, std::string_view code, std::string_view extension);

// A file image split into its header and the records it really holds.
struct ImageView {
  FileHeader header;
  const uint8_t* records = nullptr;
  size_t count = 0;       // min(header count, whole records present)
  size_t recordSize = 0;  // from the header
};
// False when the bytes are shorter than a header or the header's record size is 0.
bool ParseImage(std::span<const uint8_t> bytes, ImageView& out);

// Reads the header and the records it counts (no more than the file holds). False when the
// file is missing or unreadable.
bool ReadHistoryFile(const std::string& path, std::vector<uint8_t>& bytes);

// Appends a server block (a big-endian u32 count, then records in network order) to the file of
// `code` in `dir`: 0, errno when the file cannot be opened or written, kErrBadArgument for bad
// arguments or a file whose header names another format (left unchanged). Only whole records
// that the block both counts and holds are appended.
int AppendServerBlock(FileKind kind, std::string_view code, const uint8_t* block, size_t length, std::string_view dir);

}  // namespace history_core
