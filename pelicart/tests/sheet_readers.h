// Reading spreadsheet files back in tests: .xls through FreeXL (every sheet, cells as text),
// .xlsx through unzip and its XML (the first worksheet's cells by reference).
#pragma once
#include <freexl.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace pelicart::testing {

struct XlsSheet {
  std::string name;
  std::vector<std::vector<std::string>> cells;
};
// Every sheet of a workbook through FreeXL, cells as text.
inline std::vector<XlsSheet> ReadXls(const std::string& path) {
  std::vector<XlsSheet> out;
  const void* h = nullptr;
  if (freexl_open(path.c_str(), &h) != FREEXL_OK) return out;
  unsigned count = 0;
  freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &count);
  for (unsigned s = 0; s < count; ++s) {
    XlsSheet sheet;
    const char* name = nullptr;
    freexl_get_worksheet_name(h, static_cast<unsigned short>(s), &name);
    sheet.name = name ? name : "";
    freexl_select_active_worksheet(h, static_cast<unsigned short>(s));
    unsigned rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(h, &rows, &columns);
    for (unsigned r = 0; r < rows; ++r) {
      std::vector<std::string> row;
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue v;
        std::string text;
        if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK &&
            (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT))
          text = v.value.text_value;
        row.push_back(text);
      }
      sheet.cells.push_back(row);
    }
    out.push_back(sheet);
  }
  freexl_close(h);
  return out;
}

// Cell texts of the first worksheet of an .xlsx by reference ("A1" -> text; numbers as written).
inline std::map<std::string, std::string> ReadXlsx(const std::string& path) {
  const auto member = [&](const char* name) {
    std::string out;
    if (FILE* p = ::popen(("unzip -p '" + path + "' " + name).c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      ::pclose(p);
    }
    return out;
  };
  const auto unescape = [](std::string s) {
    for (auto [from, to] : {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
      for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::string(from).size(), to);
    return s;
  };
  std::vector<std::string> strings;
  const std::string shared = member("xl/sharedStrings.xml");
  const std::regex si("<si><t(?: [^>]*)?>([^<]*)</t></si>");
  for (auto it = std::sregex_iterator(shared.begin(), shared.end(), si); it != std::sregex_iterator(); ++it)
    strings.push_back(unescape((*it)[1]));
  std::map<std::string, std::string> cells;
  const std::string sheet = member("xl/worksheets/sheet1.xml");
  const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"([^>]*)><v>([^<]*)</v></c>");
  for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it) {
    const std::string attributes = (*it)[2], value = (*it)[3];
    cells[(*it)[1]] = attributes.find("t=\"s\"") != std::string::npos ? strings.at(std::stoul(value)) : value;
  }
  return cells;
}

}  // namespace pelicart::testing
