// Conversion of server history blocks into the stocks' history files.
#include <cstring>
#include <string_view>

#include "history/history.h"
#include "history_core/history_file.h"

using history_core::FileKind;

namespace {

// Shared body of the conversion exports: checks the pointers, bounds the code, and hands the block
// to AppendServerBlock with the file kind the caller chose. Its result is returned unchanged.
int Append(FileKind kind, const char* code, const void* data, uint32_t length, const char* dir) {
  // Any null pointer returns the bad-argument code before the code or data is read.
  if (code == nullptr || dir == nullptr || data == nullptr) return history_core::kErrBadArgument;
  // The code may be the first field of a request block: at most its 16 bytes are read.
  std::string_view id(code, strnlen(code, history_core::kCodeSize));
  // length is passed on unchecked; AppendServerBlock reads the block's count and records from it.
  return history_core::AppendServerBlock(kind, id, static_cast<const uint8_t*>(data), length, dir);
}

}  // namespace

extern "C" {

// Each export differs only in the FileKind it passes: Hbo is the margin file, Twf the
// foreign-holding file, and the rest pick day or minute formats by version.
int hisHboHisToDS(const char* code, const void* data, uint32_t length, const char* dir) {
  return Append(FileKind::Margin, code, data, length, dir);
}
int hisTwfHisToDS(const char* code, const void* data, uint32_t length, const char* dir) {
  return Append(FileKind::Foreign, code, data, length, dir);
}
int hisDayHisToDS(const char* code, const void* data, uint32_t length, const char* dir) {
  return Append(FileKind::DayV1, code, data, length, dir);
}
int hisMinHisToDS(const char* code, const void* data, uint32_t length, const char* dir) {
  return Append(FileKind::MinV1, code, data, length, dir);
}
int hisDayV2HisToDS(const char* code, const void* data, uint32_t length, const char* dir) {
  return Append(FileKind::DayV2, code, data, length, dir);
}
int his1MinV2HisToDS(const char* code, const void* data, uint32_t length, const char* dir) {
  return Append(FileKind::Min1V2, code, data, length, dir);
}
int hisDayV3HisToDS(const char* code, const void* data, uint32_t length, const char* dir) {
  return Append(FileKind::DayV3, code, data, length, dir);
}

}  // extern "C"
