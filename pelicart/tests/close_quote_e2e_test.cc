// A simulator day exported: the session API fetches the closing quotes of a past trading day
// from rivezd into the text file, and the conversion writes it as .xls, .xlsx and .csv, which
// read back to the same cells. (With CLOSE_QUOTE_EXPORT_DIR set the three files are also copied
// there, to open them in other programs.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "market/core/close_quote_export.h"
#include "market/core/close_quote_file.h"
#include "sheet_readers.h"
#include "support/e2e_fixture.h"

namespace pelicart::market {
namespace {

std::vector<std::vector<std::string>> CsvRows(const std::string& path) {
  // The export's cells hold no quotes, commas or line ends, so splitting is enough here.
  std::ifstream in(path, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> row;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) row.push_back(cell);
    if (!line.empty() && line.back() == ',') row.push_back("");
    rows.push_back(row);
  }
  return rows;
}

class CloseQuoteE2eTest : public e2e::E2eTest {};

TEST_F(CloseQuoteE2eTest, ExportsAPastDay) {
  e2e::Simulator sim(simDir, {"--date", "20240614", "--start", "15:30:00"});
  ASSERT_TRUE(sim.Start()) << sim.error();
  ASSERT_EQ(EnterTcp(sim.port()), 0);
  ASSERT_EQ(KovaOpenSession("127.0.0.1", sim.port(), 30, 50, nullptr, 0, &session), 0);

  const std::string text = CloseQuoteTextPath(home.path() + "history", CloseQuoteDate(2024, 6, 13));
  std::filesystem::create_directories(home.path() + "history");
  ASSERT_EQ(KovaGetCloseQuoteFileEx(session, "20240613", text.c_str()), 0);
  std::string bytes;
  ASSERT_TRUE(ReadCloseQuoteFile(text, bytes));
  const CloseQuoteFile file = ParseCloseQuotes(bytes);
  ASSERT_TRUE(file.ok) << "line " << file.errorLine;
  ASSERT_GT(file.records.size(), 10u);
  for (const CloseQuoteRecord& r : file.records) {
    EXPECT_EQ(r.date, "2024/06/13") << r.code;
    EXPECT_FALSE(r.name.empty()) << r.code;
    EXPECT_LE(r.down, r.low) << r.code;
    EXPECT_LE(r.low, r.close) << r.code;
    EXPECT_LE(r.close, r.high) << r.code;
    EXPECT_LE(r.high, r.up) << r.code;
    EXPECT_EQ(r.close % 10, 0) << "hundredths in thousandths: " << r.code;
  }

  std::vector<std::string> captions;
  for (const ColumnCaption& c : kCloseQuoteColumns) captions.push_back(c.fallback);
  const std::string out = home.path() + "export.";
  for (SheetFormat f : {SheetFormat::kXls, SheetFormat::kXlsx, SheetFormat::kCsv}) {
    const ConvertResult r = ConvertCloseQuotes(text, out + SheetSuffix(f), f, captions, nullptr);
    ASSERT_EQ(r.status, ConvertResult::kDone) << SheetSuffix(f) << " " << r.error;
    EXPECT_EQ(r.rows, file.records.size());
  }

  const auto csv = CsvRows(out + "csv");
  ASSERT_EQ(csv.size(), file.records.size() + 1);
  EXPECT_EQ(csv[0], captions);
  const auto xls = testing::ReadXls(out + "xls");
  ASSERT_EQ(xls.size(), 1u);
  EXPECT_EQ(xls[0].cells, csv);
  const auto xlsx = testing::ReadXlsx(out + "xlsx");
  for (size_t r = 0; r < csv.size(); ++r)
    for (size_t c = 0; c < csv[r].size(); ++c) {
      const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
      const auto it = xlsx.find(ref);
      ASSERT_NE(it, xlsx.end()) << ref;
      // Numbers are stored as numbers: 10.50 reads back as 10.5.
      if (c >= 3 && r > 0) EXPECT_DOUBLE_EQ(std::stod(it->second), std::stod(csv[r][c])) << ref;
      else EXPECT_EQ(it->second, csv[r][c]) << ref;
    }

  if (const char* keep = std::getenv("CLOSE_QUOTE_EXPORT_DIR"))
    for (const char* ext : {"xls", "xlsx", "csv"})
      std::filesystem::copy_file(out + ext, std::string(keep) + "/export." + ext,
                                 std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace pelicart::market
