/*
 * Keeps INI text as an ordered list of sections of lines, so comments, blank lines, stray text and
 * order survive a save and only the changed lines differ. Parse builds the sections, Get, Set and
 * the Delete calls work on them with ASCII case-insensitive names, and Serialize with Save writes
 * the document back through WriteFileAtomic. The private-profile calls load a fresh document from
 * the named file on each call. Writers hold one process-wide mutex across load, change and save,
 * so two writers in this process cannot drop each other's change.
 */
#include "platform/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "ascii.h"
#include "platform/home.h"

namespace platform {
namespace {
using ascii::EqualsNoCase;
using ascii::Trim;

// A value in matching quotes loses them ("a" -> a, 'a' -> a; "a' stays).
std::string_view Unquote(std::string_view v) {
  // Needs at least two characters, so a lone quote such as "\"" is returned unchanged.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool HasAny(std::string_view text, std::string_view chars) { return text.find_first_of(chars) != std::string_view::npos; }

// The length is given explicitly because a literal holding '\0' would otherwise end at the NUL.
const std::string_view kLineBreaks("\r\n\0", 3);

// A ']' in a name would end the header early when the file is read back.
bool ValidSection(std::string_view section) { return !HasAny(section, kLineBreaks) && !HasAny(section, "]"); }

// Rejects keys the parser would read back differently: a leading '[' looks like a header, a
// leading ';' looks like a comment, and an '=' would split the line at the wrong place.
bool ValidKey(std::string_view key) {
  return !key.empty() && key.front() != '[' && key.front() != ';' && !HasAny(key, kLineBreaks) && !HasAny(key, "=");
}

// An '=' is allowed in a value because parsing splits at the first '=' only.
bool ValidValue(std::string_view value) { return !HasAny(value, kLineBreaks); }
}  // namespace

// ---- the document ----

void CIniFile::Parse(std::string_view text) {
  // Section 0 has no name and holds the lines before the first header, so sections_ is never empty
  // after a parse.
  sections_.clear();
  sections_.push_back(Section{});
  while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Leading byte-order marks were stripped above. Each line ends at '\n', or at the end of text
  // for a last line without one.
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::string_view t = Trim(line);
    // The header name runs to the first ']' and is trimmed, and anything after ']' is dropped.
    // "[a" without a ']' still names section "a". Repeated names become separate sections.
    if (!t.empty() && t.front() == '[') {
      std::string_view name = t.substr(1);
      name = name.substr(0, name.find(']'));
      sections_.push_back(Section{std::string(Trim(name)), {}});
      continue;
    }
    size_t eq = t.find('=');
    // Traced example: " Width = 3 " gives key "Width" and value "3". Lines such as "=x" or "; a=b"
    // fall through and are kept as raw text.
    if (!t.empty() && t.front() != ';' && eq != std::string_view::npos && !Trim(t.substr(0, eq)).empty()) {
      sections_.back().lines.push_back(Line{std::string(Trim(t.substr(0, eq))), std::string(Trim(t.substr(eq + 1)))});
      continue;
    }
    // An empty key marks a raw line. The text is kept untrimmed so it is written back exactly as
    // read, apart from a trailing '\r'.
    sections_.back().lines.push_back(Line{std::string(), std::string(line)});  // comment, blank or stray text
  }
}

// Section 0 gets no header. Every line ends with '\n', so CRLF files come back as LF, and key
// lines come out as "key=value" without the original spaces around '='.
std::string CIniFile::Serialize() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (i > 0) out += "[" + s.name + "]\n";
    for (const Line& l : s.lines) {
      if (!l.key.empty()) out += l.key + "=";
      out += l.value;
      out += '\n';
    }
  }
  // A first key that begins with the bytes of a byte-order mark would lose them when read back.
  if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out = "\n" + out;
  return out;
}

// A failed read resets the document to empty, so it never keeps the content of an earlier file.
bool CIniFile::Load(const std::string& path) {
  std::string text;
  if (!ReadFile(path, text)) {
    Parse({});
    return false;
  }
  Parse(text);
  return true;
}

bool CIniFile::Save(const std::string& path) const { return WriteFileAtomic(path, Serialize()); }

CIniFile::Section* CIniFile::Find(std::string_view section) {
  return const_cast<Section*>(static_cast<const CIniFile*>(this)->Find(section));
}

// Only the first of several sections with the same name is found. Section 0 can never be found,
// not even by "".
const CIniFile::Section* CIniFile::Find(std::string_view section) const {
  section = Trim(section);
  for (size_t i = 1; i < sections_.size(); ++i)  // [0] holds the lines before the first section
    if (EqualsNoCase(sections_[i].name, section)) return &sections_[i];
  return nullptr;
}

bool CIniFile::Get(std::string_view section, std::string_view key, std::string& value) const {
  const Section* s = Find(section);
  if (!s) return false;
  key = Trim(key);
  for (const Line& l : s->lines)
    if (!l.key.empty() && EqualsNoCase(l.key, key)) {
      // The stored value is trimmed and then unquoted, e.g. ` "a b" ` becomes a b.
      value.assign(Unquote(Trim(l.value)));
      return true;
    }
  return false;
}

bool CIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  if (!ValidSection(section) || !ValidKey(key) || !ValidValue(value)) return false;
  // A CIniFile that was never parsed has no unnamed section 0 yet, and Find and Serialize rely on
  // it.
  if (sections_.empty()) sections_.push_back(Section{});
  Section* s = Find(section);
  if (!s) {
    // A blank line between sections keeps the file readable.
    const Section& last = sections_.back();
    // Traced example: a document whose only content is two key lines in section 0 gets one blank
    // line before the new header. A document with nothing yet gets none.
    bool hasContent = sections_.size() > 1 || !last.lines.empty();
    bool endsBlank = !last.lines.empty() && last.lines.back().key.empty() && Trim(last.lines.back().value).empty();
    if (hasContent && !endsBlank) sections_.back().lines.push_back(Line{});
    sections_.push_back(Section{std::string(section), {}});
    s = &sections_.back();
  }
  // The first matching key is replaced in place with the raw value, which is not quoted. Any later
  // duplicates stay as they are.
  for (Line& l : s->lines)
    if (!l.key.empty() && EqualsNoCase(l.key, key)) {
      l.value.assign(value);
      return true;
    }
  // After the last line that is not blank, so the blank lines before the next section stay there.
  auto pos = s->lines.end();
  while (pos != s->lines.begin() && (pos - 1)->key.empty() && Trim((pos - 1)->value).empty()) --pos;
  s->lines.insert(pos, Line{std::string(key), std::string(value)});
  return true;
}

// Removes every line with that key in the first section of that name. It reports whether anything
// was removed.
bool CIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = Find(section);
  if (!s) return false;
  key = Trim(key);
  size_t before = s->lines.size();
  std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && EqualsNoCase(l.key, key); });
  return s->lines.size() != before;
}

bool CIniFile::DeleteSection(std::string_view section) {
  section = Trim(section);
  size_t before = sections_.size();
  // Walks backwards so each erase shifts only indices already visited. Every section of the name
  // goes, and index 0 is never touched.
  for (size_t i = sections_.size(); i-- > 1;)
    if (EqualsNoCase(sections_[i].name, section)) sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
  return sections_.size() != before;
}

bool CIniFile::HasSection(std::string_view section) const { return Find(section) != nullptr; }

std::vector<std::string> CIniFile::Sections() const {
  std::vector<std::string> names;
  for (size_t i = 1; i < sections_.size(); ++i)
    if (Find(sections_[i].name) == &sections_[i]) names.push_back(sections_[i].name);
  return names;
}

std::vector<std::string> CIniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto& entry : Entries(section)) keys.push_back(std::move(entry.first));
  return keys;
}

std::vector<std::pair<std::string, std::string>> CIniFile::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  const Section* s = Find(section);
  if (!s) return entries;
  for (const Line& l : s->lines) {
    if (l.key.empty()) continue;
    // Duplicate keys are skipped after the first, which matches what Get returns.
    bool seen = std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return EqualsNoCase(e.first, l.key); });
    if (!seen) entries.emplace_back(l.key, std::string(Unquote(Trim(l.value))));
  }
  return entries;
}

// ---- the private-profile calls ----

namespace {
// Guards the load-change-save sequence of WritePrivateProfileString within this process only.
std::mutex gWriteLock;  // one read-modify-write of a profile file at a time

// Copies text: at most size - 1 characters, terminated; returns the count copied.
uint32_t CopyText(std::string_view text, char* buffer, uint32_t size) {
  // size must be at least 1, which the caller checks. Traced example: "hello" with size 4 gives
  // "hel" and returns 3.
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

// Copies names as "a\0b\0\0". When they do not fit, the last one is cut, the buffer ends with two
// NULs and size - 2 is returned.
uint32_t CopyList(const std::vector<std::string>& names, char* buffer, uint32_t size) {
  // Traced example: {"ab","c"} builds "ab\0c\0" and needs 6 bytes. With size 5, three bytes "ab\0"
  // are copied, then two NULs are added, and 3 is returned.
  std::string list;
  for (const auto& n : names) {
    list += n;
    list += '\0';
  }
  // With no names, the list plus its terminator is two NULs, and 0 is returned.
  if (list.empty()) list += '\0';  // an empty list still ends with two NULs when they fit
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<uint32_t>(names.empty() ? 0 : list.size());
  }
  // A buffer of size 1 only gets a single NUL.
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

std::string_view DefaultText(const char* defaultValue) {
  // A null default is treated as "". Only trailing blanks are removed.
  std::string_view d = defaultValue ? defaultValue : "";
  while (!d.empty() && ascii::IsBlank(d.back())) d.remove_suffix(1);
  return d;
}

bool Exists(const std::string& path) {
  struct stat st;
  // A stat failure other than ENOENT, such as permission denied, counts as existing, so a write
  // refuses the file instead of replacing it.
  return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}
}  // namespace

// A null file leaves the document empty, so the default is returned. A null section lists the
// section names, and a null key lists the keys of that section.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                 uint32_t size, const char* file) {
  if (!buffer || size == 0) return 0;
  CIniFile ini;
  if (file) ini.Load(NativePath(file));
  if (!section) return CopyList(ini.Sections(), buffer, size);
  if (!key) return CopyList(ini.Keys(section), buffer, size);
  std::string value;
  if (ini.Get(section, key, value)) return CopyText(value, buffer, size);
  return CopyText(DefaultText(defaultValue), buffer, size);
}

std::string ReadProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                              const std::string& file) {
  CIniFile ini;
  std::string value;
  // If the file is unreadable or the key is missing, the default is returned with its trailing
  // blanks removed.
  if (ini.Load(NativePath(file)) && ini.Get(section, key, value)) return value;
  while (!defaultValue.empty() && ascii::IsBlank(defaultValue.back())) defaultValue.remove_suffix(1);
  return std::string(defaultValue);
}

// Reads an optional sign, then either hex after "0x" or decimal digits, stopping at the first
// character that is neither. Traced examples: "12abc" gives 12, "-0x1" gives -1, "abc" gives 0
// rather than the default, and "99999999999" gives INT_MAX.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
  if (!section || !key || !file) return defaultValue;
  CIniFile ini;
  std::string value;
  if (!ini.Load(NativePath(file)) || !ini.Get(section, key, value) || value.empty()) return defaultValue;

  std::string_view t = Trim(value);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    uint32_t bits = 0;
    bool any = false;
    for (char c : t.substr(2)) {
      int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (digit < 0) break;
      any = true;
      // Once another digit would shift past 32 bits, the value sticks at 0xFFFFFFFF, e.g.
      // "0x123456789".
      bits = bits > 0x0FFFFFFFu ? 0xFFFFFFFFu : (bits << 4) | static_cast<uint32_t>(digit);
    }
    if (any) {
      uint32_t result = negative ? 0u - bits : bits;
      return static_cast<int>(result);
    }
    return 0;  // "0x" without hex digits: the digit 0
  }
  long long magnitude = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    // The cap at INT_MAX + 1 keeps the long long from overflowing, and still lets "-2147483648"
    // reach INT_MIN exactly.
    magnitude = std::min<long long>(magnitude * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  long long result = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
  // A null section with a null key and a null value returns true without touching any file.
  if (!section) return !key && !value;
  if (!file) return false;
  const std::string path = NativePath(file);
  std::lock_guard<std::mutex> lock(gWriteLock);
  CIniFile ini;
  // A missing file also fails to load. It goes ahead with an empty document and is created on
  // save.
  if (!ini.Load(path) && Exists(path)) return false;  // unreadable: never overwrite what we could not read
  // Deleting something that is absent returns true without saving.
  if (!key) return !ini.DeleteSection(section) || ini.Save(path);
  if (!value) return !ini.DeleteKey(section, key) || ini.Save(path);
  return ini.Set(section, key, value) && ini.Save(path);
}

}  // namespace platform
