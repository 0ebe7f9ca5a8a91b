// File locations kept in the registry store, with defaults under the application home.
#include "quarry/env_var.h"

#include <cstring>
#include <string>

#include "platform/home.h"
#include "platform/registry.h"
#include "text_copy.h"

namespace {
// Every getter and setter below reads or writes one named string value under this single registry
// key.
constexpr const char* kKey = "Software\\Brantel\\Kova\\File";

// Which default Get falls back to when the registry holds no value for a name.
enum class Default { SysFile, TempFolder, HistoryFolder };

// Builds the fallback from the application home. SysFile and HistoryFolder create their directory
// first; TempFolder does not. With home "/h/", SysFile with "stkname.dat" gives
// "/h/sys/stkname.dat", TempFolder gives "/h/sys/Temp/", and HistoryFolder gives "/h/History" with
// no trailing slash. fileName is read only for SysFile, so the other kinds may pass null.
std::string DefaultPath(Default kind, const char* fileName) {
  const std::string home = platform::AppHome();  // ends in '/'
  switch (kind) {
    case Default::SysFile:
      platform::MakeDirs(home + "sys");
      return home + "sys/" + fileName;
    case Default::TempFolder:
      return home + "sys/Temp/";
    case Default::HistoryFolder:
      platform::MakeDirs(home + "History");
      return home + "History";
  }
  // Reached only for a value outside the three enumerators.
  return home;
}

// A null buffer returns 0 before the registry is queried. A stored value is passed through
// NativePath. Otherwise the default is built, which may create directories as a side effect.
unsigned long Get(const char* name, Default kind, const char* fileName, char* buf, unsigned long size) {
  if (!buf) return 0;
  std::string value;
  if (platform::RegQueryString(kKey, name, value))
    value = platform::NativePath(value);
  else
    value = DefaultPath(kind, fileName);
  return quarry::CopyOut(value, buf, size);
}

// Returns 1 when the registry write succeeds, and 0 for a null path or a failed write. The path
// ends at the first NUL within length, or at length: "abc\0xyz" with length 7 stores "abc".
int Set(const char* name, const char* path, unsigned long length) {
  if (!path) return 0;
  const void* nul = std::memchr(path, 0, length);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - path) : length;
  const std::string value = platform::NativePath(std::string_view(path, n));
  return platform::RegSetString(kKey, name, value.c_str()) ? 1 : 0;
}
}  // namespace

extern "C" {
// Each exported pair binds one registry value name to the default used when that value is absent.
unsigned long RegEnvVar_GetStknameFile(char* buf, unsigned long size) {
  return Get("Stkname", Default::SysFile, "stkname.dat", buf, size);
}
int RegEnvVar_SetStknameFile(const char* path, unsigned long length) { return Set("Stkname", path, length); }
unsigned long RegEnvVar_GetStktypeFile(char* buf, unsigned long size) {
  return Get("Stktype", Default::SysFile, "stktype.dat", buf, size);
}
int RegEnvVar_SetStktypeFile(const char* path, unsigned long length) { return Set("Stktype", path, length); }
unsigned long RegEnvVar_GetStkvarFile(char* buf, unsigned long size) {
  return Get("Stkvar", Default::SysFile, "stkvar.dat", buf, size);
}
int RegEnvVar_SetStkvarFile(const char* path, unsigned long length) { return Set("Stkvar", path, length); }
// The folder defaults take no file name, so null is passed.
unsigned long RegEnvVar_GetTempPath(char* buf, unsigned long size) {
  return Get("Temp", Default::TempFolder, nullptr, buf, size);
}
int RegEnvVar_SetTempPath(const char* path, unsigned long length) { return Set("Temp", path, length); }
unsigned long RegEnvVar_GetHistoryPath(char* buf, unsigned long size) {
  return Get("History", Default::HistoryFolder, nullptr, buf, size);
}
int RegEnvVar_SetHistoryPath(const char* path, unsigned long length) { return Set("History", path, length); }
unsigned long RegEnvVar_GetNewsDBSrc(char* buf, unsigned long size) {
  return Get("NewsDS", Default::SysFile, "news.mdb", buf, size);
}
int RegEnvVar_SetNewsDBSrc(const char* path, unsigned long length) { return Set("NewsDS", path, length); }
}  // extern "C"
