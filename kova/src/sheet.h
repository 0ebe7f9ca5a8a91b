// CSheetLink: the spreadsheet the reader thread drives (kovaOpenSheet and the other sheet
// exports). It lives in the reader thread object and is used only on that thread, except
// IsOpen, which any thread may read.
//
// The automation objects are those of platform/dispatch.h, called through AutoWrap: the
// application is the helper's root object (it starts LibreOffice, visibly where it can),
// the workbook a new spreadsheet document, the current sheet the document's active sheet.
// The original also kept the workbook collection; a new document comes from the application here,
// so there are three references.
//
// Command blocks (message 3025, second parameter; freed by Run):
//   1 open:    none; the parameter is the completion function (KOVADONEFN) or null
//   2 close:   none
//   3 update:  RangeValueBlock     4 text colour, 5 background colour: RangeColourBlock
//   6 add:     AddSheetBlock       7 fill: FillBlock
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kova/kova.h"
#include "platform/dispatch.h"

namespace kova {
enum SheetCode : uintptr_t {
  kSheetOpen = 1,
  kSheetClose = 2,
  kSheetUpdate = 3,
  kSheetTextColor = 4,
  kSheetBkColor = 5,
  kSheetAdd = 6,
  kSheetFill = 7,
};

inline constexpr size_t kSheetCellBytes = 80;
// At most this many cells are written by one command (the range, not the caller's array, counts).
inline constexpr int64_t kSheetMaxCells = 1 << 20;
// The link check asks the office at most this often; an office that ended is seen at once.
inline constexpr std::chrono::milliseconds kSheetProbeInterval{1000};

struct RangeValueBlock {
  std::string range;
  platform::VARIANT value;
  short alignment = 0;
};
struct RangeColourBlock {
  std::string range;
  int colour = 0;  // 0x00BBGGRR
};
struct AddSheetBlock {
  std::string name;
};
struct FillBlock {
  std::string range;
  int rows = 0, columns = 0;
  std::vector<char> cells;  // rows × columns cells of kSheetCellBytes, row by row
};

// A cell of the fill as the office should get it: a plain decimal number ("-12.50", "0.5",
// "300") as a number, everything else (codes with a leading zero such as "000001", formulas,
// names) as text. The text ends at the first NUL or after 80 bytes.
platform::VARIANT SheetCellValue(const char* cell);
// 0x00BBGGRR to the office's 0x00RRGGBB.
int64_t SheetColour(int colour);

class CSheetLink {
 public:
  CSheetLink() = default;
  ~CSheetLink();
  CSheetLink(const CSheetLink&) = delete;
  CSheetLink& operator=(const CSheetLink&) = delete;

  bool IsOpen() const { return open_.load(); }
  // True while the application reference exists (the link check runs then).
  bool Linked() const { return app_ != nullptr; }

  // Runs command code with its block and frees the block; a command other than open is dropped
  // while no sheet is open.
  void Run(uintptr_t code, intptr_t block);
  // The link check of one pass of the reader loop: when the office or its document has gone,
  // releases everything and clears the open flag.
  void CheckLink();
  // Close, when a sheet is linked (the reader thread ends).
  void Shutdown();

 private:
  void Open(KOVADONEFN opened);
  void Close();
  void UpdateRange(const RangeValueBlock& b);
  void SetColour(const RangeColourBlock& b, const char* property);
  void AddSheet(const AddSheetBlock& b);
  void Fill(const FillBlock& b);
  void Drop();
  // The range object and its size; false when the office refuses the range text.
  bool Range(const std::string& text, std::shared_ptr<platform::IDispatch>* range, int64_t* rows, int64_t* columns);

  std::atomic<bool> open_{false};
  std::shared_ptr<platform::IDispatch> app_, book_, sheet_;
  std::chrono::steady_clock::time_point lastProbe_{};
};
}  // namespace kova
