/*
 * Holds the two helpers shared by the gateway windows that list a date range. MakeDateRange
 * creates the from and to date fields and the query button as children of the owner.
 * LayOutRangeWindow then installs the owner's layout around them. Call MakeDateRange first,
 * because the range it returns is passed to the layout.
 */
#include "info/range_window.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "info/gateway_runner.h"
#include "shell/tr.h"

namespace pelicart::info {

DateRange MakeDateRange(QWidget* owner, const char* section, int daysBack) {
  // The end date is the trade date or today. With daysBack 30, the start is that date minus 30
  // days.
  const QDate to = TradeDateOrToday();
  DateRange range{new QDateEdit(to.addDays(-daysBack), owner), new QDateEdit(to, owner),
                  new QPushButton(Tr(section, "IDC_QUERY", "查询"), owner)};
  // Both fields show ISO-style dates and open a calendar popup.
  for (QDateEdit* edit : {range.from, range.to}) {
    edit->setDisplayFormat("yyyy-MM-dd");
    edit->setCalendarPopup(true);
  }
  return range;
}

void LayOutRangeWindow(QWidget* owner, const char* section, const DateRange& range, QWidget* list, QWidget* browser,
                       int browserWeight, QLabel* state) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Tr(section, "IDC_FROM", "日期："), owner));
  row->addWidget(range.from);
  row->addWidget(new QLabel(Tr(section, "IDC_TO", "至"), owner));
  row->addWidget(range.to);
  row->addWidget(range.query);
  row->addStretch();
  auto* split = new QSplitter(Qt::Vertical, owner);
  split->addWidget(list);
  split->addWidget(browser);
  split->setStretchFactor(0, 1);
  // The list keeps factor 1, so a browserWeight of 2 gives the browser two thirds of the extra
  // height.
  split->setStretchFactor(1, browserWeight);
  auto* layout = new QVBoxLayout(owner);
  layout->addLayout(row);
  layout->addWidget(split, 1);
  layout->addWidget(state);
}

}  // namespace pelicart::info
