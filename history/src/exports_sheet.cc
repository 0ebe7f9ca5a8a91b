// The esp… exports: thin wrappers over CSheet, its handle set and the process-wide error text.
#include <cstring>
#include <mutex>
#include <string>

#include "handle_set.h"
#include "history/esp.h"
#include "sheet/errors.h"
#include "sheet/sheet.h"

using history::CHandleSet;
using history::sheet::CSheet;
namespace errors = history::sheet::errors;

namespace {

// A function-local static is built on first use, and C++ makes that first construction safe when
// several threads call at once.
CHandleSet<CSheet>& Sheets() {
  static CHandleSet<CSheet> sheets;
  return sheets;
}

// One error text is shared by all threads and all sheets, so the last failure anywhere overwrites
// earlier ones; a success never clears it.
std::mutex gErrorLock;
std::string gError;

void SetError(const std::string& text) {
  std::lock_guard<std::mutex> lock(gErrorLock);
  gError = text;
}

// Runs f on the sheet; a false result copies the sheet's error out. An unknown handle fails with
// the not-opened error.
template <class F>
int OnSheet(ESPSHEET handle, F&& f) {
  // With returns the fallback 0 both for an unknown handle and when f itself returns 0, so this
  // flag is the only way to tell the two apart.
  int known = 0;
  const int result = Sheets().With(handle, 0, [&](CSheet& sheet) {
    known = 1;
    const int r = f(sheet);
    if (!r) SetError(sheet.error());
    return r;
  });
  // Set only when the lambda never ran, so a sheet's own error is not replaced by the not-opened
  // text.
  if (!known) SetError(errors::kNotOpened);
  return result;
}

}  // namespace

// Null path or sheet names become empty strings before opening; a failed open records its error
// and returns handle 0.
extern "C" ESPSHEET espOpenExcelSheet(const char* path, const char* sheet) {
  std::string error;
  auto object = CSheet::OpenWorkbook(path ? path : "", sheet ? sheet : "", &error);
  if (!object) {
    SetError(error);
    return 0;
  }
  // Insert skips id 0 as it counts, so a successful open never returns the 0 that means failure.
  return Sheets().Insert(std::move(object));
}

extern "C" int espAddHeader(ESPSHEET handle, const char* fields) {
  return OnSheet(handle, [&](CSheet& s) { return s.AddHeader(history::sheet::ParseFieldList(fields)) ? 1 : 0; });
}

extern "C" int espAddRow(ESPSHEET handle, const char* fields) {
  return OnSheet(handle, [&](CSheet& s) { return s.AddRow(history::sheet::ParseFieldList(fields)) ? 1 : 0; });
}

// The lambda returns 1 so no sheet error is copied; an unknown handle still yields 0 rows and sets
// the not-opened error.
extern "C" int espGetTotalRows(ESPSHEET handle) {
  int rows = 0;
  OnSheet(handle, [&](CSheet& s) {
    rows = s.TotalRows();
    return 1;
  });
  return rows;
}

extern "C" uint16_t espGetTotalColumns(ESPSHEET handle) {
  uint16_t columns = 0;
  OnSheet(handle, [&](CSheet& s) {
    columns = s.TotalColumns();
    return 1;
  });
  return columns;
}

extern "C" int espReadRow(ESPSHEET handle, int row, char* buffer, uint32_t size, uint32_t* length) {
  return OnSheet(handle, [&](CSheet& s) { return s.ReadRow(row, buffer, size, length) ? 1 : 0; });
}

extern "C" int espReadNextRow(ESPSHEET handle, char* buffer, uint32_t size, uint32_t* length) {
  return OnSheet(handle, [&](CSheet& s) { return s.ReadNextRow(buffer, size, length) ? 1 : 0; });
}

extern "C" int espReadCell(ESPSHEET handle, int column, int row, char* buffer, uint32_t size, uint32_t* length) {
  return OnSheet(handle, [&](CSheet& s) { return s.ReadCell(column, row, buffer, size, length) ? 1 : 0; });
}

extern "C" int espCloseExcelSheet(ESPSHEET handle) {
  // Handle 0 is never issued, so closing it succeeds without touching the error text.
  if (handle == 0) return 1;
  const int result = OnSheet(handle, [&](CSheet& s) { return s.Close() ? 1 : 0; });
  // The handle is erased even when Close fails, so the caller cannot retry on it; the failure
  // shows only in the result and the error text.
  Sheets().Erase(handle);
  return result;
}

// The text is cut to size - 1 bytes and always terminated; length gets the bytes copied without
// the terminator, for example 30 characters with size 10 give 9.
extern "C" int espGetLastErrorMsg(char* buffer, uint32_t size, uint32_t* length) {
  if (!buffer || size == 0) return 0;
  std::lock_guard<std::mutex> lock(gErrorLock);
  const size_t n = std::min<size_t>(gError.size(), size - 1);
  std::memcpy(buffer, gError.data(), n);
  buffer[n] = '\0';
  if (length) *length = static_cast<uint32_t>(n);
  return 1;
}
