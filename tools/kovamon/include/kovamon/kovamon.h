// kovamon_core: the logic of the console quote monitor, usable without a terminal.
//   options.h          the command line
//   feed_keeper.h      login, feed, session, directory files, reconnecting (reconnect.h)
//   notify_queue.h     notifier messages handed from the reader thread to the screen's thread
//   quote_table.h      the rows shown, kept current from the messages; sort orders
//   format.h           table, CSV and JSON text of rows
//   directory_files.h  the day's directory files
#pragma once
#include "kovamon/directory_files.h"
#include "kovamon/feed_keeper.h"
#include "kovamon/format.h"
#include "kovamon/notify_queue.h"
#include "kovamon/options.h"
#include "kovamon/quote_row.h"
#include "kovamon/quote_table.h"
#include "kovamon/reconnect.h"
#include "kovamon/text_width.h"
