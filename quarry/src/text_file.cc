/*
 * Loads a whole file into a string with a size cap, and splits text into whitespace-separated
 * tokens. ReadTextFile returns 0 or an errno-style code, and on any failure it leaves out empty.
 * TokenReader moves one cursor, pos_, that Next, NextRecord and SkipLine share, and it reads a
 * view, so the text must outlive the reader.
 */
#include "text_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace quarry {
namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

int ReadTextFile(const char* path, std::string& out) {
  out.clear();
  if (!path) return EINVAL;
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path, "rb"));
  // fopen may fail without setting errno, so ENOENT stands in to keep the result nonzero on
  // failure.
  if (!f) return errno ? errno : ENOENT;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
    // Checked before each append, so out never grows past kMaxTextFile; a 65 MiB file fails on the
    // chunk that crosses the limit.
    if (out.size() + n > kMaxTextFile) {
      out.clear();
      return EFBIG;
    }
    out.append(chunk, n);
  }
  if (std::ferror(f.get())) {
    out.clear();
    return EIO;
  }
  return 0;
}

bool TokenReader::Next(std::string& token) {
  while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) return false;
  size_t start = pos_;
  while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
  size_t len = pos_ - start;
  // A 100-character token yields its first 79 characters, while pos_ has already moved past all
  // 100.
  token.assign(text_.substr(start, len < kMaxToken ? len : kMaxToken));
  return true;
}

bool TokenReader::NextRecord(std::string* out, int n) {
  for (int i = 0; i < n; ++i)
    if (!Next(out[i])) return false;
  return true;
}

void TokenReader::SkipLine() {
  while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
  if (pos_ < text_.size()) ++pos_;
}
}  // namespace quarry
