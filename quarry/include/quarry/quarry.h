// The market data store: the stock and group directories, the real-time quote store with the
// trade state and server parameters, the intraday detail stores, the news directory, and the
// registry-backed file locations with the look-ups over the sys text files. One process-wide
// store, alive from library load to unload; the resolver writes it, everything else reads it
// through the Rdm functions and the directory classes.
#pragma once
#include "quarry/env_var.h"
#include "quarry/group_dir.h"
#include "quarry/news_dir.h"
#include "quarry/news_file.h"
#include "quarry/quote_store.h"
#include "quarry/records.h"
#include "quarry/stock_dir.h"
#include "quarry/stock_files.h"
#include "quarry/stock_row.h"
#include "quarry/stock_table.h"
#include "quarry/tape_store.h"
