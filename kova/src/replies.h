// Decoders of the replies that the session API reads itself. Each is bounded by the length it is
// given: it never reads past the data, whatever the server sent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kova {
// "YYYYMMDD" as year, month, day (the leading digits that parse; a null text gives zeros).
void ParseDate(const char* text, uint16_t& year, uint8_t& month, uint8_t& day);

// Closing quotes (history kind 2): a big-endian u32 count, then 68-byte records: code (16),
// name (16), u16 year, month, day, eight u32 values (open, high, low, close, change, volume,
// limit-up, limit-down). Returns the text file: the number of records present as "%d\r\n", then
// one line per record: the code, a blank, the name in a field of exactly 16 bytes (padded with
// blanks, so a name with blanks keeps them), a blank, the date as YYYY/MM/DD and the eight values
// separated by blanks (the change signed, the others unsigned), ended by CR LF. Control bytes
// in the code and name, and blanks in the code, are replaced so the line keeps its shape.
inline constexpr size_t kCloseQuoteRecordSize = 68;
std::string FormatCloseQuotes(const uint8_t* data, size_t length);

// Order-volume detail: u32 bid count, u32 ask count, 50 u32 bid volumes from byte 8, 50 u32 ask
// volumes from byte 208. For each index below a count the volume (0 from index 50 on, or past the
// data). Counts are capped at the store's limit of 65,536 entries.
inline constexpr size_t kOrderVolEntries = 50;
inline constexpr uint32_t kMaxVolDetail = 65536;
struct OrderVolDetail {
  std::vector<uint32_t> bid;
  std::vector<uint32_t> ask;
};
OrderVolDetail DecodeOrderVolDetail(const uint8_t* data, size_t length);

// The first two whitespace-separated words of an announcement request text, each cut to its field.
void SplitAnnouncement(const char* text, char* first, size_t firstSize, char* second, size_t secondSize);
}  // namespace kova
