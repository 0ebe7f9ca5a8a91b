// Private-profile (ini) files with the Windows rules:
// - sections "[name]" and "key=value" lines; section and key names compare without case (ASCII);
//   names and values are trimmed of blanks; a value in matching double or single quotes loses them;
// - ';' starts a comment line; lines before the first section belong to no section; the first of
//   two sections (or keys) with the same name is the one read;
// - a missing file, section or key gives the default;
// - a write creates the file and the section as needed (not the folder); a null value deletes the
//   key, a null key deletes the section; every write replaces the file atomically (temp file +
//   rename), so an interrupted write leaves the old file intact. A write whose section, key or
//   value could not be read back as written (a line break, '=' in a key, ']' in a section) fails.
// Files are UTF-8 with LF or CRLF line ends and an optional byte-order mark; writes use LF.
// Buffer reads copy at most size - 1 characters, always terminate, and return the count copied.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "platform/export.h"

namespace platform {
// An ini document in memory, keeping the order of sections, keys and comments.
class PLATFORM_EXPORT CIniFile {
 public:
  bool Load(const std::string& path);  // false when the file cannot be read (document empty)
  void Parse(std::string_view text);
  std::string Serialize() const;
  bool Save(const std::string& path) const;  // atomic replace

  bool Get(std::string_view section, std::string_view key, std::string& value) const;
  // False (document unchanged) when the names or value cannot be stored, see above.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Remove the key (every copy of it in the section read) / every section of the name.
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  bool HasSection(std::string_view section) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;
  // key=value pairs of a section in file order.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

 private:
  struct Line {
    std::string key;    // empty for comments and blank lines
    std::string value;  // the raw text for comments
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  Section* Find(std::string_view section);
  const Section* Find(std::string_view section) const;
  std::vector<Section> sections_;  // sections_[0] holds the lines before the first header (name "")
};

// With section null: all section names, each terminated, the list ended by a second NUL.
// With key null: all key names of the section, in the same form. When such a list does not fit,
// the last name is cut, the buffer ends with two NULs and size - 2 is returned.
// A default's trailing blanks are dropped; a null default is "".
PLATFORM_EXPORT uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                                 char* buffer, uint32_t size, const char* file);
// Leading blanks, an optional sign and decimal digits ("0x" for hex); text without digits gives 0,
// an empty or missing value the default. Decimal values saturate at the int range; hex values are
// taken as 32-bit patterns ("0xFFFFFFFF" is -1).
PLATFORM_EXPORT int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// A null section with a null key and value asks to flush a cache there is not: true. Writes of the
// process are serialised, so two threads updating one file lose neither update.
PLATFORM_EXPORT bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                                               const char* file);
// Convenience form of GetPrivateProfileString for one value.
PLATFORM_EXPORT std::string ReadProfileString(std::string_view section, std::string_view key,
                                              std::string_view defaultValue, const std::string& file);
}  // namespace platform
