// A stock's news history: the history library's news table of the stock, which titles to ask the
// gateway for, and the body of a row.
//
// Titles: from the date of the last stored item (or one year before the trade date when none is
// stored) to the trade date, or to the day before it on a trading day, when today's items come
// with the real-time news. Equal dates, or a start after the end: nothing to ask. The reply
// (HISNEWSTITLE) is filed into the news table by the session API; a body missing from the table
// is fetched by key (HISNEWSCONTENT) and read back from it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "history/handles.h"
#include "info/core/gwy_catalogue.h"
#include "info/core/news.h"

namespace pelicart::info {
struct DateRange {
  Ymd from, to;
};
std::optional<DateRange> HistoryNewsRange(const std::optional<Ymd>& lastStored, const Ymd& tradeDate, bool tradingDay);
// The calendar day before `d` (across months and years).
Ymd DayBefore(const Ymd& d);
// The same day a year earlier (29 February becomes the 28th).
Ymd YearBefore(const Ymd& d);
inline int DayNumber(const Ymd& d) { return d.year * 10000 + d.month * 100 + d.day; }

// The news table of `code` in the history directory `dir`, as read when made or by Reload (a
// missing file is an empty table). Not shared between threads: each thread opens its own.
class HistoryNewsTable : public NewsStore {
 public:
  HistoryNewsTable(std::string code, std::string dir);
  ~HistoryNewsTable() override;
  HistoryNewsTable(const HistoryNewsTable&) = delete;
  HistoryNewsTable& operator=(const HistoryNewsTable&) = delete;
  void Reload();
  const std::string& code() const { return code_; }
  const std::string& dir() const { return dir_; }

  int count() const override;
  std::string source(int row) const override;
  std::string key(int row) const override;
  std::string head(int row) const override;
  bool time(int row, int& hour, int& minute, int& second) const override;
  std::string content(int row) const override;
  std::optional<Ymd> date(int row) const;

 private:
  std::string code_, dir_;
  HISNEWS handle_ = 0;
};

// "<tag> YYYY/MM/DD <headline>".
std::string HistoryTitleLine(const HistoryNewsTable& table, int row);
// The days (yyyymmdd) that have stored news, ascending, each once.
std::vector<int> NewsDays(const HistoryNewsTable& table);
// The row to show for a day: the last row of that day, else the last row before it, else the
// last row; -1 for an empty table.
int RowForDay(const HistoryNewsTable& table, int yyyymmdd);

// Brings the table's titles up to date through `query` (the table's directory is the target) and
// reads the table again. Returns the final status, 0 also when nothing had to be asked (*asked
// tells which).
int UpdateHistoryTitles(HistoryNewsTable& table, const Ymd& tradeDate, bool tradingDay, const NewsQuery& query,
                        bool* asked = nullptr);
// What a failed title update shows: "DownLoad News -" and the session API's message for the
// status (its last error text on this thread), or that no gateway site is configured (-1).
std::string HistoryNewsError(int status);
// The body of `row`: from the table, else fetched by key and read again; the error page with
// `errorText` when that fails or leaves it empty.
std::string HistoryNewsBody(HistoryNewsTable& table, int row, const NewsQuery& query, std::string_view errorText,
                            bool* fetched = nullptr);
}  // namespace pelicart::info
