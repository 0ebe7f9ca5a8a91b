/*
 * Reads an .xls workbook into Workbook values. After a signature check, a forked child parses the
 * file with FreeXL, encodes the result with EncodeWorkbook and sends it through a pipe. The parent
 * collects it under a quiet-time limit, checks the child's exit status and decodes it with
 * DecodeWorkbook. A crash, hang or error in the child therefore only makes ReadWorkbook return
 * false, never reaching the caller's process.
 */
#include "workbook_reader.h"

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "workbook_stream.h"

namespace history::xls {
namespace {

// The longest wait, in milliseconds, for the child to send more before it is treated as hung.
constexpr int kQuietLimitMs = 30000;

struct Closer {
  void operator()(const void* handle) const { freexl_close(handle); }
};
using Handle = std::unique_ptr<const void, Closer>;

bool ReadSheet(const void* handle, unsigned short index, Sheet* sheet) {
  const char* name = nullptr;
  if (freexl_get_worksheet_name(handle, index, &name) != FREEXL_OK || !name) return false;
  sheet->name = name;
  if (freexl_select_active_worksheet(handle, index) != FREEXL_OK) return false;
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) return false;
  // Dimensions are clamped to the sheet limits, which bounds the cell loop and keeps the column
  // values within range.
  if (rows > kMaxRows) rows = kMaxRows;
  if (columns > kMaxColumns) columns = kMaxColumns;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) return false;
      Cell cell;
      cell.row = r;
      cell.column = c;
      // Integers and doubles become numbers, and text, date and time cells keep the text FreeXL
      // gives. Any other type is left out, so cells holds only the positions that have a value.
      switch (v.type) {
        case FREEXL_CELL_INT:
          cell.isNumber = true;
          cell.number = v.value.int_value;
          break;
        case FREEXL_CELL_DOUBLE:
          cell.isNumber = true;
          cell.number = v.value.double_value;
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          // Inside the switch, continue moves on to the next column, so the cell is not stored.
          if (!v.value.text_value) continue;
          cell.text = v.value.text_value;
          break;
        default:
          continue;
      }
      sheet->cells.push_back(std::move(cell));
    }
  }
  return true;
}

// The reading itself, in the child.
bool ReadWithFreeXl(const std::string& path, Workbook* book) {
  const void* raw = nullptr;
  if (freexl_open(path.c_str(), &raw) != FREEXL_OK) {
    if (raw) freexl_close(raw);
    return false;
  }
  Handle handle(raw);
  unsigned int password = 0;
  // Only files without a password are read; an encrypted one fails.
  if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK || password != FREEXL_BIFF_PLAIN) return false;
  unsigned int count = 0;
  if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) return false;
  // The index is passed as unsigned short, so at most 65536 sheets are read.
  for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
    Sheet sheet;
    if (!ReadSheet(raw, static_cast<unsigned short>(i), &sheet)) return false;
    book->sheets.push_back(std::move(sheet));
  }
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Everything the child sends, or false when it goes quiet for too long.
bool ReadAll(int fd, std::string* out) {
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The limit applies to each wait, so a child that keeps sending can take longer in total.
    const int ready = poll(&p, 1, kQuietLimitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // End of file means the child's write end was closed, normally by its exit.
    if (n == 0) return true;
    out->append(buf, static_cast<size_t>(n));
  }
}

bool LooksLikeCompoundFile(const std::string& path) {
  static const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char head[8];
  const bool ok = pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
                  std::memcmp(head, kSignature, sizeof head) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool ReadWorkbook(const std::string& path, Workbook* book) {
  // Files without the compound file signature are refused before any fork.
  if (!LooksLikeCompoundFile(path)) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    // What the reader or a sanitizer would say about a damaged file is of no use to anyone.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) dup2(null, STDERR_FILENO);
    Workbook read;
    const bool ok = ReadWithFreeXl(path, &read) && WriteAll(fds[1], EncodeWorkbook(read));
    // _exit skips the atexit handlers and stdio buffers inherited from the parent, so the child
    // runs none of the parent's cleanup.
    _exit(ok ? 0 : 1);
  }
  // The parent must close its copy of the write end, or read would never see end of file once the
  // child exits.
  close(fds[1]);
  std::string bytes;
  const bool answered = ReadAll(fds[0], &bytes);
  close(fds[0]);
  // A hung child is killed first; in every case it is then reaped, with waits interrupted by
  // signals retried.
  if (!answered) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Success needs all the data, a normal exit and status 0. Decoding into a local Workbook leaves
  // *book untouched on any failure.
  if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  Workbook read;
  if (!DecodeWorkbook(bytes, &read)) return false;
  *book = std::move(read);
  return true;
}

}  // namespace history::xls
