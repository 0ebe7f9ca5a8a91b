// The spreadsheet exports: each posts its command to the reader thread, or runs it at once on
// that thread (sheet.h).
#include <cstring>
#include <memory>
#include <mutex>

#include "kova/kova.h"
#include "sheet.h"
#include "state.h"

namespace kova {
namespace {
// Posts code with its block to the reader thread, or runs it there and then when called on it.
// The block is freed by the command; also when there is no reader thread or it is ending.
// The reader lock is not held while a command runs at once: the command may call back into
// these exports (the open's completion function).
template <class Block>
bool Submit(uintptr_t code, std::unique_ptr<Block> block) {
  State& s = S();
  CKovaRTThread* self = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.readerMutex);
    if (!s.reader) return false;
    if (!s.reader->IsCurrentThread()) {
      if (!s.reader->PostThreadMessage(kMsgSpreadsheet, code, reinterpret_cast<intptr_t>(block.get()))) return false;
      block.release();  // the reader thread frees it
      return true;
    }
    self = s.reader;  // the calling thread is the reader: it cannot go away meanwhile
  }
  self->RunSheetCommand(code, reinterpret_cast<intptr_t>(block.release()));
  return true;
}

struct NoBlock {};
}  // namespace
}  // namespace kova

using namespace kova;

int kovaOpenSheet(KOVADONEFN opened) {
  State& s = S();
  CKovaRTThread* self = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.readerMutex);
    if (!s.reader || s.reader->SheetOpen()) return 0;
    if (!s.reader->IsCurrentThread())
      return s.reader->PostThreadMessage(kMsgSpreadsheet, kSheetOpen, reinterpret_cast<intptr_t>(opened)) ? 1 : 0;
    self = s.reader;
  }
  self->RunSheetCommand(kSheetOpen, reinterpret_cast<intptr_t>(opened));
  return 1;
}

int kovaCloseSheet() { return Submit(kSheetClose, std::unique_ptr<NoBlock>()) ? 1 : 0; }

void kovaUpdateSheetRange(const char* range, platform::VARIANT value, short alignment) {
  if (!range) return;
  auto b = std::make_unique<RangeValueBlock>();
  b->range = range;
  b->value = std::move(value);
  b->alignment = alignment;
  Submit(kSheetUpdate, std::move(b));
}

void kovaSetSheetRangeTextColor(const char* range, int colour) {
  if (!range) return;
  Submit(kSheetTextColor, std::make_unique<RangeColourBlock>(RangeColourBlock{range, colour}));
}

void kovaSetSheetRangeBkColor(const char* range, int colour) {
  if (!range) return;
  Submit(kSheetBkColor, std::make_unique<RangeColourBlock>(RangeColourBlock{range, colour}));
}

void kovaAddWorkSheet(const char* name) {
  if (!name) return;
  Submit(kSheetAdd, std::make_unique<AddSheetBlock>(AddSheetBlock{name}));
}

int kovaFillWorkSheet(const char* range, int rows, int columns, const char* cells) {
  if (!range || !cells || rows < 1 || columns < 1) return 0;
  if (static_cast<int64_t>(rows) * columns > kSheetMaxCells) return 0;
  {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.readerMutex);
    if (!s.reader) return 0;  // before copying the cells
  }
  auto b = std::make_unique<FillBlock>();
  b->range = range;
  b->rows = rows;
  b->columns = columns;
  const size_t bytes = static_cast<size_t>(rows) * static_cast<size_t>(columns) * kSheetCellBytes;
  b->cells.assign(cells, cells + bytes);
  return Submit(kSheetFill, std::move(b)) ? 1 : 0;
}

int kovaIsSheetOpen() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.readerMutex);
  return s.reader && s.reader->SheetOpen() ? 1 : 0;
}
