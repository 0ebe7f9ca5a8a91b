#include "language.h"

#include <sys/stat.h>

#include <mutex>

#include "config.h"
#include "platform/home.h"
#include "platform/profile.h"

namespace pelicart {
namespace {
// A file's identity for the cache: inode (files are replaced by renaming a new one over them),
// modification time and size (size -1: missing).
struct Stamp {
  ino_t inode = 0;
  struct timespec mtime {};
  off_t size = -1;
  bool operator==(const Stamp& o) const {
    return inode == o.inode && size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};
Stamp StampOf(const std::string& path) {
  struct stat st {};
  Stamp s;
  if (::stat(path.c_str(), &st) == 0) {
    s.inode = st.st_ino;
    s.mtime = st.st_mtim;
    s.size = st.st_size;
  }
  return s;
}

// Texts are looked up at every paint: the language choice and the file are read again only when
// System.ini or the language file changed.
struct Cache {
  std::mutex m;
  std::string systemPath;
  Stamp system;
  Language language = Language::Chinese;
  bool languageKnown = false;
  std::string path;
  Stamp file;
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
  const bool ok = config::SystemSet("SYSTEM", "LANGUAGE", language == Language::English ? "en" : "zh");
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.m);
  c.languageKnown = false;
  return ok;
}

std::string LangText(std::string_view section, std::string_view key, std::string_view fallbackUtf8) {
  Cache& c = TheCache();
  std::lock_guard<std::mutex> lock(c.m);
  const std::string systemPath = config::SystemIni();
  const Stamp system = StampOf(systemPath);
  if (!c.languageKnown || systemPath != c.systemPath || !(system == c.system)) {
    c.language = CurrentLanguage();
    c.systemPath = systemPath;
    c.system = system;
    c.languageKnown = true;
  }
  const std::string path = LanguageFilePath(c.language);
  const Stamp file = StampOf(path);
  if (path != c.path || !(file == c.file)) {
    c.doc = platform::CIniFile();
    if (file.size >= 0) c.doc.Load(path);
    c.path = path;
    c.file = file;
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
