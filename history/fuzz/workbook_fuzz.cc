// Reading a workbook file of arbitrary bytes ends in a workbook or a refusal, never a crash:
// the same bytes go to the decoder of the reading process's answer, and as a file to the reader
// (FreeXL, in its child process). Whatever was read writes out again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "xls/workbook_reader.h"
#include "xls/workbook_stream.h"
#include "xls/workbook_writer.h"

namespace {

void WriteBack(const history::xls::Workbook& book) {
  if (book.sheets.empty()) return;
  const auto bytes = history::xls::WorkbookFile(book);
  if (bytes.size() < 512) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  history::xls::Workbook decoded;
  if (history::xls::DecodeWorkbook(std::string_view(reinterpret_cast<const char*>(data), size), &decoded))
    WriteBack(decoded);

  static const int fd = memfd_create("workbook", 0);
  if (fd < 0) return 0;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  history::xls::Workbook read;
  if (history::xls::ReadWorkbook("/proc/self/fd/" + std::to_string(fd), &read)) WriteBack(read);
  return 0;
}
