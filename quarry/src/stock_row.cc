// Whole-row reads and writes of one stock under the store's lock.
#include "quarry/stock_row.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "store.h"

namespace quarry {
namespace {
using namespace quarry::store;

// Copies at most N-1 bytes and zero-fills the rest of out, so the text is always terminated and no
// stale bytes remain. Example: N 8 and "ABCDEFGHIJ" give "ABCDEFG" followed by one zero byte.
template <size_t N>
void CopyText(const std::string& text, char (&out)[N]) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(out, text.data(), n);
  std::memset(out + n, 0, N - n);
}

Context& Ctx(void* context) { return *static_cast<Context*>(context); }
}  // namespace

bool ReadStockRow(int handle, StockRow& out) {
  ContextTable& t = Contexts();
  // The whole row, quote values included, is copied under one hold of the context lock, so it
  // reflects a single state of the stock.
  platform::CSingleLock lock(t.lock);
  const Context* c = t.Resolve(handle);
  if (!c) return false;
  out.handle = c->Handle();
  CopyText(c->id, out.code);
  CopyText(c->name, out.name);
  CopyText(c->catg, out.catg);
  CopyText(c->exPosition, out.exPosition);
  out.no = c->no;
  out.decimals = c->deci;
  out.openTime = c->openTime;
  out.closeTime = c->closeTime;
  out.status = c->status;
  // Stocks of the second kind have no quote row. For them hasQuote is false and values is
  // zero-filled.
  const QuoteRow* row = c->second ? nullptr : QuoteRowOf(*c);
  out.hasQuote = row != nullptr;
  if (row)
    std::memcpy(out.values, row->v, sizeof out.values);
  else
    std::memset(out.values, 0, sizeof out.values);
  return true;
}

// The writer keeps the context table's lock from construction to destruction.
StockWriter::StockWriter(int handle) { Acquire(handle, false, 0); }

StockWriter StockWriter::ByNo(uint16_t no) {
  StockWriter w;
  // no is a uint16_t, so it always indexes inside the 65536-entry byNo table.
  w.Acquire(-1, true, no);
  return w;
}

void StockWriter::Acquire(int handle, bool byNo, uint16_t no) {
  ContextTable& t = Contexts();
  // The lock is taken and locked_ set before the lookup. An unknown handle or number therefore
  // still holds the lock until destruction, with context_ left unset by this call.
  t.lock.Lock();
  locked_ = true;
  Context* c = byNo ? t.byNo[no] : t.Resolve(handle);
  if (!c) return;
  context_ = c;
  handle_ = c->Handle();
  QuoteRow* row = c->second ? nullptr : QuoteRowOf(*c);
  // values_ is null for a second-kind stock or a missing quote row.
  values_ = row ? row->v : nullptr;
}

// The moved-from writer gets locked_ false, so exactly one destructor releases the lock.
StockWriter::StockWriter(StockWriter&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)),
      values_(std::exchange(other.values_, nullptr)),
      handle_(std::exchange(other.handle_, -1)),
      locked_(std::exchange(other.locked_, false)) {}

StockWriter::~StockWriter() {
  if (locked_) Contexts().lock.Unlock();
}

// These accessors dereference context_ without a check, so they need a writer whose Acquire found
// a context.
uint8_t StockWriter::decimals() const { return Ctx(context_).deci; }
uint16_t StockWriter::openTime() const { return Ctx(context_).openTime; }
uint16_t StockWriter::closeTime() const { return Ctx(context_).closeTime; }
uint32_t StockWriter::status() const { return Ctx(context_).status; }
void StockWriter::SetStatus(uint32_t status) { Ctx(context_).status = status; }
const char* StockWriter::catg() const { return Ctx(context_).catg.c_str(); }

// Returns 0 for any row GroupRowAt does not return.
uint32_t StockWriter::Group(GroupField field, int row) const {
  const GroupRow* r = GroupRowAt(Ctx(context_), row);
  return r ? r->v[field] : 0;
}

void StockWriter::SetGroup(GroupField field, int row, uint32_t value) {
  // Rows that WritableGroupRow refuses are left unwritten.
  if (GroupRow* r = WritableGroupRow(Ctx(context_), row)) r->v[field] = value;
}

uint32_t StockWriter::GroupUsed() const {
  const Context& c = Ctx(context_);
  // 0 until the context's intraday series has been made.
  return c.intraday ? c.intraday->used : 0;
}

}  // namespace quarry
