// The application's directory and file lookup.
#include <glob.h>

#include <cstring>
#include <string>

#include "platform/home.h"
#include "tessel/helpers.h"

extern "C" int GetAppDirectory(char* path, int size) {
  if (!path || size < 1) return 0;
  std::memset(path, 0, static_cast<size_t>(size));
  const std::string home = platform::AppHome();
  if (home.empty() || home.size() >= static_cast<size_t>(size)) return 0;
  std::memcpy(path, home.data(), home.size());
  return 1;
}

namespace {

// A glob(3) pattern in which only '*' and '?' are wildcards: '\\' becomes '/', and '[' and ']'
// are escaped so that they match themselves.
std::string WildcardPattern(const char* name) {
  std::string pattern;
  for (const char* p = name; *p; ++p) {
    if (*p == '\\') {
      pattern += '/';
      continue;
    }
    if (*p == '[' || *p == ']') pattern += '\\';
    pattern += *p;
  }
  return pattern;
}

}  // namespace

extern "C" int IsFileExistent(const char* name) {
  if (!name || !*name) return 0;
  const std::string pattern = WildcardPattern(name);
  glob_t found{};
  const int rc = ::glob(pattern.c_str(), GLOB_PERIOD | GLOB_NOSORT, nullptr, &found);
  const bool any = rc == 0 && found.gl_pathc > 0;
  ::globfree(&found);
  return any ? 1 : 0;
}
