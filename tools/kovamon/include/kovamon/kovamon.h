// kovamon_core: the logic of the console quote monitor, usable without a terminal. The feed
// itself (keeper, reconnecting, the notification queue, directory files) is feedlink's.
//   options.h          the command line
//   quote_table.h      the rows shown, kept current from the queue's messages; sort orders
//   format.h           table, CSV and JSON text of rows
#pragma once
#include "kovamon/format.h"
#include "kovamon/options.h"
#include "kovamon/quote_row.h"
#include "kovamon/quote_table.h"
#include "kovamon/text_width.h"
