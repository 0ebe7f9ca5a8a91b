// Reading a workbook file of arbitrary bytes (through FreeXL) ends in a workbook or a refusal,
// never a crash, and whatever it read writes out again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "xls/workbook_reader.h"
#include "xls/workbook_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("workbook", 0);
  if (fd < 0) return 0;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  history::xls::Workbook book;
  if (history::xls::ReadWorkbook(path, &book) && !book.sheets.empty()) {
    const auto bytes = history::xls::WorkbookFile(book);
    if (bytes.size() < 512) __builtin_trap();
  }
  return 0;
}
