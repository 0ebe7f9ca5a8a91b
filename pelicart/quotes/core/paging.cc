/*
 * Keeps a page index over a row count and a page size, and clamps the page again whenever either
 * changes so that it stays inside the list.
 */
#include "quotes/core/paging.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pelicart::quotes {

int RowsPerPageFrom(const std::string& text) {
  if (text.empty()) return kDefaultRowsPerPage;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Trailing text, or text with no digits, falls back to the default: "12x" gives 20, "100" gives
  // 60 and "3" gives 5.
  if (end == text.c_str() || *end != '\0') return kDefaultRowsPerPage;
  return static_cast<int>(std::clamp<long>(value, kMinRowsPerPage, kMaxRowsPerPage));
}

void Paging::SetRows(int rows) {
  rows_ = std::max(rows, 0);
  Clamp();
}

void Paging::SetRowsPerPage(int perPage) {
  // The first row shown keeps its page: row 40 at 20 per page (page 2) becomes page 1 at 30 per
  // page.
  const int first = firstRow();
  perPage_ = std::clamp(perPage, kMinRowsPerPage, kMaxRowsPerPage);
  page_ = first / perPage_;
  Clamp();
}

int Paging::shown() const { return std::clamp(rows_ - firstRow(), 0, perPage_); }

bool Paging::PageUp() {
  if (page_ == 0) return false;
  --page_;
  return true;
}

bool Paging::PageDown() {
  if (page_ + 1 >= pageCount()) return false;
  ++page_;
  return true;
}

void Paging::ShowRow(int row) {
  if (row < 0 || row >= rows_) return;
  page_ = row / perPage_;
}

std::string Paging::Indicator() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%2d/%2d", pageCount() == 0 ? 0 : page_ + 1, pageCount());
  return buffer;
}

void Paging::Clamp() { page_ = std::clamp(page_, 0, std::max(pageCount() - 1, 0)); }

}  // namespace pelicart::quotes
