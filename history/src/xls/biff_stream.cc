/*
 * Writes BIFF records through a ByteSink. Record frames one body, and StringTable gathers the SST
 * body, with each flush emitting it as SST first and CONTINUE afterwards.
 */
#include "biff_stream.h"

namespace history::xls {

void BiffStream::Record(uint16_t type, const std::vector<uint8_t>& body) {
  sink_.Put16(type);
  sink_.Put16(static_cast<uint16_t>(body.size()));
  sink_.PutBytes(body.data(), body.size());
}

void BiffStream::StringTable(const std::vector<std::u16string>& strings, uint32_t totalUses) {
  uint16_t type = record::kSst;
  std::vector<uint8_t> body;
  ByteSink b(body);
  auto flush = [&] {
    Record(type, body);
    body.clear();
    type = record::kContinue;
  };
  b.Put32(totalUses);
  b.Put32(static_cast<uint32_t>(strings.size()));
  for (const std::u16string& s : strings) {
    bool ascii = true;
    for (char16_t c : s) ascii = ascii && c < 0x80;
    const uint8_t grbit = ascii ? 0 : 1;  // fHighByte
    const size_t unit = ascii ? 1 : 2;
    // A string's count and grbit (3 bytes) are never split, so a record with less room than that
    // is closed first.
    if (body.size() + 3 > kMaxRecordBody) flush();
    b.Put16(static_cast<uint16_t>(s.size()));
    b.Put8(grbit);
    size_t done = 0;
    while (done < s.size()) {
      // Room is counted in whole characters, so a two-byte character never straddles two records.
      size_t room = (kMaxRecordBody - body.size()) / unit;
      if (room == 0) {
        flush();
        b.Put8(grbit);
        continue;
      }
      const size_t take = std::min(room, s.size() - done);
      for (size_t i = 0; i < take; ++i) {
        if (ascii)
          b.Put8(static_cast<uint8_t>(s[done + i]));
        else
          b.Put16(s[done + i]);
      }
      done += take;
    }
  }
  flush();
}

}  // namespace history::xls
