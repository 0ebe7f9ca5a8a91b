// Text forms of quote rows: the screen's fixed-width table, CSV and JSON.
//
// Prices (last, change, high, low, bid, ask) are the store's integers scaled by the stock's
// decimal count: 1050 with two decimals is 10.50. Volume and amount are the store's integers as
// they stand. The change percentage has two decimals. Times are HH:MM:SS ("" before a trade).
// JSON: one array of objects {code, name, last, change, change_pct, volume, amount, high, low,
// bid, ask, time}, prices and the percentage as decimal numbers. CSV: a header line, then one
// line per row, fields quoted when they hold a comma, a quote or a line break.
#pragma once
#include <string>
#include <vector>

#include "kovamon/quote_row.h"

namespace kovamon {

std::string FormatPrice(long value, int decimals);
double PriceValue(long value, int decimals);
// Hundredths of a percent as "1.23" / "-1.23" (with a '+' for a rise when `sign` is set).
std::string FormatBasisPoints(long basisPoints, bool sign = false);
std::string FormatTime(long hhmmss);

// The table's columns: code and name, then the values. `from` (2 or more) drops the value
// columns before it, so a narrow screen can scroll sideways with code and name kept in view.
inline constexpr size_t kTableColumns = 12;
std::string TableHeader(size_t from = 2);
std::string TableLine(const QuoteRow& row, size_t from = 2);
// Header, then one line per row, each ending in '\n'.
std::string ToTable(const std::vector<QuoteRow>& rows);
std::string ToCsv(const std::vector<QuoteRow>& rows);
std::string ToJson(const std::vector<QuoteRow>& rows);

}  // namespace kovamon
