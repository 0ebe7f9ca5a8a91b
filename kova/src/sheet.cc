/*
 * Drives an office spreadsheet through automation calls on the reader thread. Run takes ownership
 * of a command's block and sends it to Open, Close or a range operation. Each operation goes
 * through Call to AutoWrap and gives up quietly at the first call that fails. Open starts the
 * server and creates the document and its active sheet; CheckLink releases all three references
 * once the server is gone or a periodic probe fails. Fill turns cell texts into numbers only when
 * PlainNumber accepts them, and colours are reordered from 0x00BBGGRR to 0x00RRGGBB.
 */
#include "sheet.h"

#include <cstdlib>
#include <cstring>

#include "tessel/autowrap.h"

namespace kova {
using platform::IDispatch;
using platform::VARIANT;

namespace {
// obj.name(args...) (or a property read / write by kind); the result in *out when given.
HRESULT Call(IDispatch* obj, int kind, const char* name, std::vector<VARIANT> args = {}, VARIANT* out = nullptr) {
  // The arguments are passed as a count and the vector's data pointer; an empty vector gives a
  // count of 0.
  return AutoWrap(kind, out, obj, name, static_cast<int>(args.size()), args.data());
}

// The alignment codes of the interface to the office's horizontal justification values.
bool Justification(short code, int64_t* out) {
  // An unknown code returns false, and UpdateRange then leaves the range's justification as it is.
  switch (code) {
    case KOVA_ALIGN_GENERAL: *out = 0; return true;
    case KOVA_ALIGN_LEFT: *out = 1; return true;
    case KOVA_ALIGN_CENTER: *out = 2; return true;
    case KOVA_ALIGN_RIGHT: *out = 3; return true;
    case KOVA_ALIGN_JUSTIFY: *out = 4; return true;
    case KOVA_ALIGN_FILL: *out = 5; return true;
    default: return false;
  }
}

// Accepts an optional minus, 1 to 15 whole digits with no leading zero unless the whole part is
// one digit, and an optional '.' followed by at least one digit. "-12.50" passes (2 whole digits,
// 2 after the point). "007", "5.", "1e5" and a 16-digit number all fail.
bool PlainNumber(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  const size_t whole = i - digits;
  if (whole == 0 || (whole > 1 && s[digits] == '0')) return false;  // "", ".5", "007"
  if (i < s.size() && s[i] == '.') {
    ++i;
    const size_t fraction = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == fraction) return false;
  }
  return i == s.size() && whole <= 15;  // longer numbers would lose digits as doubles
}
}  // namespace

VARIANT SheetCellValue(const char* cell) {
  // The search is bounded to 80 bytes, so a cell that fills its slot without a NUL is read only to
  // its end.
  const void* nul = std::memchr(cell, 0, kSheetCellBytes);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - cell) : kSheetCellBytes;
  std::string text(cell, n);
  if (PlainNumber(text)) return VARIANT::Double(std::strtod(text.c_str(), nullptr));
  return VARIANT::Text(std::move(text));
}

int64_t SheetColour(int colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  // Swaps the low and the third byte and keeps the middle one: 0x00112233 becomes 0x00332211.
  return static_cast<int64_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

CSheetLink::~CSheetLink() { Shutdown(); }

void CSheetLink::Run(uintptr_t code, intptr_t block) {
  switch (code) {
    case kSheetOpen:
      // For open, the parameter is a function pointer, so no block is freed.
      Open(reinterpret_cast<KOVADONEFN>(block));
      return;
    case kSheetClose:
      if (IsOpen()) Close();
      return;
    case kSheetUpdate: {
      // The block is taken into a unique_ptr before the IsOpen check, so a command dropped while
      // no sheet is open still frees its block.
      std::unique_ptr<RangeValueBlock> b(reinterpret_cast<RangeValueBlock*>(block));
      if (b && IsOpen()) UpdateRange(*b);
      return;
    }
    case kSheetTextColor:
    case kSheetBkColor: {
      std::unique_ptr<RangeColourBlock> b(reinterpret_cast<RangeColourBlock*>(block));
      if (b && IsOpen()) SetColour(*b, code == kSheetTextColor ? "CharColor" : "CellBackColor");
      return;
    }
    case kSheetAdd: {
      std::unique_ptr<AddSheetBlock> b(reinterpret_cast<AddSheetBlock*>(block));
      if (b && IsOpen()) AddSheet(*b);
      return;
    }
    case kSheetFill: {
      std::unique_ptr<FillBlock> b(reinterpret_cast<FillBlock*>(block));
      if (b && IsOpen()) Fill(*b);
      return;
    }
    default:
      return;
  }
}

void CSheetLink::Open(KOVADONEFN opened) {
  // Does nothing while open or while an application reference remains. open_ is set as soon as the
  // server starts, before the document exists; `opened` is called only once the active sheet has
  // been obtained.
  if (IsOpen() || app_) return;
  // Visible when it can be: the helper decides (the original set Visible and UserControl).
  if (platform::StartAutomationServer(platform::AutomationOptions(), &app_) != S_OK) return;
  open_.store(true);
  lastProbe_ = std::chrono::steady_clock::now();
  VARIANT book, controller, sheet;
  if (Call(app_.get(), DISPATCH_METHOD, "newDocument", {VARIANT::Text("scalc")}, &book) != S_OK) return;
  book_ = book.dispatch;
  if (Call(book_.get(), DISPATCH_METHOD, "getCurrentController", {}, &controller) != S_OK ||
      Call(controller.dispatch.get(), DISPATCH_METHOD, "getActiveSheet", {}, &sheet) != S_OK)
    return;
  sheet_ = sheet.dispatch;
  if (opened) opened();
}

void CSheetLink::Close() {
  // No save prompt: the document counts as unmodified. Then quit the office.
  Call(book_.get(), DISPATCH_METHOD, "setModified", {VARIANT::Integer(0)});
  // Both calls are made without checking their results, and Drop runs after them.
  Call(app_.get(), DISPATCH_METHOD, "terminate");
  // Releasing the application ends the helper, and the office with it should it have refused to
  // quit: the sheet is closed either way.
  Drop();
}

void CSheetLink::Drop() {
  // The references are released sheet first, then workbook, then application, before the open flag
  // is cleared.
  sheet_.reset();
  book_.reset();
  app_.reset();
  open_.store(false);
}

void CSheetLink::Shutdown() {
  if (app_) Close();
}

void CSheetLink::CheckLink() {
  if (!app_) return;
  // Server death is checked on every pass. The cell probe runs at most once per
  // kSheetProbeInterval, and lastProbe_ is moved forward before the probe, so a slow probe is not
  // retried at once.
  bool lost = !app_->ServerAlive();
  if (!lost) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastProbe_ < kSheetProbeInterval) return;
    lastProbe_ = now;
    VARIANT cell;
    lost = Call(sheet_.get(), DISPATCH_METHOD, "getCellRangeByName", {VARIANT::Text("A1:A1")}, &cell) != S_OK;
  }
  if (lost) Drop();
}

bool CSheetLink::Range(const std::string& text, std::shared_ptr<IDispatch>* range, int64_t* rows, int64_t* columns) {
  VARIANT r, rowSet, columnSet, n, m;
  if (Call(sheet_.get(), DISPATCH_METHOD, "getCellRangeByName", {VARIANT::Text(text)}, &r) != S_OK ||
      Call(r.dispatch.get(), DISPATCH_METHOD, "getRows", {}, &rowSet) != S_OK ||
      Call(rowSet.dispatch.get(), DISPATCH_METHOD, "getCount", {}, &n) != S_OK ||
      Call(r.dispatch.get(), DISPATCH_METHOD, "getColumns", {}, &columnSet) != S_OK ||
      Call(columnSet.dispatch.get(), DISPATCH_METHOD, "getCount", {}, &m) != S_OK)
    return false;
  // Both counts must come back as integers of at least 1; anything else counts as a refused range.
  if (n.kind != VARIANT::kInteger || m.kind != VARIANT::kInteger || n.integer < 1 || m.integer < 1) return false;
  *range = r.dispatch;
  *rows = n.integer;
  *columns = m.integer;
  return true;
}

void CSheetLink::UpdateRange(const RangeValueBlock& b) {
  std::shared_ptr<IDispatch> range;
  int64_t rows = 0, columns = 0;
  // The size limit applies to the range itself: 2000 rows by 600 columns is 1,200,000 cells, more
  // than 1,048,576, so the command is dropped.
  if (!Range(b.range, &range, &rows, &columns) || rows * columns > kSheetMaxCells) return;
  // Every cell of the range gets the value.
  const VARIANT row = VARIANT::Array(std::vector<VARIANT>(static_cast<size_t>(columns), b.value));
  if (Call(range.get(), DISPATCH_METHOD, "setDataArray",
           {VARIANT::Array(std::vector<VARIANT>(static_cast<size_t>(rows), row))}) != S_OK)
    return;
  // Justification is applied only after the values were written, and only for a known alignment
  // code.
  int64_t justify = 0;
  if (Justification(b.alignment, &justify))
    Call(range.get(), DISPATCH_PROPERTYPUT, "HoriJustify", {VARIANT::Integer(justify)});
}

void CSheetLink::SetColour(const RangeColourBlock& b, const char* property) {
  VARIANT range;
  if (Call(sheet_.get(), DISPATCH_METHOD, "getCellRangeByName", {VARIANT::Text(b.range)}, &range) != S_OK) return;
  // The colour is reordered for the office before being set as the named property, which is either
  // CharColor or CellBackColor.
  Call(range.dispatch.get(), DISPATCH_PROPERTYPUT, property, {VARIANT::Integer(SheetColour(b.colour))});
}

void CSheetLink::AddSheet(const AddSheetBlock& b) {
  VARIANT sheets, count, sheet, controller;
  // The new sheet goes last; a name the office refuses (empty, taken) leaves the current sheet.
  if (Call(book_.get(), DISPATCH_METHOD, "getSheets", {}, &sheets) != S_OK ||
      Call(sheets.dispatch.get(), DISPATCH_METHOD, "getCount", {}, &count) != S_OK ||
      Call(sheets.dispatch.get(), DISPATCH_METHOD, "insertNewByName",
           {VARIANT::Text(b.name), VARIANT::Integer(count.integer)}) != S_OK ||
      Call(sheets.dispatch.get(), DISPATCH_METHOD, "getByName", {VARIANT::Text(b.name)}, &sheet) != S_OK)
    return;
  // The link's current sheet changes only after the new sheet was found by name. A failure to
  // activate it in the controller still leaves later commands writing to it.
  sheet_ = sheet.dispatch;
  if (Call(book_.get(), DISPATCH_METHOD, "getCurrentController", {}, &controller) == S_OK)
    Call(controller.dispatch.get(), DISPATCH_METHOD, "setActiveSheet", {VARIANT::Object(sheet_)});
}

void CSheetLink::Fill(const FillBlock& b) {
  std::shared_ptr<IDispatch> range;
  int64_t rows = 0, columns = 0;
  if (!Range(b.range, &range, &rows, &columns) || rows * columns > kSheetMaxCells) return;
  // The range decides the cells written: cells beyond the caller's array stay empty, cells of the
  // array beyond the range are left out.
  std::vector<VARIANT> data;
  data.reserve(static_cast<size_t>(rows));
  for (int64_t i = 0; i < rows; ++i) {
    std::vector<VARIANT> row;
    row.reserve(static_cast<size_t>(columns));
    for (int64_t j = 0; j < columns; ++j) {
      // Cell (i, j) starts at byte (i × b.columns + j) × 80: with 3 columns, cell (1, 2) starts at
      // byte 400. Cells outside the caller's array become empty texts.
      if (i < b.rows && j < b.columns)
        row.push_back(SheetCellValue(b.cells.data() + (static_cast<size_t>(i) * b.columns + j) * kSheetCellBytes));
      else
        row.push_back(VARIANT::Text(""));
    }
    data.push_back(VARIANT::Array(std::move(row)));
  }
  Call(range.get(), DISPATCH_METHOD, "setDataArray", {VARIANT::Array(std::move(data))});
}
}  // namespace kova
