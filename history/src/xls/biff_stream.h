// The workbook stream as a sequence of BIFF8 records: a 16-bit type, a 16-bit body length, the
// body (at most 8224 bytes; longer data goes on in CONTINUE records).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "byte_sink.h"

namespace history::xls {

inline constexpr size_t kMaxRecordBody = 8224;

namespace record {
inline constexpr uint16_t kBof = 0x0809;         // BOF
inline constexpr uint16_t kEof = 0x000A;         // EOF
inline constexpr uint16_t kCodepage = 0x0042;    // CODEPAGE
inline constexpr uint16_t kWindow1 = 0x003D;     // WINDOW1
inline constexpr uint16_t kFont = 0x0031;        // FONT
inline constexpr uint16_t kXf = 0x00E0;          // XF
inline constexpr uint16_t kStyle = 0x0293;       // STYLE
inline constexpr uint16_t kBoundSheet = 0x0085;  // BOUNDSHEET8
inline constexpr uint16_t kSst = 0x00FC;         // SST
inline constexpr uint16_t kContinue = 0x003C;    // CONTINUE
inline constexpr uint16_t kDimensions = 0x0200;  // DIMENSIONS
inline constexpr uint16_t kLabelSst = 0x00FD;    // LABELSST
inline constexpr uint16_t kNumber = 0x0203;      // NUMBER
}  // namespace record

class BiffStream {
 public:
  explicit BiffStream(std::vector<uint8_t>& out) : out_(out), sink_(out) {}

  // Appends one record; body.size() <= kMaxRecordBody.
  void Record(uint16_t type, const std::vector<uint8_t>& body);

  // SST: the counts (cstTotal, cstUnique), then every string as an XLUnicodeRichExtendedString
  // without rich text or phonetic data (cch, grbit, the characters: one byte each when all are
  // ASCII, else UTF-16). Where a record is full the rest goes on in CONTINUE records; a string's
  // characters may be split, the continuing part starting with its own grbit byte.
  void StringTable(const std::vector<std::u16string>& strings, uint32_t totalUses);

  size_t size() const { return out_.size(); }
  void Patch32(size_t at, uint32_t v) { sink_.Patch32(at, v); }

 private:
  std::vector<uint8_t>& out_;
  ByteSink sink_;
};

}  // namespace history::xls
