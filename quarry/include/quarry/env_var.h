// Where the directory files and working folders are: string values of the registry store under
// key "Software\Brantel\Kova\File" (platform/registry.h). A getter falls back to a default under
// the application home when the value is missing:
//
//   value      getter / setter                 default (home = platform::AppHome(), ends in '/')
//   Stkname    RegEnvVar_Get/SetStknameFile    home + "sys/stkname.dat"   (sys/ created)
//   Stktype    RegEnvVar_Get/SetStktypeFile    home + "sys/stktype.dat"   (sys/ created)
//   Stkvar     RegEnvVar_Get/SetStkvarFile     home + "sys/stkvar.dat"    (sys/ created)
//   Temp       RegEnvVar_Get/SetTempPath       home + "sys/Temp/"         (not created)
//   History    RegEnvVar_Get/SetHistoryPath    home + "History"           (created, no trailing '/')
//   NewsDS     RegEnvVar_Get/SetNewsDBSrc      home + "sys/news.mdb"      (sys/ created)
//
// '\\' in a stored or returned path becomes '/'. Getters follow the buffer rule (at most `size`
// bytes, always terminated, returning min(length + 1, size); 0 for a null buffer). Setters take
// the text and its byte length (the text ends at the first NUL within it) and return non-zero on
// success.
#pragma once
#include "quarry/export.h"

extern "C" {
QUARRY_EXPORT unsigned long RegEnvVar_GetStknameFile(char* buf, unsigned long size);
QUARRY_EXPORT int RegEnvVar_SetStknameFile(const char* path, unsigned long length);
QUARRY_EXPORT unsigned long RegEnvVar_GetStktypeFile(char* buf, unsigned long size);
QUARRY_EXPORT int RegEnvVar_SetStktypeFile(const char* path, unsigned long length);
QUARRY_EXPORT unsigned long RegEnvVar_GetStkvarFile(char* buf, unsigned long size);
QUARRY_EXPORT int RegEnvVar_SetStkvarFile(const char* path, unsigned long length);
QUARRY_EXPORT unsigned long RegEnvVar_GetTempPath(char* buf, unsigned long size);
QUARRY_EXPORT int RegEnvVar_SetTempPath(const char* path, unsigned long length);
QUARRY_EXPORT unsigned long RegEnvVar_GetHistoryPath(char* buf, unsigned long size);
QUARRY_EXPORT int RegEnvVar_SetHistoryPath(const char* path, unsigned long length);
QUARRY_EXPORT unsigned long RegEnvVar_GetNewsDBSrc(char* buf, unsigned long size);
QUARRY_EXPORT int RegEnvVar_SetNewsDBSrc(const char* path, unsigned long length);
}  // extern "C"
