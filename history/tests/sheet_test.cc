// The worksheet interface and the .xls files it writes, read back with FreeXL (an independent
// reader): sheet names, header, CJK text, several sheets, the row limit, other sheets kept,
// the error texts.
#include <freexl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "history/esp.h"
#include "platform_testing/temp_home.h"
#include "sheet/sheet.h"
#include "xls/file_replace.h"
#include "xls/workbook_reader.h"
#include "xls/workbook_writer.h"

namespace {

using history::xls::Cell;
using history::xls::Sheet;
using history::xls::Workbook;
using Grid = std::vector<std::vector<std::string>>;

// A sheet's cells as rows of texts, as FreeXL reads them (numbers in their shortest form).
Grid ReadGrid(const std::string& path, const std::string& sheetName) {
  // ReadGrid grows rows and columns only as far as the highest cell seen, so the order of cells in
  // the sheet does not matter. Cells that are never written come back as empty strings, and rows
  // with no cells come back as empty vectors.
  Workbook book;
  EXPECT_TRUE(history::xls::ReadWorkbook(path, &book)) << path;
  for (const Sheet& s : book.sheets) {
    if (s.name != sheetName) continue;
    Grid grid;
    for (const Cell& c : s.cells) {
      if (grid.size() <= c.row) grid.resize(c.row + 1);
      auto& row = grid[c.row];
      if (row.size() <= c.column) row.resize(c.column + 1u);
      // std::to_string prints six decimals, so the number 11.25 becomes "#11.250000". That is why
      // every expectation for a number builds its text with std::to_string rather than writing a
      // literal. The "#" prefix keeps numbers apart from text cells that hold the same digits.
      row[c.column] = c.isNumber ? "#" + std::to_string(c.number) : c.text;
    }
    return grid;
  }
  // ADD_FAILURE marks the test failed but lets it go on. The empty grid then makes the callers'
  // ASSERT_EQ on size stop the test.
  ADD_FAILURE() << "no sheet " << sheetName;
  return {};
}

std::vector<std::string> SheetNames(const std::string& path) {
  Workbook book;
  EXPECT_TRUE(history::xls::ReadWorkbook(path, &book));
  std::vector<std::string> names;
  // The names come out in the order the workbook stores them, and the tests compare this order
  // exactly.
  for (const Sheet& s : book.sheets) names.push_back(s.name);
  return names;
}

Cell Text(uint32_t row, uint16_t column, std::string text) {
  Cell c;
  c.row = row;
  c.column = column;
  c.text = std::move(text);
  return c;
}

Cell Number(uint32_t row, uint16_t column, double v) {
  Cell c;
  c.row = row;
  c.column = column;
  // Setting isNumber is what makes ReadGrid show this cell with the "#" prefix instead of as text.
  c.isNumber = true;
  c.number = v;
  return c;
}

void WriteBook(const std::string& path, const Workbook& book) {
  const auto bytes = history::xls::WorkbookFile(book);
  // ASSERT_TRUE inside a void helper only returns from WriteBook. The calling test keeps running
  // after a failed write, and its later reads then report the failure.
  ASSERT_TRUE(history::xls::ReplaceFile(path, std::string(bytes.begin(), bytes.end())));
}

// "a\0b\0\0" from {"a", "b"}.
std::string List(const std::vector<std::string>& fields) {
  // Each field is followed by a NUL, and one more NUL ends the list, so {} gives a single "\0".
  // Callers pass c_str(), which exposes the embedded NULs plus the string's own terminator.
  std::string s;
  for (const auto& f : fields) s += f + '\0';
  return s + '\0';
}

std::string LastError() {
  char buf[256];
  uint32_t n = 0;
  // espGetLastErrorMsg returns 1 on success and sets n to the length copied. The string is built
  // from n bytes rather than from the terminator.
  EXPECT_EQ(espGetLastErrorMsg(buf, sizeof buf, &n), 1);
  return std::string(buf, n);
}

class SheetTest : public ::testing::Test {
 protected:
  platform_testing::TempHome home_;
  // Every test writes its files only inside the fixture's own temporary home.
  std::string Path(const std::string& name) { return home_ / name; }
};

// Small books live in the mini stream, larger ones in ordinary sectors; long and many strings
// run the string table over CONTINUE records, one of them splitting a CJK string.
TEST_F(SheetTest, FreeXlReadsBackWhatIsWritten) {
  struct Case {
    const char* name;
    size_t rows;
    // The long text goes in column 3 of the row just past the data rows. In the last case it is
    // long enough to cross string-table CONTINUE records.
    std::string longText;
  };
  const Case cases[] = {
      {"one small sheet", 2, "short"},
      {"past the mini stream", 200, std::string(300, 'x')},
      {"strings over CONTINUE records", 3000, [] {
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "\xE8\x82\xA1";  // 股, 10,000 bytes in UTF-16
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workbook book;
    Sheet quotes;
    quotes.name = "\xE8\xA1\x8C\xE6\x83\x85";  // 行情
    quotes.cells = {Text(0, 0, "code"), Text(0, 1, "\xE5\x90\x8D\xE7\xA7\xB0"), Text(0, 2, "close")};
    // The header is row 0, data rows are 1..rows, and the long text is row rows+1. So the grid
    // holds rows+2 rows; for "one small sheet" that is 4.
    for (size_t r = 1; r <= c.rows; ++r) {
      // Codes are text, not numbers, so row 1 holds "600001" as written.
      quotes.cells.push_back(Text(static_cast<uint32_t>(r), 0, std::to_string(600000 + r)));
      quotes.cells.push_back(Text(static_cast<uint32_t>(r), 1, "\xE6\xB5\xA6\xE5\x8F\x91\xE9\x93\xB6\xE8\xA1\x8C " + std::to_string(r)));
      // Row 1 gets 10.25 + 1 = 11.25, which the check on g[1][2] reads back.
      quotes.cells.push_back(Number(static_cast<uint32_t>(r), 2, 10.25 + static_cast<double>(r)));
    }
    quotes.cells.push_back(Text(static_cast<uint32_t>(c.rows + 1), 3, c.longText));
    Sheet second;
    second.name = "Sheet2";
    // These cells are given out of row order and reach column 255. ReadGrid places them by
    // address, so g2 has 5 rows and row 4 has 256 entries.
    second.cells = {Text(4, 255, "far corner"), Text(0, 0, "O'Neil")};
    Sheet empty;
    empty.name = "Empty";
    book.sheets = {quotes, second, empty};
    // Every case writes the same path, so each write must fully replace the previous case's file.
    const std::string path = Path("book.xls");
    WriteBook(path, book);

    EXPECT_EQ(SheetNames(path), (std::vector<std::string>{quotes.name, "Sheet2", "Empty"}));
    const Grid g = ReadGrid(path, quotes.name);
    ASSERT_EQ(g.size(), c.rows + 2);
    EXPECT_EQ(g[0], (std::vector<std::string>{"code", "\xE5\x90\x8D\xE7\xA7\xB0", "close"}));
    EXPECT_EQ(g[c.rows][1], "\xE6\xB5\xA6\xE5\x8F\x91\xE9\x93\xB6\xE8\xA1\x8C " + std::to_string(c.rows));
    EXPECT_EQ(g[1][2], "#" + std::to_string(11.25));
    EXPECT_EQ(g[c.rows + 1][3], c.longText);
    const Grid g2 = ReadGrid(path, "Sheet2");
    ASSERT_EQ(g2.size(), 5u);
    EXPECT_EQ(g2[0][0], "O'Neil");
    ASSERT_EQ(g2[4].size(), 256u);
    EXPECT_EQ(g2[4][255], "far corner");
    // The sheet with no cells is still found by name, so ReadGrid reports no failure and returns
    // an empty grid.
    EXPECT_TRUE(ReadGrid(path, "Empty").empty());
  }
}

// The last row of the addressing, in a book big enough that the FAT outgrows the header (DIFAT).
TEST_F(SheetTest, AFullSheetOf65536RowsReadsBack) {
  const std::string path = Path("full.xls");
  const ESPSHEET h = espOpenExcelSheet(path.c_str(), "Sheet1");
  // A handle of 0 means the open failed. Every other call takes this handle until
  // espCloseExcelSheet.
  ASSERT_NE(h, 0u);
  ASSERT_EQ(espAddHeader(h, List({"a", "b", "c"}).c_str()), 1);
  // Rows 1..65535 plus the header make 65536 rows, the limit checked just below.
  for (int r = 1; r < 65536; ++r) {
    const std::string n = std::to_string(r);
    ASSERT_EQ(espAddRow(h, List({"row " + n + " first column, padded out to make the book larger", "second " + n, "third " + n}).c_str()), 1) << r;
  }
  EXPECT_EQ(espGetTotalRows(h), 65536);
  // The 65537th row is refused with 0, and the error text says why.
  EXPECT_EQ(espAddRow(h, List({"one too many"}).c_str()), 0);
  EXPECT_EQ(LastError(), "Number of rows cannot be greater than 65536\n");
  ASSERT_EQ(espCloseExcelSheet(h), 1);
  // The file must exceed 109 * 128 * 512 bytes, the size this test ties to the FAT outgrowing the
  // header. A smaller book would not exercise the DIFAT path it is meant to cover.
  EXPECT_GT(std::filesystem::file_size(path), 109u * 128 * 512);

  const Grid g = ReadGrid(path, "Sheet1");
  ASSERT_EQ(g.size(), 65536u);
  // Index 65535 is the last row, so it proves the final row survived writing and reading.
  EXPECT_EQ(g[65535], (std::vector<std::string>{"row 65535 first column, padded out to make the book larger", "second 65535", "third 65535"}));
}

TEST_F(SheetTest, WritesANewWorkbookAndReadsItAgain) {
  // The upper-case extension is accepted as a .xls path.
  const std::string path = Path("export.XLS");
  ESPSHEET h = espOpenExcelSheet(path.c_str(), "Sheet1");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(espGetTotalRows(h), 0);
  ASSERT_EQ(espAddHeader(h, List({"code", "name", "close"}).c_str()), 1);
  ASSERT_EQ(espAddRow(h, List({"600000K", "\xE6\xB5\xA6\xE5\x8F\x91", "10.25"}).c_str()), 1);
  // A row may carry fewer fields than the header. Here it has two of three, and the missing cell
  // is simply absent from the grid.
  ASSERT_EQ(espAddRow(h, List({"000001K", "it's 'quoted'"}).c_str()), 1);
  // The count includes the header row: one header plus two rows gives 3.
  EXPECT_EQ(espGetTotalRows(h), 3);
  EXPECT_EQ(espGetTotalColumns(h), 3);
  ASSERT_EQ(espCloseExcelSheet(h), 1);
  EXPECT_EQ(ReadGrid(path, "Sheet1"), (Grid{{"code", "name", "close"},
                                           {"600000K", "\xE6\xB5\xA6\xE5\x8F\x91", "10.25"},
                                           {"000001K", "it's 'quoted'"}}));

  // Opened again, the first row is the header and the rows are there to read.
  h = espOpenExcelSheet(path.c_str(), "sheet1");
  // The sheet was opened as "sheet1", yet it finds the rows written under "Sheet1", so the name
  // match ignores case.
  ASSERT_NE(h, 0u);
  EXPECT_EQ(espGetTotalRows(h), 3);
  EXPECT_EQ(espGetTotalColumns(h), 3);
  uint32_t need = 0;
  // With a null buffer and size 0, the call succeeds and only reports the size the row needs. That
  // size is its fields, each followed by a NUL, plus a final NUL, as List builds them.
  ASSERT_EQ(espReadRow(h, 1, nullptr, 0, &need), 1);
  EXPECT_EQ(need, List({"600000K", "\xE6\xB5\xA6\xE5\x8F\x91", "10.25"}).size());
  // The buffer is pre-filled with 'x' so that any byte the call fails to write shows up in the
  // comparison.
  std::string row(need, 'x');
  uint32_t got = 0;
  ASSERT_EQ(espReadRow(h, 1, row.data(), need, &got), 1);
  EXPECT_EQ(row, List({"600000K", "\xE6\xB5\xA6\xE5\x8F\x91", "10.25"}));
  // A buffer one byte short fails. got still reports the full size needed, so a caller can grow
  // the buffer and retry.
  EXPECT_EQ(espReadRow(h, 1, row.data(), need - 1, &got), 0);
  EXPECT_EQ(LastError(), "Error reading row\n");
  EXPECT_EQ(got, need);

  char cell[8];
  // The column index comes first and the row second: column 1 of row 2 is "it's 'quoted'". It is
  // cut to 7 characters plus a NUL in the 8-byte buffer, and got counts the 7.
  ASSERT_EQ(espReadCell(h, 1, 2, cell, sizeof cell, &got), 1);
  EXPECT_STREQ(cell, "it's 'q");  // cut to the buffer
  EXPECT_EQ(got, 7u);
  // Row 2 has no third field, and reading it is a success that yields an empty string.
  ASSERT_EQ(espReadCell(h, 2, 2, cell, sizeof cell, &got), 1);
  EXPECT_STREQ(cell, "");

  std::vector<std::string> seen;
  // The espReadRow and espReadCell calls above did not move the cursor, since the first next row
  // is still the header. buf shows only the first field because the fields are NUL-separated.
  for (int i = 0; i < 3; ++i) {
    char buf[128];
    ASSERT_EQ(espReadNextRow(h, buf, sizeof buf, &got), 1);
    seen.push_back(buf);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"code", "600000K", "000001K"}));

  // A row added to a reopened sheet goes after the rows already read, and closing writes it as the
  // last row.
  ASSERT_EQ(espAddRow(h, List({"399001J"}).c_str()), 1);
  ASSERT_EQ(espCloseExcelSheet(h), 1);
  EXPECT_EQ(ReadGrid(path, "Sheet1").back(), (std::vector<std::string>{"399001J"}));
}

// The other sheets keep their values (numbers stay numbers) and places; the target sheet is
// replaced by the header and rows.
TEST_F(SheetTest, ClosingKeepsTheOtherSheets) {
  const std::string path = Path("book.xls");
  Workbook book;
  Sheet first, target, last;
  first.name = "Prices";
  // Row 1 is left empty, so the kept sheet reads back with an empty row between 0 and 2. -7 reads
  // back as "#-7.000000".
  first.cells = {Text(0, 0, "\xE4\xBB\xB7"), Number(0, 1, 3.5), Number(2, 0, -7)};
  target.name = "Export";
  // The highest row is 7, so the sheet counts 8 rows when opened.
  target.cells = {Text(0, 0, "old"), Text(0, 1, "header"), Text(1, 0, "stale"), Text(7, 1, "stale too")};
  last.name = "Notes";
  last.cells = {Text(0, 0, "keep me")};
  book.sheets = {first, target, last};
  WriteBook(path, book);

  const ESPSHEET h = espOpenExcelSheet(path.c_str(), "Export");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(espGetTotalRows(h), 8);
  // The new header takes row 0. The old rows 1..7 stay, and the added row becomes row 8, for 9
  // rows in all.
  ASSERT_EQ(espAddHeader(h, List({"code", "name", "date"}).c_str()), 1);
  ASSERT_EQ(espAddRow(h, List({"600000K", "x"}).c_str()), 1);
  ASSERT_EQ(espCloseExcelSheet(h), 1);

  EXPECT_EQ(SheetNames(path), (std::vector<std::string>{"Prices", "Export", "Notes"}));
  EXPECT_EQ(ReadGrid(path, "Prices"), (Grid{{"\xE4\xBB\xB7", "#" + std::to_string(3.5)}, {}, {"#" + std::to_string(-7.0)}}));
  EXPECT_EQ(ReadGrid(path, "Notes"), (Grid{{"keep me"}}));
  const Grid g = ReadGrid(path, "Export");
  ASSERT_EQ(g.size(), 9u);  // the rows read at open stay, under the new header
  EXPECT_EQ(g[0], (std::vector<std::string>{"code", "name", "date"}));
  EXPECT_EQ(g[8], (std::vector<std::string>{"600000K", "x"}));

  // A sheet that does not exist yet is added after the others.
  const ESPSHEET h2 = espOpenExcelSheet(path.c_str(), "Added");
  ASSERT_NE(h2, 0u);
  EXPECT_EQ(espGetTotalRows(h2), 0);
  ASSERT_EQ(espAddHeader(h2, List({"h"}).c_str()), 1);
  ASSERT_EQ(espCloseExcelSheet(h2), 1);
  EXPECT_EQ(SheetNames(path), (std::vector<std::string>{"Prices", "Export", "Notes", "Added"}));
}

// A workbook another program wrote (its own string table, formats and styles): read, and its
// other sheet kept when one sheet is replaced.
TEST_F(SheetTest, AWorkbookWrittenElsewhereIsReadAndKept) {
  const std::string path = Path("elsewhere.xls");
  // The copy keeps the test data untouched while the sheet is replaced in place.
  std::filesystem::copy_file(HISTORY_TEST_DATA "/written_elsewhere.xls", path);
  const ESPSHEET h = espOpenExcelSheet(path.c_str(), "Export");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(espGetTotalRows(h), 2);
  char cell[16];
  uint32_t n = 0;
  // Column 0 of row 1 is the old data row. It is read before the header is replaced and is still
  // there after closing.
  ASSERT_EQ(espReadCell(h, 0, 1, cell, sizeof cell, &n), 1);
  EXPECT_STREQ(cell, "stale");
  ASSERT_EQ(espAddHeader(h, List({"new", "header"}).c_str()), 1);
  ASSERT_EQ(espCloseExcelSheet(h), 1);
  EXPECT_EQ(SheetNames(path), (std::vector<std::string>{"Quotes", "Export"}));
  EXPECT_EQ(ReadGrid(path, "Quotes"), (Grid{{"code", "name", "close"},
                                           {"600000K", "\xE6\xB5\xA6\xE5\x8F\x91\xE9\x93\xB6\xE8\xA1\x8C", "10.25"},
                                           {"000001K", "\xE5\xB9\xB3\xE5\xAE\x89\xE9\x93\xB6\xE8\xA1\x8C", "12.5"}}));
  EXPECT_EQ(ReadGrid(path, "Export"), (Grid{{"new", "header"}, {"stale"}}));
}

TEST_F(SheetTest, EveryFailureSaysWhy) {
  const std::string path = Path("errors.xls");
  // The file does not exist yet, and opening it still succeeds with an empty sheet.
  const ESPSHEET h = espOpenExcelSheet(path.c_str(), "Sheet1");
  ASSERT_NE(h, 0u);
  // This is one character more than the 32767 the error text allows.
  const std::string tooLong(32768, 'a');
  char buf[64];
  uint32_t n = 0;
  struct Case {
    const char* name;
    std::function<int()> call;
    const char* error;
  };
  // Each case must return 0 and leave exactly its own text as the last error. Some texts have no
  // trailing newline, so they are compared byte for byte.
  auto check = [](const Case& c) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(LastError(), c.error);
  };
  // These cases run before any header exists. None of the failed espAddHeader calls may leave a
  // header behind, or the two-field header added afterwards would meet a different state.
  const Case withoutHeader[] = {
      {"row before header", [&] { return espAddRow(h, List({"a"}).c_str()); }, "No header lRow. Add header Row first\n"},
      {"duplicate header field", [&] { return espAddHeader(h, List({"a", "b", "a"}).c_str()); },
       "Duplicate header lRow field:a\n"},
      {"empty header", [&] { return espAddHeader(h, List({}).c_str()); }, "Problems with adding headers\n"},
      {"257 columns",
       [&] {
         std::vector<std::string> f;
         for (int i = 0; i < 257; ++i) f.push_back("c" + std::to_string(i));
         return espAddHeader(h, List(f).c_str());
       },
       "Problems with adding headers\n"},
  };
  // These cases run against the header {"a", "b"}.
  const Case withHeader[] = {
      {"narrower header", [&] { return espAddHeader(h, List({"a"}).c_str()); },
       "Number of columns in new header lRow cannot be less than the number of columns in previous header Row"},
      {"row wider than header", [&] { return espAddRow(h, List({"1", "2", "3"}).c_str()); },
       "Number of columns to be added cannot be greater than the number of fields\n"},
      {"field too long", [&] { return espAddRow(h, List({tooLong}).c_str()); },
       "A field cannot be longer than 32767 characters\n"},
      {"row past the end", [&] { return espReadRow(h, 1, buf, sizeof buf, &n); },
       "Desired row is greater than total number of rows in spreadsheet\n"},
      {"negative row", [&] { return espReadCell(h, 0, -1, buf, sizeof buf, &n); },
       "Desired row is greater than total number of rows in spreadsheet\n"},
      {"negative column", [&] { return espReadCell(h, -1, 0, buf, sizeof buf, &n); }, "Column cannot be zero\n"},
      {"cell without buffer", [&] { return espReadCell(h, 0, 0, nullptr, 0, &n); }, "Error reading row\n"},
      {"null handle", [&] { return espAddRow(0, List({"a"}).c_str()); }, "File is not opened yet!"},
      {"unknown handle", [&] { return espGetTotalRows(h + 1000); }, "File is not opened yet!"},
      {"columns of null handle", [&] { return static_cast<int>(espGetTotalColumns(0)); }, "File is not opened yet!"},
      {"not a .xls path", [&] { return static_cast<int>(espOpenExcelSheet(Path("a.csv").c_str(), "Sheet1")); },
       " This file is not a .xls file."},
      {"folder missing", [&] { return static_cast<int>(espOpenExcelSheet(Path("no/such.xls").c_str(), "Sheet1")); },
       "Error in opening file\n"},
      {"bad sheet name", [&] { return static_cast<int>(espOpenExcelSheet(path.c_str(), "a[1]")); },
       "Error in opening file\n"},
  };
  for (const Case& c : withoutHeader) check(c);
  // A valid header is added between the two case lists, since the second list depends on it.
  ASSERT_EQ(espAddHeader(h, List({"a", "b"}).c_str()), 1);
  for (const Case& c : withHeader) check(c);
  // The failures left the sheet usable.
  EXPECT_EQ(espAddRow(h, List({"1", "2"}).c_str()), 1);
  EXPECT_EQ(espGetTotalRows(h), 2);

  // A file that is not a workbook.
  std::ofstream(Path("text.xls")) << "just text, no workbook";
  EXPECT_EQ(espOpenExcelSheet(Path("text.xls").c_str(), "Sheet1"), 0u);
  EXPECT_EQ(LastError(), "Error in opening file\n");

  // A damaged file that makes the reader read past its buffers: refused, and this process (which
  // AddressSanitizer would stop on such a read) goes on.
  EXPECT_EQ(espOpenExcelSheet(HISTORY_TEST_DATA "/overreads_reader.xls", "Sheet1"), 0u);
  EXPECT_EQ(LastError(), "Error in opening file\n");

  // The error text is cut to the buffer.
  char small[6];
  // Reading the error does not clear it. The 6-byte buffer takes 5 characters and a NUL, and here
  // n is the number copied, not the full length.
  ASSERT_EQ(espGetLastErrorMsg(small, sizeof small, &n), 1);
  EXPECT_STREQ(small, "Error");
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(espGetLastErrorMsg(nullptr, 10, &n), 0);

  // Closing handle 0 counts as success, but closing the same handle twice fails.
  EXPECT_EQ(espCloseExcelSheet(0), 1);
  ASSERT_EQ(espCloseExcelSheet(h), 1);
  EXPECT_EQ(espCloseExcelSheet(h), 0);
  EXPECT_EQ(LastError(), "File is not opened yet!");
}

// A write that cannot happen leaves the old file whole, reports it, and still closes the sheet.
TEST_F(SheetTest, AFailedWriteKeepsTheOldFileAndClosesTheSheet) {
  const std::string folder = Path("sub");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/book.xls";
  // The first open and close create sub/book.xls holding only the header.
  ESPSHEET h = espOpenExcelSheet(path.c_str(), "Sheet1");
  ASSERT_EQ(espAddHeader(h, List({"kept"}).c_str()), 1);
  ASSERT_EQ(espCloseExcelSheet(h), 1);

  h = espOpenExcelSheet(path.c_str(), "Sheet1");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(espAddRow(h, List({"lost"}).c_str()), 1);
  // The temporary file cannot be made beside the workbook: a file stands where the folder was.
  std::filesystem::rename(folder, Path("moved"));
  std::ofstream(folder) << "";
  EXPECT_EQ(espCloseExcelSheet(h), 0);
  EXPECT_EQ(LastError(), "Error writing file\n");
  // After the failed close the handle no longer answers with rows.
  EXPECT_EQ(espGetTotalRows(h), 0);
  // The moved workbook still has only its header, so the lost row never reached it.
  EXPECT_EQ(ReadGrid(Path("moved/book.xls"), "Sheet1"), (Grid{{"kept"}}));
  // Exactly one entry is left in the folder: the failed write left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("moved")), {}), 1);
}

// Text mode: fields split at any separator on reading, joined by the first on writing, CR LF.
TEST_F(SheetTest, TextFilesUseTheSeparatorCharacters) {
  const std::string path = Path("rows.txt");
  // The first line ends with CR LF and the second with LF only. Both are read as row ends.
  std::ofstream(path, std::ios::binary) << "code,name;close\r\n600000K.Pufa?10\n";
  std::string error;
  // Given an empty separator string, this test expects ',', ';', '.' and '?' all to split fields,
  // and ',' to join them on writing.
  auto sheet = history::sheet::CSheet::OpenText(path, "", &error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->TotalRows(), 2);
  EXPECT_EQ(sheet->TotalColumns(), 3);
  char cell[16];
  uint32_t n = 0;
  // Column 2 of row 1 is the third field of the second line.
  ASSERT_TRUE(sheet->ReadCell(2, 1, cell, sizeof cell, &n));
  EXPECT_STREQ(cell, "10");
  ASSERT_TRUE(sheet->AddRow({"000001K", "Ping An"}));
  ASSERT_TRUE(sheet->Close());
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Every line is rewritten with the joining separator and ends in CR LF, whatever its ending was
  // on reading.
  EXPECT_EQ(text, "code,name,close\r\n600000K,Pufa,10\r\n000001K,Ping An\r\n");

  auto tabbed = history::sheet::CSheet::OpenText(Path("tabbed.txt"), "\t", &error);
  ASSERT_TRUE(tabbed);
  // With "\t" as the separator, a comma inside a field is written as is, without quoting.
  ASSERT_TRUE(tabbed->AddHeader({"a,b", "c"}));
  ASSERT_TRUE(tabbed->Close());
  std::ifstream in2(Path("tabbed.txt"), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in2)), {}), "a,b\tc\r\n");
}

}  // namespace
