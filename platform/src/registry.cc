// The registry store, kept in <application home>/registry.ini:
//
//   [Software\Pelicart\User]
//   DBPath=sz:/home/ann/history
//   WPL=dword:00000003
//
// - One section per key path. '/' and '\' both separate; empty segments (doubled or outer
//   separators) are dropped and the path is stored with '\'. Paths and value names compare
//   without case (ASCII), so "software/pelicart/USER" names the key above.
// - Strings: "sz:" and the text with backslash escapes "\\" (backslash), "\n" (line feed),
//   "\r" (carriage return), "\t" (tab), "\xHH" (any other control character) and "\s" (a blank;
//   written for blanks at either end of the text, which the ini reader would trim). Any other
//   byte stands for itself.
// - 32-bit integers: "dword:" and 8 hex digits. Reading also takes 1 to 8 digits after an optional
//   "0x". A value of another form is not readable as either type.
// - Value names are not empty, hold no '=' or line break, have no blanks at either end and do not
//   begin with '[' or ';' (the ini syntax could not give them back); such names are refused.
//
// One lock serialises every call. The document is cached and read again when the home changes or
// RegReload is called; each write saves the whole file atomically and changes the cache only once
// the file is saved, so cache and file never disagree.
#include "platform/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>

#include "ascii.h"
#include "platform/home.h"
#include "platform/profile.h"

namespace platform {
namespace {
struct Store {
  std::mutex m;
  CIniFile doc;
  std::string path;  // the file the cache was read from
  bool loaded = false;
  bool readable = true;  // false: the file exists but could not be read; writes would lose it
};

Store& TheStore() {
  static Store* store = new Store;  // never destroyed: threads may use it while the process exits
  return *store;
}

// The cached document of the current home (read again when the home changed). Call with the lock.
CIniFile& Current(Store& s) {
  std::string path = AppHome() + "registry.ini";
  if (!s.loaded || path != s.path) {
    bool read = s.doc.Load(path);
    struct stat st;
    s.readable = read || (::stat(path.c_str(), &st) != 0 && errno == ENOENT);
    s.path = path;
    s.loaded = true;
  }
  return s.doc;
}

bool NormalizeKey(const char* key, std::string& out) {
  out.clear();
  if (!key) return false;
  std::string_view k(key);
  size_t i = 0;
  while (i < k.size()) {
    size_t end = k.find_first_of("\\/", i);
    if (end == std::string_view::npos) end = k.size();
    if (end > i) {
      if (!out.empty()) out += '\\';
      out.append(k.substr(i, end - i));
    }
    i = end + 1;
  }
  return !out.empty() && out.find_first_of("]\r\n") == std::string::npos;
}

bool ValidName(const char* name) {
  if (!name || !*name) return false;
  std::string_view n(name);
  return ascii::Trim(n).size() == n.size() && n.front() != '[' && n.front() != ';' &&
         n.find_first_of("=\r\n") == std::string_view::npos;
}

int HexDigit(char c) {
  return (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}

std::string EncodeString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "sz:";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool atEdge = i == 0 || i + 1 == text.size();
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c < 0x20 || c == 0x7f)
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    else if (c == ' ' && atEdge)
      out += "\\s";
    else
      out += static_cast<char>(c);
  }
  return out;
}

bool DecodeString(std::string_view stored, std::string& text) {
  if (stored.substr(0, 3) != "sz:") return false;
  stored.remove_prefix(3);
  std::string out;
  for (size_t i = 0; i < stored.size(); ++i) {
    char c = stored[i];
    if (c != '\\' || i + 1 == stored.size()) {
      out += c;
      continue;
    }
    char e = stored[++i];
    if (e == 'x' && i + 2 < stored.size() && HexDigit(stored[i + 1]) >= 0 && HexDigit(stored[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(stored[i + 1]) * 16 + HexDigit(stored[i + 2]));
      i += 2;
      continue;
    }
    out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == 's' ? ' ' : e;
  }
  text = std::move(out);
  return true;
}

std::string EncodeDword(uint32_t value) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", value);
  return std::string("dword:") + digits;
}

bool DecodeDword(std::string_view stored, uint32_t& value) {
  if (stored.substr(0, 6) != "dword:") return false;
  stored.remove_prefix(6);
  if (stored.size() > 2 && stored[0] == '0' && (stored[1] == 'x' || stored[1] == 'X')) stored.remove_prefix(2);
  if (stored.empty() || stored.size() > 8) return false;
  uint32_t v = 0;
  for (char c : stored) {
    int d = HexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  value = v;
  return true;
}

bool Query(const char* key, const char* name, std::string& stored) {
  std::string path;
  if (!NormalizeKey(key, path) || !ValidName(name)) return false;
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.m);
  return Current(s).Get(path, name, stored);
}

// Applies change to a copy of the document, saves it, and keeps it once saved.
bool Change(const std::function<bool(CIniFile&)>& change) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.m);
  CIniFile next = Current(s);
  if (!s.readable || !change(next) || !next.Save(s.path)) return false;
  s.doc = std::move(next);
  return true;
}

bool Set(const char* key, const char* name, const std::string& stored) {
  std::string path;
  if (!NormalizeKey(key, path) || !ValidName(name)) return false;
  return Change([&](CIniFile& doc) { return doc.Set(path, name, stored); });
}
}  // namespace

bool RegQueryString(const char* key, const char* name, std::string& value) {
  std::string stored;
  return Query(key, name, stored) && DecodeString(stored, value);
}

bool RegQueryDword(const char* key, const char* name, uint32_t& value) {
  std::string stored;
  return Query(key, name, stored) && DecodeDword(stored, value);
}

bool RegSetString(const char* key, const char* name, const char* value) {
  return value && Set(key, name, EncodeString(value));
}

bool RegSetDword(const char* key, const char* name, uint32_t value) { return Set(key, name, EncodeDword(value)); }

bool RegDeleteValue(const char* key, const char* name) {
  std::string path;
  if (!NormalizeKey(key, path) || !ValidName(name)) return false;
  return Change([&](CIniFile& doc) { return doc.DeleteKey(path, name); });
}

bool RegDeleteKey(const char* key) {
  std::string path;
  if (!NormalizeKey(key, path)) return false;
  return Change([&](CIniFile& doc) {
    bool any = false;
    for (const std::string& section : doc.Sections())
      if (ascii::EqualsNoCase(section, path) ||
          (ascii::StartsWithNoCase(section, path) && section.size() > path.size() && section[path.size()] == '\\'))
        any = doc.DeleteSection(section) || any;
    return any;
  });
}

void RegReload() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.m);
  s.loaded = false;
}

}  // namespace platform
