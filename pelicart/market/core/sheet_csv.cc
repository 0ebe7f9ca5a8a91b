// .csv: UTF-8 without a byte-order mark, fields separated by commas, records ended by CR LF
// (RFC 4180).
#include "market/core/sheet_staging.h"
#include "market/core/sheet_writers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pelicart::market {

// a"b becomes "a""b", and " x" is quoted as a whole; an empty field stays empty and unquoted.
std::string CsvField(std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

namespace {
void AppendRecord(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += CsvField(fields[i]);
  }
  out += "\r\n";
}
}  // namespace

// The whole text is built in memory first, so a cancel returns before any folder or file exists.
// progress gets row counts starting at 1.
SheetResult WriteCsv(const std::string& path, const SheetData& data, const RowProgress& progress) {
  std::string text;
  AppendRecord(text, data.header);
  const size_t total = data.rows.size();
  for (size_t r = 0; r < total; ++r) {
    AppendRecord(text, data.rows[r]);
    if (progress && !progress(r + 1, total)) return {SheetResult::kCancelled, {}};
  }
  SheetStaging staging(path);
  if (!staging.ok()) return {SheetResult::kFailed, staging.error()};
  // The deleter closes the file on every early return.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(staging.file().c_str(), "wb"), &std::fclose);
  if (!f) return {SheetResult::kFailed, std::strerror(errno)};
  // fflush is checked so that buffered write errors show up before the commit.
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() || std::fflush(f.get()) != 0)
    return {SheetResult::kFailed, std::strerror(errno)};
  // release() hands the file over so the deleter does not close it again, and a failing close is
  // still reported.
  if (std::fclose(f.release()) != 0) return {SheetResult::kFailed, std::strerror(errno)};
  // On any return the staging object removes its folder, together with the staged file unless
  // Commit renamed it.
  if (!staging.Commit()) return {SheetResult::kFailed, staging.error()};
  return {};
}

}  // namespace pelicart::market
