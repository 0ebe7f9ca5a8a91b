// The registry store: typed values (strings and 32-bit integers) under key paths such as
// "Software\\Pelicart\\Settings" ('\\' and '/' both separate). Kept in <application home>/registry.ini,
// one section per key path (without case), written atomically. Safe to use from several threads.
// Value names compare without case. A query fails for a missing value and for a value of the other
// type; a delete fails when there was nothing to delete. The file format is described in
// registry.cc.
#pragma once
#include <cstdint>
#include <string>
#include "platform/export.h"

namespace platform {
PLATFORM_EXPORT bool RegQueryString(const char* key, const char* name, std::string& value);
PLATFORM_EXPORT bool RegQueryDword(const char* key, const char* name, uint32_t& value);
PLATFORM_EXPORT bool RegSetString(const char* key, const char* name, const char* value);
PLATFORM_EXPORT bool RegSetDword(const char* key, const char* name, uint32_t value);
PLATFORM_EXPORT bool RegDeleteValue(const char* key, const char* name);
// Deletes the key with its values and every key below it.
PLATFORM_EXPORT bool RegDeleteKey(const char* key);
// Forgets the cached file so the next call reads it again (tests switch homes).
PLATFORM_EXPORT void RegReload();
}  // namespace platform
