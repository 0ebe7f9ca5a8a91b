/*
 * Works out which news titles to request for a stock, wraps the history library's per-stock news
 * table, and fetches missing bodies. UpdateHistoryTitles takes the last row's date and asks
 * HistoryNewsRange for the range. It then sends HISNEWSTITLE through the query and reopens the
 * table so the filed rows show. HistoryNewsBody does the same for one body, by key. The table
 * holds an open handle for its whole life, and Reload must follow any query that writes into its
 * directory.
 */
#include "history_news.h"

#include <algorithm>
#include <cstdio>

#include "history/history.h"
#include "kova/kova.h"
#include "shell/core/language.h"
#include "utf8_text.h"

namespace pelicart::info {
namespace {
// Gregorian rule: 1900 is not a leap year, 2000 is.
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // (m + 11) % 12 maps month 1 to index 0 and month 12 to index 11.
  return m == 2 && Leap(y) ? 29 : kDays[(m + 11) % 12];
}
constexpr uint32_t kBodyBuffer = 64 * 1024;

// The buffer keeps one spare zero byte, and the count the getter returns is clamped to size before
// use.
std::string Read(uint32_t (*get)(HISNEWS, int, char*, uint32_t), HISNEWS h, int row, uint32_t size = 256) {
  std::vector<char> buf(size + 1, '\0');
  const uint32_t n = get(h, row, buf.data(), size);
  return FieldText(std::string_view(buf.data(), std::min(n, size)));
}
}  // namespace

Ymd DayBefore(const Ymd& d) {
  // Day 1 goes to the last day of the month before. Day 1 of month 3 in a leap year gives day 29
  // of month 2, and day 1 of month 1 gives day 31 of month 12 of the year before.
  if (d.day > 1) return {d.year, d.month, d.day - 1};
  const int month = d.month > 1 ? d.month - 1 : 12;
  const int year = d.month > 1 ? d.year : d.year - 1;
  return {year, month, DaysIn(year, month)};
}

Ymd YearBefore(const Ymd& d) {
  Ymd out{d.year - 1, d.month, d.day};
  // The month guard keeps out-of-range months away from DaysIn's table. A 29th of month 2 becomes
  // the 28th, because the year before a leap year is never leap.
  if (out.month >= 1 && out.month <= 12 && out.day > DaysIn(out.year, out.month)) out.day = DaysIn(out.year, out.month);
  return out;
}

std::optional<DateRange> HistoryNewsRange(const std::optional<Ymd>& lastStored, const Ymd& tradeDate, bool tradingDay) {
  DateRange r{lastStored ? *lastStored : YearBefore(tradeDate), tradingDay ? DayBefore(tradeDate) : tradeDate};
  // A table that already reaches past the end (items of today filed on a trading day) asks nothing.
  if (DayNumber(r.from) >= DayNumber(r.to)) return std::nullopt;
  return r;
}

HistoryNewsTable::HistoryNewsTable(std::string code, std::string dir) : code_(std::move(code)), dir_(std::move(dir)) {
  Reload();
}

HistoryNewsTable::~HistoryNewsTable() {
  if (handle_) hisCloseStockNewsTable(handle_);
}

void HistoryNewsTable::Reload() {
  // The old handle is closed first, so only one stays open. Reopening shows the rows filed since
  // the last read.
  if (handle_) hisCloseStockNewsTable(handle_);
  handle_ = hisOpenStockNewsTable(code_.c_str(), dir_.c_str());
}

// A missing table or a negative count reads as empty.
int HistoryNewsTable::count() const { return handle_ ? std::max(0, hisGetNewsCount(handle_)) : 0; }
std::string HistoryNewsTable::source(int row) const { return Read(hisGetSourceAtRow, handle_, row); }
std::string HistoryNewsTable::key(int row) const { return Read(hisGetKeyAtRow, handle_, row); }
std::string HistoryNewsTable::head(int row) const { return Read(hisGetHeadAtRow, handle_, row, 1024); }

bool HistoryNewsTable::time(int row, int& hour, int& minute, int& second) const {
  uint16_t h = 0, mi = 0, s = 0;
  if (!hisGetDateTimeAtRow(handle_, row, nullptr, nullptr, nullptr, &h, &mi, &s)) return false;
  hour = h, minute = mi, second = s;
  return true;
}

std::optional<Ymd> HistoryNewsTable::date(int row) const {
  uint16_t y = 0, mo = 0, d = 0;
  if (!hisGetDateTimeAtRow(handle_, row, &y, &mo, &d, nullptr, nullptr, nullptr)) return std::nullopt;
  // Only the ranges are checked here, not the number of days in the month.
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  return Ymd{y, mo, d};
}

std::string HistoryNewsTable::content(int row) const {
  // Bodies are HTML documents: kept byte for byte up to the buffer, only made valid UTF-8.
  std::vector<char> buf(kBodyBuffer + 1, '\0');
  const uint32_t n = hisGetContentAtRow(handle_, row, buf.data(), kBodyBuffer);
  std::string_view body(buf.data(), std::min(n, kBodyBuffer));
  if (const size_t nul = body.find('\0'); nul != std::string_view::npos) body = body.substr(0, nul);
  return ValidUtf8(body);
}

std::string HistoryTitleLine(const HistoryNewsTable& table, int row) {
  const Ymd d = table.date(row).value_or(Ymd{});
  char text[32];
  // A missing date prints as 0000/00/00. The modulos hold each number to its width, so the line
  // fits the buffer.
  std::snprintf(text, sizeof text, " %04d/%02d/%02d ", d.year % 10000, d.month % 100, d.day % 100);
  return NewsTag(table, row) + text + table.head(row);
}

std::vector<int> NewsDays(const HistoryNewsTable& table) {
  std::vector<int> days;
  for (int row = 0, n = table.count(); row < n; ++row)
    if (const auto d = table.date(row)) days.push_back(DayNumber(*d));
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  return days;
}

int RowForDay(const HistoryNewsTable& table, int yyyymmdd) {
  int best = -1, bestDay = 0;
  for (int row = 0, n = table.count(); row < n; ++row) {
    const auto d = table.date(row);
    if (!d) continue;
    const int day = DayNumber(*d);
    // Using >= lets a later row of the same day win. For example, days 5, 7, 7, 9 in rows 0..3,
    // asked for day 8, give row 2.
    if (day <= yyyymmdd && day >= bestDay) best = row, bestDay = day;
  }
  // If no dated row falls on or before the day, the last row is used, which is -1 for an empty
  // table.
  return best >= 0 ? best : table.count() - 1;
}

int UpdateHistoryTitles(HistoryNewsTable& table, const Ymd& tradeDate, bool tradingDay, const NewsQuery& query,
                        bool* asked) {
  if (asked) *asked = false;
  const int n = table.count();
  // The last row's date stands for the last stored item. When that row has no valid date, the
  // range starts a year back.
  const auto range = HistoryNewsRange(n > 0 ? table.date(n - 1) : std::nullopt, tradeDate, tradingDay);
  if (!range) return 0;
  if (asked) *asked = true;
  const int status = query(NewsTitleRequest("HISNEWSTITLE", range->from, range->to, table.code()), table.dir());
  // The table is reloaded whatever the status.
  table.Reload();
  return status;
}

std::string HistoryNewsError(int status) {
  std::string why;
  // -1 is read as no configured site. That is also what QueryGatewayNews returns when it has no
  // site to try.
  if (status == -1) {
    why = LangText("IDV_HISNEWS", "NOSITE", "未设置资讯网关");
  } else {
    char text[512] = {};
    KovaGetErrMessage(text, sizeof text);
    // The buffer starts zeroed, so an empty message falls back to the status number.
    why = text[0] ? ValidUtf8(text) : std::to_string(status);
  }
  return "DownLoad News -" + why;
}

std::string HistoryNewsBody(HistoryNewsTable& table, int row, const NewsQuery& query, std::string_view errorText,
                            bool* fetched) {
  if (fetched) *fetched = false;
  if (row < 0 || row >= table.count()) return NewsErrorPage(errorText);
  std::string body = table.content(row);
  if (!body.empty()) return body;
  if (fetched) *fetched = true;
  // The key is taken before the fetch, because the reload may move rows.
  const std::string key = table.key(row);
  // A row without a valid date sends 00000000 as its date field.
  const Ymd d = table.date(row).value_or(Ymd{});
  if (query(HisNewsContentRequest(table.source(row), key, Yyyymmdd(d)), table.dir()) == 0) {
    table.Reload();
    // The fetch may have filed more rows: find the item again by its key.
    for (int r = 0, n = table.count(); r < n; ++r)
      if (table.key(r) == key) {
        body = table.content(r);
        break;
      }
  }
  return body.empty() ? NewsErrorPage(errorText) : body;
}
}  // namespace pelicart::info
