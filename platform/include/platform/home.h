// The application home: $PELICART_HOME when set, else $XDG_DATA_HOME/pelicart
// (~/.local/share/pelicart). Paths of the system are the home plus a relative path.
#pragma once
#include <string>
#include <string_view>
#include "platform/export.h"

namespace platform {
// The home with a trailing '/', created when missing. Read from the environment on every call.
PLATFORM_EXPORT std::string AppHome();
// home + relative, with '\\' turned into '/' and a leading "config/" folded into "Config/".
PLATFORM_EXPORT std::string AppPath(std::string_view relative);
// Turns '\\' into '/'.
PLATFORM_EXPORT std::string NativePath(std::string_view path);
// Creates a folder and its parents; true when it exists afterwards.
PLATFORM_EXPORT bool MakeDirs(const std::string& path);
// Writes data to path + ".tmp.<pid>.<n>", flushes it to disk and renames it over path.
// False (and the old file untouched) on any failure.
PLATFORM_EXPORT bool WriteFileAtomic(const std::string& path, std::string_view data);
// Reads a whole file; false when it cannot be read.
PLATFORM_EXPORT bool ReadFile(const std::string& path, std::string& data);
// Copies into the home every file under shareDir that the home does not have yet.
PLATFORM_EXPORT bool SeedHome(const std::string& shareDir);
}  // namespace platform
