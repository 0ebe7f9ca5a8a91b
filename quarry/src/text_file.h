// Reading the sys text files: a whole file into memory (bounded), and whitespace-separated tokens
// the way the files were written to be read (each token cut to 79 characters).
#pragma once
#include <string>
#include <string_view>

namespace quarry {
inline constexpr size_t kMaxTextFile = 64u << 20;  // 64 MiB
inline constexpr size_t kMaxToken = 79;

// 0 and the file's bytes, or the system error number (EFBIG for a file over 64 MiB).
int ReadTextFile(const char* path, std::string& out);

class TokenReader {
 public:
  explicit TokenReader(std::string_view text) : text_(text) {}
  // The next token, cut to 79 characters; false at the end.
  bool Next(std::string& token);
  // Reads n tokens into out[0..n-1]; false when the text ends first.
  bool NextRecord(std::string* out, int n);
  // Skips the rest of the current line (up to and including its line end).
  void SkipLine();

 private:
  std::string_view text_;
  size_t pos_ = 0;
};
}  // namespace quarry
