// One open worksheet: a sheet of a .xls workbook, or a delimited text file. The rows live in
// memory (row 0 is the header row) and are written out on Close. Every failing call returns false
// and leaves its reason in error(); the object stays usable.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "field_list.h"
#include "xls/workbook.h"

namespace history::sheet {

class CSheet {
 public:
  // The sheet `name` of the workbook at path: when the sheet exists its first row becomes the
  // header row and all its rows are read (numbers as their shortest text); otherwise it starts
  // empty. A workbook that does not exist yet is created on Close. Null with *error set when
  // the path does not end in "xls" (any case), the name is no valid sheet name, or the workbook
  // cannot be read.
  static std::unique_ptr<CSheet> OpenWorkbook(const std::string& path, const std::string& name, std::string* error);

  // A delimited text file: on reading, fields are split at any of the separator characters
  // (",;.?" when none are given); on writing, joined by the first of them, each row a line
  // ended by CR LF. A missing file starts empty.
  static std::unique_ptr<CSheet> OpenText(const std::string& path, const std::string& separators, std::string* error);

  bool AddHeader(const Row& fields);
  bool AddRow(const Row& fields);
  int TotalRows() const { return static_cast<int>(rows_.size()); }
  uint16_t TotalColumns() const { return static_cast<uint16_t>(rows_.empty() ? 0 : rows_[0].size()); }

  // Row `row` (0-based, 0 the header) as a field list. A null buffer only sets *length to the
  // size needed; a buffer smaller than that fails (with *length set to the size needed).
  bool ReadRow(int row, char* buffer, uint32_t size, uint32_t* length);
  // The row after the one this call returned last, starting with row 0.
  bool ReadNextRow(char* buffer, uint32_t size, uint32_t* length);
  // The text of a cell (empty past the end of its row), cut to size - 1 bytes and NUL-ended;
  // *length is the bytes copied.
  bool ReadCell(int column, int row, char* buffer, uint32_t size, uint32_t* length);

  // Writes the sheet: into the workbook (the other sheets' values kept, this sheet replaced by
  // the header and rows, or added after them), or the text file; atomically either way.
  bool Close();

  const std::string& error() const { return error_; }

 private:
  CSheet() = default;
  bool Fail(const char* text);
  bool WriteWorkbook();
  bool WriteText();

  std::string path_;
  std::string name_;
  bool textMode_ = false;
  std::string separators_;
  bool existed_ = false;
  std::vector<Row> rows_;
  int nextRow_ = 0;
  xls::Workbook others_;  // the workbook as read; the target sheet's entry is replaced on Close
  int sheetIndex_ = -1;   // this sheet's place in others_, -1 when new
  std::string error_;
};

}  // namespace history::sheet
