// The live full-screen table (ncurses). Drains the notification queue and repaints at most ten
// times a second; keys: q quit, s next sort order, up / down / PgUp / PgDn / Home / End scroll
// the rows, left / right the value columns (code and name stay).
#pragma once
#include <atomic>
#include <string>

#include "feedlink/feed_keeper.h"
#include "feedlink/notify_queue.h"
#include "kovamon/quote_table.h"

namespace kovamon {
// Runs until the user quits or `quit` is set (by a signal); `server` heads the screen.
void RunScreen(feedlink::FeedKeeper& keeper, feedlink::NotifyQueue& queue, QuoteTable& table, SortKey sort, const std::string& server,
               const std::atomic<bool>& quit);
}  // namespace kovamon
