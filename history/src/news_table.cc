// News tables: a stock's .news file read into memory, reached through a second handle set.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "handle_set.h"
#include "history/history.h"
#include "history_core/history_file.h"
#include "quarry/news_file.h"

namespace {

// The set is wrapped in a struct so the handle set holds and locks one object per open news file.
struct CNewsTable {
  quarry::NewsSet set;
};

// The set is created on the heap and never deleted, so it is never destroyed during static
// teardown while a caller may still use a handle.
history::CHandleSet<CNewsTable>& NewsTables() {
  static auto* set = new history::CHandleSet<CNewsTable>();  // outlives every caller
  return *set;
}

// The buffer rule: at most size bytes, always terminated; min(length + 1, size) stored.
uint32_t CopyText(const std::string& text, char* buffer, uint32_t size) {
  // A zero size writes nothing, not even a terminator, and reports 0.
  if (size == 0) return 0;
  // Worked example: a five-character field with size 3 copies two characters plus the terminator
  // and returns 3.
  size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n + 1);
}

template <class Field>
uint32_t FieldAtRow(HISNEWS news, int row, char* buffer, uint32_t size, Field field) {
  // A null buffer returns 0 before the handle is looked up.
  if (buffer == nullptr) return 0;
  return NewsTables().With(news, uint32_t{0}, [&](CNewsTable& t) -> uint32_t {
    // A negative or past-the-end row gives 0, the same value as an unknown handle.
    if (row < 0 || static_cast<size_t>(row) >= t.set.items.size()) return 0;
    return CopyText(field(t.set.items[static_cast<size_t>(row)]), buffer, size);
  });
}

using Item = quarry::NewsRecord;

}  // namespace

extern "C" {

// Null arguments, or a path HistoryPath cannot build, give handle 0; a missing or unreadable file
// still gets a handle to an empty table.
HISNEWS hisOpenStockNewsTable(const char* code, const char* dir) {
  if (code == nullptr || dir == nullptr) return 0;
  std::string path = history_core::HistoryPath(dir, code, ".news");
  if (path.empty()) return 0;
  auto table = std::make_unique<CNewsTable>();
  // A missing file is a stock without news; of a damaged one the complete items are kept.
  if (quarry::LoadNewsFile(path, &table->set) != 0 && table->set.items.empty()) table->set = quarry::NewsSet{};
  return NewsTables().Insert(std::move(table));
}

void hisCloseStockNewsTable(HISNEWS news) { NewsTables().Erase(news); }

// An unknown handle gives 0, the same count as a stock with no news.
int hisGetNewsCount(HISNEWS news) {
  return NewsTables().With(news, 0, [](CNewsTable& t) { return static_cast<int>(t.set.items.size()); });
}

// Any output pointer may be null and is then skipped; the result is 1 for a valid row and 0 for a
// bad row or handle.
int hisGetDateTimeAtRow(HISNEWS news, int row, uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* hour,
                        uint16_t* minute, uint16_t* second) {
  return NewsTables().With(news, 0, [&](CNewsTable& t) {
    if (row < 0 || static_cast<size_t>(row) >= t.set.items.size()) return 0;
    // The six stored values are read in order as year, month, day, hour, minute and second.
    const unsigned short* dt = t.set.items[static_cast<size_t>(row)].dateTime;
    uint16_t* out[] = {year, month, day, hour, minute, second};
    for (int i = 0; i < 6; ++i)
      if (out[i] != nullptr) *out[i] = dt[i];
    return 1;
  });
}

// Each text getter returns the bytes stored including the terminator, so an empty field gives 1
// and only a failure gives 0.
uint32_t hisGetKeyAtRow(HISNEWS n, int row, char* buf, uint32_t size) {
  return FieldAtRow(n, row, buf, size, [](const Item& i) -> const std::string& { return i.key; });
}
uint32_t hisGetSourceAtRow(HISNEWS n, int row, char* buf, uint32_t size) {
  return FieldAtRow(n, row, buf, size, [](const Item& i) -> const std::string& { return i.source; });
}
uint32_t hisGetTypeAtRow(HISNEWS n, int row, char* buf, uint32_t size) {
  return FieldAtRow(n, row, buf, size, [](const Item& i) -> const std::string& { return i.type; });
}
uint32_t hisGetNationAtRow(HISNEWS n, int row, char* buf, uint32_t size) {
  return FieldAtRow(n, row, buf, size, [](const Item& i) -> const std::string& { return i.nation; });
}
uint32_t hisGetPdtTypeAtRow(HISNEWS n, int row, char* buf, uint32_t size) {
  return FieldAtRow(n, row, buf, size, [](const Item& i) -> const std::string& { return i.pdtType; });
}
uint32_t hisGetDocFmtAtRow(HISNEWS n, int row, char* buf, uint32_t size) {
  return FieldAtRow(n, row, buf, size, [](const Item& i) -> const std::string& { return i.docFmt; });
}
uint32_t hisGetHeadAtRow(HISNEWS n, int row, char* buf, uint32_t size) {
  return FieldAtRow(n, row, buf, size, [](const Item& i) -> const std::string& { return i.head; });
}
uint32_t hisGetContentAtRow(HISNEWS n, int row, char* buf, uint32_t size) {
  return FieldAtRow(n, row, buf, size, [](const Item& i) -> const std::string& { return i.content; });
}

}  // extern "C"
