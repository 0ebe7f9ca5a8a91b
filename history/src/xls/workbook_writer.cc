#include "workbook_writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "biff_stream.h"
#include "compound_file.h"
#include "utf16.h"

namespace history::xls {
namespace {

constexpr uint16_t kCellXf = 15;  // the first cell XF, after the 15 style XFs

std::vector<uint8_t> Body(std::initializer_list<uint8_t> bytes) { return std::vector<uint8_t>(bytes); }

// BOF: vers 0x0600 (BIFF8), dt (0x0005 globals, 0x0010 worksheet), rupBuild, rupYear, bfh, sfo.
void Bof(BiffStream& s, uint16_t kind) {
  std::vector<uint8_t> body;
  ByteSink b(body);
  b.Put16(0x0600);
  b.Put16(kind);
  b.Put16(0x0DBB);
  b.Put16(0x07CC);
  b.Put32(0);
  b.Put32(0x06);
  s.Record(record::kBof, body);
}

// A ShortXLUnicodeString (cch in one byte): ASCII as one byte a character, else UTF-16.
void ShortString(ByteSink& b, const std::u16string& s) {
  bool ascii = true;
  for (char16_t c : s) ascii = ascii && c < 0x80;
  b.Put8(static_cast<uint8_t>(s.size()));
  b.Put8(ascii ? 0 : 1);
  for (char16_t c : s) {
    if (ascii)
      b.Put8(static_cast<uint8_t>(c));
    else
      b.Put16(c);
  }
}

// The globals' fixed part: CODEPAGE 1200 (UTF-16), WINDOW1, the fonts 0-3 (Arial 10 pt), the 15
// style XFs and one cell XF (format General), and the built-in Normal STYLE.
void Globals(BiffStream& s) {
  std::vector<uint8_t> body;
  ByteSink b(body);
  b.Put16(1200);
  s.Record(record::kCodepage, body);

  // WINDOW1: xWn, yWn, dxWn, dyWn, grbit, itabCur, itabFirst, ctabSel, wTabRatio.
  body.clear();
  for (uint16_t v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258}) b.Put16(v);
  s.Record(record::kWindow1, body);

  // FONT: dyHeight, grbit, icv, bls, sss, uls, bFamily, bCharSet, reserved, fontName.
  for (int i = 0; i < 4; ++i) {
    body.clear();
    for (uint16_t v : {200, 0, 0x7FFF, 400, 0}) b.Put16(v);
    b.PutZeros(4);
    ShortString(b, u"Arial");
    s.Record(record::kFont, body);
  }

  // XF: ifnt, ifmt, type/protection/parent, alignment, rotation, indent, used attributes,
  // borders (8 bytes), pattern colours.
  for (int i = 0; i <= kCellXf; ++i) {
    const bool style = i < kCellXf;
    body.clear();
    b.Put16(0);
    b.Put16(0);
    b.Put16(style ? 0xFFF5 : 0x0001);
    b.Put8(0x20);
    b.Put8(0);
    b.Put8(0);
    b.Put8(style ? 0xF4 : 0);
    b.PutZeros(8);
    b.Put16(0x20C0);
    s.Record(record::kXf, body);
  }

  // STYLE: built-in (0x8000 | XF 0), Normal, level 0xFF.
  s.Record(record::kStyle, Body({0x00, 0x80, 0x00, 0xFF}));
}

}  // namespace

std::vector<uint8_t> WorkbookStream(const Workbook& book) {
  // The string table: every distinct text once, in order of first use.
  std::vector<std::u16string> strings;
  std::unordered_map<std::string_view, uint32_t> index;
  uint32_t uses = 0;
  for (const Sheet& sheet : book.sheets) {
    for (const Cell& c : sheet.cells) {
      if (c.isNumber) continue;
      ++uses;
      if (index.emplace(c.text, static_cast<uint32_t>(strings.size())).second) {
        std::u16string units = Utf16FromUtf8(c.text);
        if (units.size() > kMaxTextUnits) units.resize(kMaxTextUnits);
        strings.push_back(std::move(units));
      }
    }
  }

  std::vector<uint8_t> out;
  BiffStream s(out);
  Bof(s, 0x0005);
  Globals(s);
  // BOUNDSHEET8: lbPlyPos (the sheet's BOF offset, patched below), hsState (visible), dt
  // (worksheet), stName.
  std::vector<size_t> positions;
  for (const Sheet& sheet : book.sheets) {
    std::vector<uint8_t> body;
    ByteSink b(body);
    b.Put32(0);
    b.Put8(0);
    b.Put8(0);
    std::u16string name = Utf16FromUtf8(sheet.name);
    if (name.size() > 31) name.resize(31);
    ShortString(b, name);
    positions.push_back(s.size() + 4);
    s.Record(record::kBoundSheet, body);
  }
  s.StringTable(strings, uses);
  s.Record(record::kEof, {});

  for (size_t n = 0; n < book.sheets.size(); ++n) {
    const Sheet& sheet = book.sheets[n];
    s.Patch32(positions[n], static_cast<uint32_t>(s.size()));
    Bof(s, 0x0010);

    std::vector<const Cell*> cells;
    cells.reserve(sheet.cells.size());
    uint32_t rows = 0;
    uint16_t columns = 0;
    for (const Cell& c : sheet.cells) {
      cells.push_back(&c);
      rows = std::max(rows, c.row + 1);
      columns = std::max<uint16_t>(columns, static_cast<uint16_t>(c.column + 1));
    }
    std::stable_sort(cells.begin(), cells.end(), [](const Cell* a, const Cell* b) {
      return a->row != b->row ? a->row < b->row : a->column < b->column;
    });

    // DIMENSIONS: rwMic, rwMac (one past the last row), colMic, colMac, reserved.
    std::vector<uint8_t> body;
    ByteSink b(body);
    b.Put32(0);
    b.Put32(rows);
    b.Put16(0);
    b.Put16(columns);
    b.Put16(0);
    s.Record(record::kDimensions, body);

    for (const Cell* c : cells) {
      // LABELSST: rw, col, ixfe, isst.  NUMBER: rw, col, ixfe, num.
      body.clear();
      b.Put16(static_cast<uint16_t>(c->row));
      b.Put16(c->column);
      b.Put16(kCellXf);
      if (c->isNumber) {
        b.PutDouble(c->number);
        s.Record(record::kNumber, body);
      } else {
        b.Put32(index.at(c->text));
        s.Record(record::kLabelSst, body);
      }
    }
    s.Record(record::kEof, {});
  }
  return out;
}

std::vector<uint8_t> WorkbookFile(const Workbook& book) { return CompoundFile(WorkbookStream(book)); }

}  // namespace history::xls
