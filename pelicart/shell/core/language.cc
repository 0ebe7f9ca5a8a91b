#include "language.h"

#include <sys/stat.h>

#include <mutex>

#include "config.h"
#include "platform/home.h"
#include "platform/profile.h"

namespace pelicart {
namespace {
struct Cache {
  std::mutex m;
  std::string path;
  struct timespec mtime {};
  off_t size = -1;
  platform::CIniFile doc;
};

Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}
}  // namespace

std::string LanguageFilePath(Language language) {
  return platform::AppPath(language == Language::English ? "Config/Language.en.ini" : "Config/Language.ini");
}

Language CurrentLanguage() {
  std::string v = config::SystemGet("SYSTEM", "LANGUAGE", "zh");
  return (v == "en" || v == "EN") ? Language::English : Language::Chinese;
}

bool SetLanguage(Language language) {
  return config::SystemSet("SYSTEM", "LANGUAGE", language == Language::English ? "en" : "zh");
}

std::string LangText(std::string_view section, std::string_view key, std::string_view fallbackUtf8) {
  const std::string path = LanguageFilePath(CurrentLanguage());
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.m);
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists) st = {};
  off_t size = exists ? st.st_size : -1;
  if (path != c.path || size != c.size || st.st_mtim.tv_sec != c.mtime.tv_sec ||
      st.st_mtim.tv_nsec != c.mtime.tv_nsec) {
    c.doc = platform::CIniFile();
    if (exists) c.doc.Load(path);
    c.path = path;
    c.mtime = st.st_mtim;
    c.size = size;
  }
  std::string value;
  if (!c.doc.Get(section, key, value) || value.empty()) return std::string(fallbackUtf8);
  // An ini value is one line: "\n" in the file stands for a line break.
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}
}  // namespace pelicart
