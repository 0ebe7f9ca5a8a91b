/*
 * Shows the live quote table with ncurses and runs its key loop. RunScreen waits up to one paint
 * interval in getch for a key and updates the View (sort key, first row shown, first value
 * column). At most once per interval it applies the queued notes to the table and compares the
 * feed status with the last one painted. It repaints only when something changed. Paint lays out a
 * title, a header, a body of height-3 rows coloured by the sign of the change, and a status line
 * on the last screen row.
 */
#include "screen.h"

#include <curses.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "kovamon/format.h"
#include "kovamon/text_width.h"

namespace kovamon {
namespace {

using feedlink::FeedStatus;
using feedlink::Phase;
using Clock = std::chrono::steady_clock;
constexpr auto kPaintInterval = std::chrono::milliseconds(100);
// Pair numbers start at 1 because pair 0 is the terminal's default, which unchanged rows use.
enum Pair : short { kUp = 1, kDown = 2, kStatusOk = 3, kStatusBad = 4 };

// FitColumns cuts or pads to exactly the screen width, so a line fully covers the cells it is
// drawn on. A negative width is clamped to 0.
void PutLine(int y, const std::string& text, int width) {
  mvaddstr(y, 0, FitColumns(text, static_cast<size_t>(std::max(width, 0))).c_str());
}

struct View {
  SortKey sort;
  size_t top = 0;
  // The value is 2 to kTableColumns-1. At 2 every value column shows, and each step right hides
  // one more.
  size_t from = 2;  // first value column shown after code and name
};

void Paint(const View& view, const std::vector<QuoteRow>& rows, const FeedStatus& status, const std::string& server) {
  int height = 0, width = 0;
  getmaxyx(stdscr, height, width);
  erase();
  std::string title = "kovamon  " + server + "  " + MarketStatusText();
  attron(A_BOLD);
  PutLine(0, title, width);
  attroff(A_BOLD);
  attron(A_REVERSE);
  PutLine(1, TableHeader(view.from), width);
  attroff(A_REVERSE);

  // The body gets every row except title, header and status: on a 24-row terminal that is 21 rows,
  // drawn on rows 2 to 22.
  const int body = std::max(height - 3, 0);
  for (int i = 0; i < body; ++i) {
    const size_t at = view.top + static_cast<size_t>(i);
    if (at >= rows.size()) break;
    const QuoteRow& r = rows[at];
    // A row without a trade is never coloured, whatever its change field holds.
    const long change = r.last ? r.change : 0;
    const short pair = change > 0 ? kUp : change < 0 ? kDown : 0;
    if (pair) attron(COLOR_PAIR(pair));
    PutLine(2 + i, TableLine(r, view.from), width);
    if (pair) attroff(COLOR_PAIR(pair));
  }

  std::string line = std::string("[") + PhaseName(status.phase) + "] ";
  if (status.phase == Phase::kLost || status.phase == Phase::kConnecting) {
    line += "attempt " + std::to_string(status.attempts) + " ";
  }
  if (status.phase != Phase::kLive && !status.message.empty()) line += status.message + "  ";
  // The range is one-based. With top 0, a body of 21 and 50 rows it reads "rows 1-21/50"; an empty
  // table gives "0-0/0".
  line += "sort: " + std::string(SortKeyName(view.sort)) + "  rows " +
          std::to_string(rows.empty() ? 0 : view.top + 1) + "-" +
          std::to_string(std::min(rows.size(), view.top + static_cast<size_t>(body))) + "/" +
          std::to_string(rows.size()) + "  q quit  s sort  arrows/PgUp/PgDn scroll  left/right columns";
  const short pair = status.phase == Phase::kLive ? kStatusOk : kStatusBad;
  attron(COLOR_PAIR(pair) | A_REVERSE);
  PutLine(height - 1, line, width);
  attroff(COLOR_PAIR(pair) | A_REVERSE);
  refresh();
}

}  // namespace

void RunScreen(feedlink::FeedKeeper& keeper, feedlink::NotifyQueue& queue, QuoteTable& table, SortKey sort, const std::string& server,
               const std::atomic<bool>& quit) {
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  // getch returns ERR after the interval when no key comes, so the loop keeps polling the feed
  // while the user is idle.
  timeout(static_cast<int>(kPaintInterval.count()));
  if (has_colors()) {
    start_color();
    // This lets the pairs below use -1 for the terminal's own background.
    use_default_colors();
    // Rises in red, falls in green, as the exchanges' screens show them.
    init_pair(kUp, COLOR_RED, -1);
    init_pair(kDown, COLOR_GREEN, -1);
    init_pair(kStatusOk, COLOR_GREEN, -1);
    init_pair(kStatusBad, COLOR_YELLOW, -1);
  }

  View view{sort};
  std::vector<QuoteRow> rows;
  FeedStatus shown;
  bool dirty = true;
  // Dating the last paint one interval back lets the first pass paint at once.
  auto lastPaint = Clock::now() - kPaintInterval;
  while (!quit.load()) {
    const int key = getch();
    int height = 0, width = 0;
    getmaxyx(stdscr, height, width);
    (void)width;
    // The page is at least one row, so PgUp and PgDn still move on a screen too short for a body.
    const size_t page = static_cast<size_t>(std::max(height - 3, 1));
    switch (key) {
      case 'q': case 'Q':
        endwin();
        return;
      case 's': case 'S':
        view.sort = NextSortKey(view.sort);
        view.top = 0;
        dirty = true;
        break;
      case KEY_UP: if (view.top > 0) --view.top; dirty = true; break;
      // Down, PgDn and End may move past the rows. The clamp before painting pulls top back to the
      // last full page.
      case KEY_DOWN: ++view.top; dirty = true; break;
      case KEY_PPAGE: view.top = view.top > page ? view.top - page : 0; dirty = true; break;
      case KEY_NPAGE: case ' ': view.top += page; dirty = true; break;
      case KEY_LEFT: if (view.from > 2) --view.from; dirty = true; break;
      case KEY_RIGHT: if (view.from + 1 < kTableColumns) ++view.from; dirty = true; break;
      case KEY_HOME: view.top = 0; dirty = true; break;
      case KEY_END: view.top = rows.size(); dirty = true; break;
      case KEY_RESIZE: dirty = true; break;
      default: break;
    }
    const auto now = Clock::now();
    // Keys pressed within the interval only mark the view dirty. The paint waits for the next
    // pass, which keeps repaints to ten a second.
    if (now - lastPaint < kPaintInterval) continue;
    if (table.Apply(queue.Drain())) dirty = true;
    const FeedStatus status = keeper.status();
    if (status.phase != shown.phase || status.message != shown.message || status.attempts != shown.attempts) dirty = true;
    if (!dirty) continue;
    rows = table.Sorted(view.sort);
    // Example: with 50 rows and a 21-row page the last top is 29, so the final page shows rows 30
    // to 50.
    const size_t lastTop = rows.size() > page ? rows.size() - page : 0;
    view.top = std::min(view.top, lastTop);
    Paint(view, rows, status, server);
    // Keeping the painted status means an unchanged status does not cause a repaint.
    shown = status;
    lastPaint = now;
    dirty = false;
  }
  endwin();
}

}  // namespace kovamon
