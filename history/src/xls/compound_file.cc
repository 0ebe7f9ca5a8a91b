#include "compound_file.h"

#include <string_view>

#include "byte_sink.h"

namespace history::xls {
namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kMiniSector = 64;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kIdsPerSector = kSector / 4;
constexpr uint32_t kHeaderFatSlots = 109;  // FAT sector numbers held in the header itself

constexpr uint32_t kFree = 0xFFFFFFFF;        // FREESECT, also NOSTREAM in the directory
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;  // ENDOFCHAIN
constexpr uint32_t kFatSector = 0xFFFFFFFD;   // FATSECT
constexpr uint32_t kDifatSector = 0xFFFFFFFC; // DIFSECT

uint32_t SectorsFor(uint64_t bytes, uint32_t unit) { return static_cast<uint32_t>((bytes + unit - 1) / unit); }

// One 128-byte directory entry: name (UTF-16, NUL-terminated), type (5 root, 2 stream), colour
// (1 black), left/right sibling and child ids, CLSID, state bits, two times, start, size.
void DirectoryEntry(ByteSink& out, std::u16string_view name, uint8_t type, uint32_t child, uint32_t start,
                    uint32_t size) {
  for (char16_t c : name) out.Put16(c);
  out.PutZeros(64 - name.size() * 2);
  out.Put16(static_cast<uint16_t>((name.size() + 1) * 2));
  out.Put8(type);
  out.Put8(1);
  out.Put32(kFree);
  out.Put32(kFree);
  out.Put32(child);
  out.PutZeros(16 + 4 + 8 + 8);
  out.Put32(start);
  out.Put32(size);
  out.Put32(0);
}

// An unused directory entry: empty name, type 0, no siblings or child.
void UnusedEntry(ByteSink& out) {
  out.PutZeros(64 + 2 + 1 + 1);
  out.Put32(kFree);
  out.Put32(kFree);
  out.Put32(kFree);
  out.PutZeros(16 + 4 + 8 + 8 + 4 + 4 + 4);
}

void PadToSector(ByteSink& out, uint8_t fill = 0) {
  while (out.size() % kSector != 0) out.Put8(fill);
}

}  // namespace

std::vector<uint8_t> CompoundFile(const std::vector<uint8_t>& workbook) {
  const bool mini = workbook.size() < kMiniCutoff;
  // Sectors, in file order: the stream (or the mini stream holding it), the mini FAT, the
  // directory, the FAT, and DIFAT sectors when the FAT outgrows the header's 109 slots.
  const uint32_t miniSectors = mini ? SectorsFor(workbook.size(), kMiniSector) : 0;
  const uint32_t dataSectors =
      mini ? SectorsFor(static_cast<uint64_t>(miniSectors) * kMiniSector, kSector) : SectorsFor(workbook.size(), kSector);
  const uint32_t miniFatSectors = mini ? SectorsFor(static_cast<uint64_t>(miniSectors) * 4, kSector) : 0;
  const uint32_t dirSectors = 1;
  uint32_t fatSectors = 0;
  uint32_t difatSectors = 0;
  for (;;) {
    const uint32_t total = dataSectors + miniFatSectors + dirSectors + fatSectors + difatSectors;
    const uint32_t needFat = SectorsFor(total, kIdsPerSector);
    const uint32_t needDifat = needFat > kHeaderFatSlots ? SectorsFor(needFat - kHeaderFatSlots, kIdsPerSector - 1) : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  const uint32_t miniFatStart = dataSectors;
  const uint32_t dirStart = miniFatStart + miniFatSectors;
  const uint32_t fatStart = dirStart + dirSectors;
  const uint32_t difatStart = fatStart + fatSectors;
  const uint32_t totalSectors = difatStart + difatSectors;

  std::vector<uint8_t> file;
  file.reserve((static_cast<size_t>(totalSectors) + 1) * kSector);
  ByteSink out(file);

  // Header.
  static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  out.PutBytes(kSignature, sizeof kSignature);
  out.PutZeros(16);     // CLSID
  out.Put16(0x003E);    // minor version
  out.Put16(0x0003);    // major version 3
  out.Put16(0xFFFE);    // byte order: little-endian
  out.Put16(9);         // sector shift: 512
  out.Put16(6);         // mini sector shift: 64
  out.PutZeros(6);
  out.Put32(0);         // directory sectors (0 in version 3)
  out.Put32(fatSectors);
  out.Put32(dirStart);
  out.Put32(0);         // transaction signature
  out.Put32(kMiniCutoff);
  out.Put32(mini ? miniFatStart : kEndOfChain);
  out.Put32(miniFatSectors);
  out.Put32(difatSectors ? difatStart : kEndOfChain);
  out.Put32(difatSectors);
  for (uint32_t i = 0; i < kHeaderFatSlots; ++i) out.Put32(i < fatSectors ? fatStart + i : kFree);

  // The stream, or the mini stream.
  out.PutBytes(workbook.data(), workbook.size());
  PadToSector(out);

  // Mini FAT: one chain over the mini sectors.
  if (mini) {
    for (uint32_t i = 0; i < miniSectors; ++i) out.Put32(i + 1 < miniSectors ? i + 1 : kEndOfChain);
    while (out.size() % kSector != 0) out.Put32(kFree);
  }

  // Directory: the root entry (its stream is the mini stream) with the workbook as its only child.
  const uint32_t size = static_cast<uint32_t>(workbook.size());
  DirectoryEntry(out, u"Root Entry", 5, 1, mini && miniSectors ? 0 : kEndOfChain, mini ? miniSectors * kMiniSector : 0);
  DirectoryEntry(out, u"Workbook", 2, kFree, size == 0 ? kEndOfChain : 0, size);
  UnusedEntry(out);
  UnusedEntry(out);

  // FAT.
  auto chain = [&](uint32_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) out.Put32(i + 1 < count ? first + i + 1 : kEndOfChain);
  };
  chain(0, dataSectors);
  chain(miniFatStart, miniFatSectors);
  chain(dirStart, dirSectors);
  for (uint32_t i = 0; i < fatSectors; ++i) out.Put32(kFatSector);
  for (uint32_t i = 0; i < difatSectors; ++i) out.Put32(kDifatSector);
  while (out.size() % kSector != 0) out.Put32(kFree);

  // DIFAT sectors: the FAT sector numbers past the header's, 127 a sector, then the next one.
  for (uint32_t d = 0; d < difatSectors; ++d) {
    for (uint32_t i = 0; i < kIdsPerSector - 1; ++i) {
      const uint32_t fat = kHeaderFatSlots + d * (kIdsPerSector - 1) + i;
      out.Put32(fat < fatSectors ? fatStart + fat : kFree);
    }
    out.Put32(d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
  }
  return file;
}

}  // namespace history::xls
