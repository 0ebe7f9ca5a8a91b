// The shape the gateway windows share that list a date range's items and show the chosen one:
// a row "日期：" from "至" to and the query button, the list above the browser in a splitter, and
// the state line at the bottom.
#pragma once

class QDateEdit;
class QLabel;
class QPushButton;
class QWidget;

namespace pelicart::info {

struct DateRange {
  QDateEdit* from;
  QDateEdit* to;
  QPushButton* query;
};

// The date fields of `owner` (from `daysBack` days before the trade date up to it) and its query
// button, labelled from `section` of the language file.
DateRange MakeDateRange(QWidget* owner, const char* section, int daysBack);

// Lays `owner` out: the range row, `list` over `browser` (heights 1 : browserWeight), `state`.
void LayOutRangeWindow(QWidget* owner, const char* section, const DateRange& range, QWidget* list, QWidget* browser,
                       int browserWeight, QLabel* state);

}  // namespace pelicart::info
