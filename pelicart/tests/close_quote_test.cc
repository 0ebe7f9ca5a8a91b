// The closing-quote export without widgets: the text file the session API writes read back, the
// cells made of it, the file-name rules, and the three sheet files read back by other readers
// (FreeXL for .xls, the zip's XML for .xlsx, the bytes for .csv).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "history/esp.h"
#include "market/core/close_quote_export.h"
#include "market/core/close_quote_file.h"
#include "market/core/close_quote_sheet.h"
#include "market/core/sheet_writers.h"
#include "platform_testing/temp_home.h"
#include "sheet_readers.h"

namespace pelicart::market {
namespace {
namespace fs = std::filesystem;
using pelicart::testing::ReadXls;
using pelicart::testing::ReadXlsx;

// Two records as the session API writes them: a name with blanks, a Chinese name of 15 bytes.
const std::string kGoodFile =
    "2\r\n"
    "600000K Pu dong bank     2024/03/05 12345 12500 12000 12344 -5 1234567 13580 11110\r\n"
    "000001K 平安银行A        2024/03/05 10000 10000 10000 10000 0 0 11000 9000\r\n";

// Reads the whole file in binary mode, so CR bytes in the output stay visible to the byte checks.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first line holds the record count. Each record holds a code, a name in 16 fixed bytes with
// trailing blanks trimmed, a date and nine numbers. Prices stay integer thousandths and the volume
// stays text.
TEST(CloseQuoteFile, ReadsTheFixedNameLayout) {
  const CloseQuoteFile f = ParseCloseQuotes(kGoodFile);
  ASSERT_TRUE(f.ok) << f.errorLine;
  ASSERT_EQ(f.records.size(), 2u);
  const CloseQuoteRecord& a = f.records[0];
  EXPECT_EQ(a.code, "600000K");
  EXPECT_EQ(a.name, "Pu dong bank");
  EXPECT_EQ(a.date, "2024/03/05");
  EXPECT_EQ(a.open, 12345);
  EXPECT_EQ(a.close, 12344);
  EXPECT_EQ(a.change, -5);
  EXPECT_EQ(a.volume, "1234567");
  EXPECT_EQ(a.down, 11110);
  EXPECT_EQ(f.records[1].name, "平安银行A");

  // A name that fills all 16 bytes, LF line ends, no line end after the last record; a count of
  // 0 or below means no records, whatever follows.
  const CloseQuoteFile full = ParseCloseQuotes("1\n600000K ABCDEFGHIJKLMNOP 2024/03/05 1 2 3 4 5 6 7 8");
  ASSERT_TRUE(full.ok);
  EXPECT_EQ(full.records[0].name, "ABCDEFGHIJKLMNOP");
  // A count of 0, or -3 with blanks around it, is valid and yields no records; the junk after it
  // is not read.
  for (const char* empty : {"0\r\n", " -3 \r\njunk\r\n"}) {
    const CloseQuoteFile f0 = ParseCloseQuotes(empty);
    EXPECT_TRUE(f0.ok && f0.records.empty()) << empty;
  }
}

TEST(CloseQuoteFile, DamagedFilesNameTheLine) {
  const std::string line = "600000K Pu dong bank     2024/03/05 1 2 3 4 5 6 7 8";
  struct Case {
    std::string text;
    size_t line;
  } cases[] = {
      {"", 1},
      {"two\r\n", 1},
      {"2\r\n" + line + "\r\n", 3},                      // fewer records than counted
      {"1\r\n" + line.substr(0, 40), 2},                 // cut inside the record
      {"1\r\n" + line.substr(0, 12), 2},                 // cut inside the name field
      {"1\r\n600000K Pudong 2024/03/05 1 2 3 4 5 6 7 8\r\n", 2},  // a name not in its 16 bytes
      {"1\r\n600000K Pu\r\ndong bank 2024/03/05 1 2 3 4 5 6 7 8\r\n", 2},
      {"1\r\n" + line + " 9\r\n", 2},                    // a tenth value
      {"1\r\n" + line.substr(0, line.size() - 2) + "\r\n", 2},  // a value missing
      {"1\r\n600000K Pu dong bank     2024/03/05 1 2 x 4 5 6 7 8\r\n", 2},
      {"1\r\n600000K Pu dong bank     20240305 1 2 3 4 5 6 7 8\r\n", 2},
      {"1\r\n600000K Pu dong bank     2024/03/05 1 2 3 4 5 6 7 1234567890123\r\n", 2},
      {"1\r\n 600000K Pu dong bank    2024/03/05 1 2 3 4 5 6 7 8\r\n", 2},  // no code
      {"1\r\n12345678901234567 Pu dong bank     2024/03/05 1 2 3 4 5 6 7 8\r\n", 2},
  };
  for (const Case& c : cases) {
    const CloseQuoteFile f = ParseCloseQuotes(c.text);
    EXPECT_FALSE(f.ok) << c.text;
    EXPECT_TRUE(f.records.empty()) << c.text;
    EXPECT_EQ(f.errorLine, c.line) << c.text;
  }
}

// The name field is A, 0x01, 0xff, three bytes of 平, then the lead byte 0xe5 cut off by the field
// end: 7 bytes plus 9 blanks make 16.
TEST(CloseQuoteFile, OddBytesInTheNameStayInside) {
  // A control byte becomes a blank; bytes that are not UTF-8 become U+FFFD; a character cut by
  // the field's end as well.
  const std::string text = std::string("1\r\n600000K ") + "A\x01\xff" + "\xe5\xb9\xb3\xe5" + "         " +
                           " 2024/03/05 1 2 3 4 5 6 7 8\r\n";
  const CloseQuoteFile f = ParseCloseQuotes(text);
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.records[0].name, "A \xef\xbf\xbd平\xef\xbf\xbd");
}

TEST(CloseQuoteSheet, CellsAndCaptions) {
  const struct {
    int64_t thousandths;
    const char* text;
  } prices[] = {{12345, "12.35"}, {12344, "12.34"}, {0, "0.00"}, {-5, "-0.01"}, {-4, "0.00"}, {999995, "1000.00"},
                {-12345, "-12.35"}, {4294967295LL, "4294967.30"}};
  // Rounds to hundredths, half away from zero: 12345 gives 12.35, -5 gives -0.01, and -4 gives
  // 0.00 with no minus sign. 999995 carries into 1000.00, and 4294967295 needs int64 and gives
  // 4294967.30.
  for (const auto& p : prices) EXPECT_EQ(Hundredths(p.thousandths), p.text) << p.thousandths;

  const CloseQuoteFile f = ParseCloseQuotes(kGoodFile);
  ASSERT_TRUE(f.ok);
  // Code, name and date are copied; the seven prices are converted and the volume stays as read.
  EXPECT_EQ(CloseQuoteRow(f.records[0]),
            (std::vector<std::string>{"600000K", "Pu dong bank", "2024/03/05", "12.35", "12.50", "12.00", "12.34",
                                      "-0.01", "1234567", "13.58", "11.11"}));
  std::string keys;
  // The keys give the column order and are the keys looked up in the language file.
  for (const ColumnCaption& c : kCloseQuoteColumns) keys += std::string(c.key) + " ";
  EXPECT_EQ(keys, "CODE NAME DATE OPEN HIGH LOW DEAL UPDOWN VOL UPPRICE DOWNPRICE ");
}

// With no extension, or only a trailing dot, the filter's suffix is appended; a dot in a folder or
// at the start of the name does not count. A known extension is kept as typed, in any case, and
// picks the format over the filter. Any other final extension, such as .bak after .xls, fails.
TEST(CloseQuoteSheet, ChosenFileNames) {
  const struct {
    const char* chosen;
    SheetFormat filter;
    bool ok;
    const char* path;
    SheetFormat format;
  } cases[] = {
      {"/d/day", SheetFormat::kXls, true, "/d/day.xls", SheetFormat::kXls},
      {"/d/day.", SheetFormat::kXls, true, "/d/day.xls", SheetFormat::kXls},
      {"/d/day", SheetFormat::kCsv, true, "/d/day.csv", SheetFormat::kCsv},
      {"/d.v2/day", SheetFormat::kXls, true, "/d.v2/day.xls", SheetFormat::kXls},
      {"/d/.day", SheetFormat::kXls, true, "/d/.day.xls", SheetFormat::kXls},
      {"/d/day.XLS", SheetFormat::kXls, true, "/d/day.XLS", SheetFormat::kXls},
      {"/d/day.xlsx", SheetFormat::kXls, true, "/d/day.xlsx", SheetFormat::kXlsx},
      {"/d/day.Csv", SheetFormat::kXls, true, "/d/day.Csv", SheetFormat::kCsv},
      {"/d/day.txt", SheetFormat::kXls, false, "", SheetFormat::kXls},
      {"/d/day.xls.bak", SheetFormat::kXls, false, "", SheetFormat::kXls},
  };
  for (const auto& c : cases) {
    const SheetTarget t = ResolveSheetPath(c.chosen, c.filter);
    EXPECT_EQ(t.ok, c.ok) << c.chosen;
    if (!c.ok) continue;
    EXPECT_EQ(t.path, c.path) << c.chosen;
    EXPECT_EQ(t.format, c.format) << c.chosen;
  }
}

// A field is quoted when it holds a comma, quote, CR/LF or a leading blank, and inner quotes are
// doubled; empty stays empty.
TEST(CloseQuoteSheet, CsvQuoting) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"600000K", "600000K"},       {"Pu dong", "Pu dong"},   {"a,b", "\"a,b\""},
               {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\r\nlines", "\"two\r\nlines\""},
               {" lead", "\" lead\""},         {"", ""},                 {"平安", "平安"}};
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.in), c.out) << c.in;
}

// A sheet with the cells that trip writers: blanks, Chinese, a comma, quotes, an empty cell.
SheetData Sample() {
  SheetData d;
  d.header = {"代码", "名称", "收盘"};
  // Only the third column is marked numeric, which decides whether the writers store a cell as a
  // number.
  d.numeric = {false, false, true};
  d.rows = {{"600000K", "Pu dong, \"A\"", "12.35"}, {"000001K", "平安银行", "-0.01"}, {"000002K", "", "7"}};
  return d;
}

class SheetFiles : public ::testing::Test {
 protected:
  platform_testing::TempHome home;
  std::string Path(const char* name) const { return home / name; }
  // No staging folder is left beside the targets.
  void ExpectNoLeftovers() const {
    // rfind at position 0 tests for the ".export-" prefix of a staging folder.
    for (const auto& e : fs::directory_iterator(home.path()))
      EXPECT_EQ(e.path().filename().string().rfind(".export-", 0), std::string::npos) << e.path();
  }
};

TEST_F(SheetFiles, XlsReadBackKeepsOtherSheets) {
  const std::string path = Path("day.xls");
  // A workbook with another sheet already there.
  const ESPSHEET other = espOpenExcelSheet(path.c_str(), "Other");
  ASSERT_NE(other, 0u);
  // The explicit length keeps both trailing NUL bytes, which a plain string literal conversion
  // would cut at the first one.
  ASSERT_EQ(espAddHeader(other, std::string("keep\0\0", 6).c_str()), 1);
  ASSERT_EQ(espCloseExcelSheet(other), 1);

  ASSERT_EQ(WriteXls(path, Sample(), nullptr).status, SheetResult::kOk);
  const auto sheets = ReadXls(path);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].name, "Other");
  EXPECT_EQ(sheets[0].cells.at(0).at(0), "keep");
  // The new sheet is added after the existing one, which is kept.
  EXPECT_EQ(sheets[1].name, "Sheet1");
  const auto& cells = sheets[1].cells;
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], (std::vector<std::string>{"代码", "名称", "收盘"}));
  EXPECT_EQ(cells[1], (std::vector<std::string>{"600000K", "Pu dong, \"A\"", "12.35"}));
  EXPECT_EQ(cells[2][1], "平安银行");
  // The .xls writer stores an empty cell as one blank.
  EXPECT_EQ(cells[3], (std::vector<std::string>{"000002K", " ", "7"}));  // the empty name as one blank
  ExpectNoLeftovers();
}

TEST_F(SheetFiles, XlsxReadBack) {
  const std::string path = Path("day.xlsx");
  ASSERT_EQ(WriteXlsx(path, Sample(), nullptr).status, SheetResult::kOk);
  const auto cells = ReadXlsx(path);
  EXPECT_EQ(cells.at("A1"), "代码");
  EXPECT_EQ(cells.at("C1"), "收盘");
  EXPECT_EQ(cells.at("B2"), "Pu dong, \"A\"");
  // Stored as a number cell; it reads back as 12.35.
  EXPECT_EQ(cells.at("C2"), "12.35");  // a number cell
  EXPECT_EQ(cells.at("B3"), "平安银行");
  EXPECT_EQ(cells.at("C3"), "-0.01");
  EXPECT_EQ(cells.at("C4"), "7");
  // The .xlsx writer writes no cell for an empty value.
  EXPECT_EQ(cells.count("B4"), 0u);  // no cell for the empty name
  ExpectNoLeftovers();
}

TEST_F(SheetFiles, CsvBytes) {
  const std::string path = Path("day.csv");
  ASSERT_EQ(WriteCsv(path, Sample(), nullptr).status, SheetResult::kOk);
  // Exact bytes: UTF-8 with no BOM, CRLF after each row, only the field with a comma and quotes is
  // quoted, and the empty name stays empty.
  EXPECT_EQ(ReadAll(path),
            "代码,名称,收盘\r\n"
            "600000K,\"Pu dong, \"\"A\"\"\",12.35\r\n"
            "000001K,平安银行,-0.01\r\n"
            "000002K,,7\r\n");
}

TEST_F(SheetFiles, CancelAndFailureLeaveTheTargetAlone) {
  SheetData before = Sample();
  before.rows.resize(1);
  for (SheetFormat format : {SheetFormat::kXls, SheetFormat::kXlsx, SheetFormat::kCsv}) {
    const std::string path = Path((std::string("old.") + SheetSuffix(format)).c_str());
    ASSERT_EQ(WriteSheet(format, path, before, nullptr).status, SheetResult::kOk);
    const std::string old = ReadAll(path);
    size_t calls = 0;
    // The callback returns false to cancel. With done 1 it returns true, and with done 2 false, so
    // it is called exactly twice.
    const SheetResult r = WriteSheet(format, path, Sample(), [&](size_t done, size_t total) {
      ++calls;
      EXPECT_LE(done, total);
      return done < 2;  // cancel after the second row
    });
    EXPECT_EQ(r.status, SheetResult::kCancelled) << SheetSuffix(format);
    EXPECT_EQ(calls, 2u);
    // A cancelled write leaves the earlier file byte for byte as it was.
    EXPECT_EQ(ReadAll(path), old) << SheetSuffix(format);

    // A missing folder fails with an error text for each of the three formats.
    const SheetResult missing = WriteSheet(format, Path("no/such/folder/x.") + SheetSuffix(format), Sample(), nullptr);
    EXPECT_EQ(missing.status, SheetResult::kFailed) << SheetSuffix(format);
    EXPECT_FALSE(missing.error.empty());
  }
  // A file that is no workbook is not replaced by the .xls writer: the sheet interface says why.
  std::ofstream(Path("text.xls")) << "old";
  const SheetResult bad = WriteXls(Path("text.xls"), Sample(), nullptr);
  EXPECT_EQ(bad.status, SheetResult::kFailed);
  // The error text comes from the sheet interface as it stands, trailing newline included.
  EXPECT_EQ(bad.error, "Error in opening file\n");
  EXPECT_EQ(ReadAll(Path("text.xls")), "old");
  ExpectNoLeftovers();
}

TEST_F(SheetFiles, ConvertTheTextFile) {
  const std::string text = Path("20240305.txt");
  std::ofstream(text, std::ios::binary) << kGoodFile;
  std::vector<std::string> captions;
  for (const ColumnCaption& c : kCloseQuoteColumns) captions.push_back(c.fallback);

  const ConvertResult ok = ConvertCloseQuotes(text, Path("out.csv"), SheetFormat::kCsv, captions, nullptr);
  EXPECT_EQ(ok.status, ConvertResult::kDone);
  EXPECT_EQ(ok.rows, 2u);
  EXPECT_EQ(ReadAll(Path("out.csv")),
            "代码,名称,日期,开盘,最高,最低,收盘,涨跌,成交量,涨停价,跌停价\r\n"
            "600000K,Pu dong bank,2024/03/05,12.35,12.50,12.00,12.34,-0.01,1234567,13.58,11.11\r\n"
            "000001K,平安银行A,2024/03/05,10.00,10.00,10.00,10.00,0.00,0,11.00,9.00\r\n");

  // A missing text file is reported before any sheet is written.
  EXPECT_EQ(ConvertCloseQuotes(Path("none.txt"), Path("x.csv"), SheetFormat::kCsv, captions, nullptr).status,
            ConvertResult::kCannotOpen);
  std::ofstream(text, std::ios::binary) << kGoodFile.substr(0, kGoodFile.size() - 30);
  const ConvertResult bad = ConvertCloseQuotes(text, Path("y.csv"), SheetFormat::kCsv, captions, nullptr);
  EXPECT_EQ(bad.status, ConvertResult::kBadFile);
  EXPECT_EQ(bad.errorLine, 3u);
  EXPECT_FALSE(fs::exists(Path("y.csv")));
}

}  // namespace
}  // namespace pelicart::market
