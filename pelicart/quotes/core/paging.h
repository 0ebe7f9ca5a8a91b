// Paging of a list: rows per page, the current page, and the "%2d/%2d" indicator ("0/ 0" for an
// empty list). Pages are counted from 1 in the indicator; the page is kept inside the list when
// the list or the page size changes.
#pragma once
#include <string>

namespace pelicart::quotes {

inline constexpr int kMinRowsPerPage = 5;
inline constexpr int kMaxRowsPerPage = 60;
inline constexpr int kDefaultRowsPerPage = 20;

// The System.ini PRICEFIELD/COUNTPERPAGE value, clamped to 5 .. 60; the default when missing or
// not a number.
int RowsPerPageFrom(const std::string& text);

class Paging {
 public:
  void SetRows(int rows);
  void SetRowsPerPage(int perPage);
  int rows() const { return rows_; }
  int rowsPerPage() const { return perPage_; }
  int pageCount() const { return rows_ == 0 ? 0 : (rows_ + perPage_ - 1) / perPage_; }
  int page() const { return page_; }  // 0-based
  int firstRow() const { return page_ * perPage_; }
  // Rows on the current page.
  int shown() const;
  bool PageUp();
  bool PageDown();
  // Moves to the page holding the row.
  void ShowRow(int row);
  std::string Indicator() const;

 private:
  void Clamp();
  int rows_ = 0;
  int perPage_ = kDefaultRowsPerPage;
  int page_ = 0;
};

}  // namespace pelicart::quotes
