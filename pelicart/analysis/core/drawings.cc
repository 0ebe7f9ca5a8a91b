/*
 * Keeps the drawing objects of each kind in memory and moves them to and from one text file per
 * kind. Parse splits a file into lines and hands each line to ParseLine, which trims blanks and
 * reads the kind's count of decimal numbers; Format writes the same shape back. Save and Load run
 * over the four kinds in order, naming each file from a base made by DrawingBase plus the kind's
 * extension. Load clears the set before reading, so a kind whose file is missing or unreadable
 * stays empty.
 */
#include "analysis/core/drawings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "history_core/history_file.h"
#include "platform/home.h"

namespace pelicart::analysis {
namespace {
// Parse skips any line longer than this before reading a number from it.
constexpr size_t kMaxLine = 99;

// Fills out.v[0..need) from comma-separated fields. Empty fields, such as two commas in a row or
// the trailing comma, are skipped, so "1,2,3,4," gives four numbers. Once need numbers are read,
// any later text is ignored without being checked. Text that is out of range or not a number makes
// the whole line fail.
bool ParseLine(std::string_view line, size_t need, DrawObject& out) {
  size_t got = 0;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(',', i);
    if (j == std::string_view::npos) j = line.size();
    // Blanks and tabs are trimmed from both ends and a carriage return from the end, so files with
    // CRLF line ends parse too.
    std::string_view field = line.substr(i, j - i);
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r')) field.remove_suffix(1);
    if (!field.empty()) {
      if (got == need) break;  // extra numbers are ignored
      int32_t v = 0;
      auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
      if (ec != std::errc() || end != field.data() + field.size()) return false;
      out.v[got++] = v;
    }
    i = j + 1;
  }
  return got == need;
}
}  // namespace

size_t FieldCount(DrawKind kind) {
  static const size_t kCounts[] = {4, 4, 6, 2};
  return kCounts[kind];
}
const char* Extension(DrawKind kind) {
  static const char* kExt[] = {".trend", ".box", ".gold", ".gan"};
  return kExt[kind];
}
const char* LabelFormat(DrawKind kind) {
  static const char* kLabels[] = {"Trend%d", "Box%d", "WGS%d", "Gann%d"};
  return kLabels[kind];
}

std::string DrawingBase(std::string_view dir, std::string_view code, int period) {
  if (!history_core::IsSafeCode(code)) return {};
  std::string base = platform::NativePath(dir);
  if (!base.empty() && base.back() != '/') base += '/';
  base += code;
  base += '-';
  base += std::to_string(period);
  return base;
}

bool DrawingSet::Add(DrawKind kind, const DrawObject& obj) {
  auto& list = kinds_[kind];
  if (list.size() >= kMaxObjects) return false;
  list.push_back(obj);
  return true;
}

void DrawingSet::Remove(DrawKind kind, size_t index) {
  auto& list = kinds_[kind];
  // An index at or past kMaxObjects clears the kind; any other index past the list's end does
  // nothing.
  if (index >= kMaxObjects) list.clear();
  else if (index < list.size()) list.erase(list.begin() + static_cast<long>(index));
}

void DrawingSet::Clear() {
  for (auto& list : kinds_) list.clear();
}

bool DrawingSet::Empty() const {
  for (const auto& list : kinds_)
    if (!list.empty()) return false;
  return true;
}

std::string DrawingSet::Format(DrawKind kind, const std::vector<DrawObject>& objects) {
  std::string text;
  for (const DrawObject& o : objects) {
    for (size_t i = 0; i < FieldCount(kind); ++i) {
      text += std::to_string(o.v[i]);
      text += ',';
    }
    text += '\n';
  }
  return text;
}

std::vector<DrawObject> DrawingSet::Parse(DrawKind kind, std::string_view text) {
  std::vector<DrawObject> out;
  size_t pos = 0;
  while (pos < text.size() && out.size() < kMaxObjects) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    DrawObject obj;
    if (line.size() <= kMaxLine && ParseLine(line, FieldCount(kind), obj)) out.push_back(obj);
  }
  return out;
}

bool DrawingSet::Save(const std::string& base) const {
  if (base.empty()) return false;
  bool ok = true;
  for (int k = 0; k < kDrawKindCount; ++k) {
    const auto kind = static_cast<DrawKind>(k);
    const std::string path = base + Extension(kind);
    if (kinds_[k].empty()) {
      std::error_code ec;
      // Errors from the removal are ignored and do not clear ok.
      std::filesystem::remove(path, ec);
      continue;
    }
    // A failed write clears ok, but the remaining kinds are still written.
    ok &= platform::WriteFileAtomic(path, Format(kind, kinds_[k]));
  }
  return ok;
}

void DrawingSet::Load(const std::string& base) {
  Clear();
  if (base.empty()) return;
  for (int k = 0; k < kDrawKindCount; ++k) {
    const auto kind = static_cast<DrawKind>(k);
    // Drawing files are small; no more than the first MiB of one is read.
    std::ifstream in(base + Extension(kind), std::ios::binary);
    if (!in) continue;
    std::string text(size_t{1} << 20, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    kinds_[k] = Parse(kind, text);
  }
}

}  // namespace pelicart::analysis
