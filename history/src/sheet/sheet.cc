/*
 * Keeps one worksheet's cells in memory as rows of strings. OpenWorkbook fills them from a
 * matching sheet of an existing workbook, and OpenText fills them from a delimited file. AddHeader
 * and AddRow extend the rows, and the Read calls copy rows or cells into caller buffers. Close
 * writes everything back through WriteWorkbook or WriteText, both of which go through ReplaceFile.
 * A failing call sets error_ through Fail before it changes rows_.
 */
#include "sheet.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "errors.h"
#include "xls/file_replace.h"
#include "xls/utf16.h"
#include "xls/workbook_reader.h"
#include "xls/workbook_writer.h"

namespace history::sheet {
namespace {

bool EndsWithXls(const std::string& path) {
  if (path.size() < 3) return false;
  const char* end = path.c_str() + path.size() - 3;
  // OR-ing with 0x20 lowers ASCII capitals, so 'X' (0x58) becomes 'x' (0x78) and "XLS", "Xls" and
  // "xls" all match.
  return (end[0] | 0x20) == 'x' && (end[1] | 0x20) == 'l' && (end[2] | 0x20) == 's';
}

// 1 to 31 characters, none of : \ / ? * [ ].
bool ValidSheetName(const std::string& name) {
  // The length is counted in UTF-16 code units, so a character above U+FFFF counts as two.
  const size_t units = xls::Utf16FromUtf8(name).size();
  return units >= 1 && units <= 31 && name.find_first_of(":\\/?*[]") == std::string::npos;
}

// Sheet names compare without regard to ASCII case, as in the spreadsheet programs.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded; the bytes of multi-byte UTF-8 characters must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string NumberText(double v) {
  char buf[32];
  // to_chars with no format gives the shortest text that reads back to the same double, e.g. 0.1
  // gives "0.1" and 42.0 gives "42".
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The folder a new file would go into exists.
bool FolderExists(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The folder is the text before the last slash. With no slash it is the working folder, and with
  // a lone leading slash it is the root, e.g. "/a.xls" checks "/" and "out/a.xls" checks "out".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::unique_ptr<CSheet> CSheet::OpenWorkbook(const std::string& path, const std::string& name, std::string* error) {
  if (!EndsWithXls(path)) {
    *error = errors::kNotXls;
    return nullptr;
  }
  std::unique_ptr<CSheet> sheet(new CSheet);
  sheet->path_ = path;
  sheet->name_ = name;
  // A missing workbook is accepted when its folder exists, so that Close can create it. An
  // existing workbook must read fully, with all its sheets landing in others_ for the rewrite.
  if (!ValidSheetName(name) || (FileExists(path) ? !xls::ReadWorkbook(path, &sheet->others_) : !FolderExists(path))) {
    *error = errors::kOpen;
    return nullptr;
  }
  for (size_t i = 0; i < sheet->others_.sheets.size(); ++i) {
    const xls::Sheet& s = sheet->others_.sheets[i];
    // The first sheet whose name matches without regard to case is taken. Its cells fill rows_,
    // which grows in rows and columns as needed, so gaps stay empty strings.
    if (!SameName(s.name, name)) continue;
    sheet->existed_ = true;
    sheet->sheetIndex_ = static_cast<int>(i);
    sheet->name_ = s.name;  // as the workbook spells it
    for (const xls::Cell& c : s.cells) {
      if (sheet->rows_.size() <= c.row) sheet->rows_.resize(c.row + 1);
      Row& row = sheet->rows_[c.row];
      if (row.size() <= c.column) row.resize(c.column + 1u);
      row[c.column] = c.isNumber ? NumberText(c.number) : c.text;
    }
    break;
  }
  // When no sheet matches, rows_ stays empty and sheetIndex_ stays -1, so Close appends a new
  // sheet.
  return sheet;
}

std::unique_ptr<CSheet> CSheet::OpenText(const std::string& path, const std::string& separators, std::string* error) {
  std::unique_ptr<CSheet> sheet(new CSheet);
  sheet->path_ = path;
  sheet->textMode_ = true;
  // The empty set is replaced because find_first_of would then split nothing and WriteText would
  // have no first separator to join with.
  sheet->separators_ = separators.empty() ? ",;.?" : separators;
  if (!FileExists(path)) {
    if (!FolderExists(path)) {
      *error = errors::kOpen;
      return nullptr;
    }
    // A missing file in an existing folder opens empty, and Close will create it.
    return sheet;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = errors::kOpen;
    return nullptr;
  }
  std::string line;
  while (std::getline(in, line)) {
    // Drops the CR of a CR LF line end, matching what WriteText writes.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Row row;
    size_t start = 0;
    for (;;) {
      const size_t at = line.find_first_of(sheet->separators_, start);
      // Each separator closes a field, so "a,,b" gives three fields with an empty middle one. A
      // trailing separator adds an empty last field, and an empty line gives one empty field.
      row.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
      if (at == std::string::npos) break;
      start = at + 1;
    }
    sheet->rows_.push_back(std::move(row));
  }
  sheet->existed_ = !sheet->rows_.empty();
  return sheet;
}

bool CSheet::Fail(const char* text) {
  error_ = text;
  return false;
}

bool CSheet::AddHeader(const Row& fields) {
  if (fields.empty() || fields.size() > xls::kMaxColumns) return Fail(errors::kHeader);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (xls::Utf16FromUtf8(fields[i]).size() > xls::kMaxTextUnits) return Fail(errors::kFieldTooLong);
    for (size_t j = 0; j < i; ++j) {
      // Each field is compared exactly against all fields before it, and the first repeat fails
      // with its text in the message.
      if (fields[j] == fields[i]) {
        char text[512];
        std::snprintf(text, sizeof text, errors::kDuplicateHeader, fields[i].c_str());
        error_ = text;
        return false;
      }
    }
  }
  // A header with fewer fields than the current one fails, since existing columns would be left
  // without a name. A wider header replaces row 0 over the existing rows.
  if (!rows_.empty() && fields.size() < rows_[0].size()) return Fail(errors::kFewerColumns);
  if (rows_.empty())
    rows_.push_back(fields);
  else
    rows_[0] = fields;
  return true;
}

bool CSheet::AddRow(const Row& fields) {
  if (rows_.empty() || rows_[0].empty()) return Fail(errors::kNoHeader);
  // A row may be shorter than the header but never longer. The kMaxRows limit counts the header
  // row too.
  if (fields.size() > rows_[0].size()) return Fail(errors::kTooManyFields);
  if (rows_.size() >= xls::kMaxRows) return Fail(errors::kSheetFull);
  for (const std::string& f : fields)
    if (xls::Utf16FromUtf8(f).size() > xls::kMaxTextUnits) return Fail(errors::kFieldTooLong);
  rows_.push_back(fields);
  return true;
}

bool CSheet::ReadRow(int row, char* buffer, uint32_t size, uint32_t* length) {
  if (row < 0 || row >= TotalRows()) return Fail(errors::kRowBeyond);
  // The size is found before the buffer is checked, so a caller can query with a null buffer and
  // then call again with *length bytes.
  const size_t need = FieldListSize(rows_[row]);
  if (length) *length = static_cast<uint32_t>(need);
  // A null buffer succeeds only when length is given, because that form is the size query.
  if (!buffer) return length ? true : Fail(errors::kRead);
  if (size < need) return Fail(errors::kRead);
  WriteFieldList(rows_[row], buffer);
  return true;
}

bool CSheet::ReadNextRow(char* buffer, uint32_t size, uint32_t* length) {
  if (!ReadRow(nextRow_, buffer, size, length)) return false;
  // A size query does not advance the position, so the next call with a buffer returns the same
  // row.
  if (buffer) ++nextRow_;
  return true;
}

bool CSheet::ReadCell(int column, int row, char* buffer, uint32_t size, uint32_t* length) {
  if (column < 0) return Fail(errors::kColumnZero);
  if (row < 0 || row >= TotalRows()) return Fail(errors::kRowBeyond);
  if (!buffer || size == 0) return Fail(errors::kRead);
  const Row& r = rows_[row];
  const std::string empty;
  // A column past the end of the row reads as empty instead of failing.
  const std::string& text = static_cast<size_t>(column) < r.size() ? r[column] : empty;
  // Copies at most size - 1 bytes to leave room for the NUL, e.g. text "12345" with size 4 gives
  // "123" and *length 3.
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  if (length) *length = static_cast<uint32_t>(n);
  return true;
}

bool CSheet::Close() { return textMode_ ? WriteText() : WriteWorkbook(); }

bool CSheet::WriteWorkbook() {
  xls::Sheet target;
  target.name = name_;
  for (size_t r = 0; r < rows_.size(); ++r) {
    for (size_t c = 0; c < rows_[r].size(); ++c) {
      // Empty strings write no cell, and every value is written as text, so numbers that were read
      // in come back as text cells.
      if (rows_[r][c].empty()) continue;
      xls::Cell cell;
      cell.row = static_cast<uint32_t>(r);
      cell.column = static_cast<uint16_t>(c);
      cell.text = rows_[r][c];
      target.cells.push_back(std::move(cell));
    }
  }
  // An existing target sheet replaces its old entry in place, which keeps the sheet order; a new
  // sheet goes last.
  if (sheetIndex_ >= 0)
    others_.sheets[sheetIndex_] = std::move(target);
  else
    others_.sheets.push_back(std::move(target));
  const std::vector<uint8_t> file = xls::WorkbookFile(others_);
  // The whole file is built in memory and then swapped in, so a failed write leaves the old file
  // as it was.
  if (!xls::ReplaceFile(path_, std::string_view(reinterpret_cast<const char*>(file.data()), file.size())))
    return Fail(errors::kWrite);
  return true;
}

bool CSheet::WriteText() {
  std::string out;
  for (const Row& row : rows_) {
    for (size_t i = 0; i < row.size(); ++i) {
      // Fields are joined by the first separator exactly as they are, without quoting.
      if (i) out.push_back(separators_[0]);
      out += row[i];
    }
    out += "\r\n";
  }
  if (!xls::ReplaceFile(path_, out)) return Fail(errors::kWrite);
  return true;
}

}  // namespace history::sheet
