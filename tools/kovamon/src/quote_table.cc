/*
 * Keeps the monitor's rows, either every stock in the store or a chosen list of codes, with index_
 * mapping each code to its position in rows_. Reload rebuilds both. Apply takes a batch of drained
 * notes and re-reads only the rows they name, or every row after a full-quote note. Sorted returns
 * a sorted copy and leaves the stored order alone, and NextSortKey cycles through the orders that
 * SortRows applies.
 */
#include "kovamon/quote_table.h"

#include <algorithm>
#include <cstdio>

#include "quarry/quarry.h"
#include "zel/notify.h"

namespace kovamon {

// Six steps from kListed come back to kListed, which is how the 's' key walks through every order.
SortKey NextSortKey(SortKey key) {
  switch (key) {
    case SortKey::kListed: return SortKey::kChangeDown;
    case SortKey::kChangeDown: return SortKey::kChangeUp;
    case SortKey::kChangeUp: return SortKey::kAmountDown;
    case SortKey::kAmountDown: return SortKey::kVolumeDown;
    case SortKey::kVolumeDown: return SortKey::kCode;
    case SortKey::kCode: return SortKey::kListed;
  }
  return SortKey::kListed;
}

const char* SortKeyName(SortKey key) {
  switch (key) {
    case SortKey::kListed: return "as listed";
    case SortKey::kChangeDown: return "change % (top gainers)";
    case SortKey::kChangeUp: return "change % (top losers)";
    case SortKey::kAmountDown: return "amount";
    case SortKey::kVolumeDown: return "volume";
    case SortKey::kCode: return "code";
  }
  return "";
}

void SortRows(std::vector<QuoteRow>& rows, SortKey key) {
  // Rows without a trade (or unknown) go last in the change orders, whatever their sign.
  const auto traded = [](const QuoteRow& r) { return r.known && r.last != 0; };
  switch (key) {
    case SortKey::kListed:
      return;
    case SortKey::kChangeDown:
    case SortKey::kChangeUp: {
      const bool down = key == SortKey::kChangeDown;
      std::stable_sort(rows.begin(), rows.end(), [&](const QuoteRow& a, const QuoteRow& b) {
        // A traded row sorts before an untraded one in both directions, so stocks without a trade
        // stay at the end.
        if (traded(a) != traded(b)) return traded(a);
        const long x = a.ChangeBasisPoints(), y = b.ChangeBasisPoints();
        return down ? x > y : x < y;
      });
      return;
    }
    case SortKey::kAmountDown:
      // The sorts are stable, so equal values keep their listed order.
      std::stable_sort(rows.begin(), rows.end(), [](const QuoteRow& a, const QuoteRow& b) { return a.amount > b.amount; });
      return;
    case SortKey::kVolumeDown:
      std::stable_sort(rows.begin(), rows.end(), [](const QuoteRow& a, const QuoteRow& b) { return a.volume > b.volume; });
      return;
    case SortKey::kCode:
      std::stable_sort(rows.begin(), rows.end(), [](const QuoteRow& a, const QuoteRow& b) { return a.code < b.code; });
      return;
  }
}

QuoteTable::QuoteTable(std::vector<std::string> codes) : codes_(std::move(codes)) {}

void QuoteTable::Reload() {
  rows_.clear();
  index_.clear();
  if (codes_.empty()) {
    const unsigned long count = RdmGetStockCount();
    rows_.reserve(count);
    for (unsigned long i = 0; i < count; ++i) {
      QuoteRow r = ReadRowAt(RdmGetStockCtxByIter(static_cast<int>(i)));
      // Rows the store cannot read, and codes already seen, are skipped, so the whole-market table
      // holds each code once.
      if (!r.known || index_.count(r.code)) continue;
      index_.emplace(r.code, rows_.size());
      rows_.push_back(std::move(r));
    }
    return;
  }
  rows_.reserve(codes_.size());
  for (const auto& code : codes_) {
    if (index_.count(code)) continue;  // a code given twice is shown once
    index_.emplace(code, rows_.size());
    rows_.push_back(ReadRow(code));
  }
}

void QuoteTable::Refresh(const std::string& code) {
  auto it = index_.find(code);
  if (it != index_.end()) rows_[it->second] = ReadRow(code);
}

// Returns whether anything shown may have changed, so the caller knows to redraw.
bool QuoteTable::Apply(const std::vector<feedlink::Note>& notes) {
  bool changed = false;
  bool reload = false;
  // Stocks to re-read, each once, after the walk: the store holds the latest values anyway.
  std::vector<intptr_t> handles;
  for (const feedlink::Note& n : notes) {
    if (n.code == zel::kMsgQuotesLoaded) {
      reload = true;
      handles.clear();
    } else if (n.code >= 257 && n.code <= 306) {
      if (!reload) handles.push_back(n.param);  // after a reload everything is read again anyway
    } else if (n.code == zel::kMsgTradeDate || n.code == zel::kMsgTradeTime || n.code == zel::kMsgMarketStatus ||
               n.code == zel::kMsgDisconnect || n.code == zel::kMsgDayOff || n.code == zel::kMsgClearDay) {
      changed = true;
    }
  }
  // A full-quote note anywhere in the batch overrides the per-stock notes, because handles queued
  // before it may now name other stocks.
  if (reload) {
    Reload();
    return true;
  }
  // Sorting and then removing duplicates leaves each handle once, so a stock named by many notes
  // is read only once.
  std::sort(handles.begin(), handles.end());
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
  for (intptr_t handle : handles) {
    char id[32] = {};
    unsigned long size = sizeof id;
    // Handles the store no longer knows, and stocks the table does not show, are skipped and do
    // not count as a change.
    if (!RdmGetStockID(static_cast<int>(handle), id, &size) || !index_.count(id)) continue;
    Refresh(id);
    changed = true;
  }
  return changed;
}

std::vector<QuoteRow> QuoteTable::Sorted(SortKey key) const {
  std::vector<QuoteRow> rows = rows_;
  SortRows(rows, key);
  return rows;
}

std::vector<std::string> QuoteTable::Missing() const {
  std::vector<std::string> missing;
  for (const auto& r : rows_)
    if (!r.known) missing.push_back(r.code);
  return missing;
}

std::string MarketStatusText() {
  static const char* const kStages[] = {"pre-open", "", "open", "paused", "closing auction", "closed"};
  const int stage = RdmGetTradeStage();
  // Stages outside 0 to 5, and stage 1 whose entry is empty, add no name after the date and time.
  const char* name = stage >= 0 && stage < 6 && kStages[stage][0] ? kStages[stage] : "";
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u %s", RdmGetTradeYear(), RdmGetTradeMon(),
                RdmGetTradeDay(), RdmGetTradeHour(), RdmGetTradeMin(), RdmGetTradeSec(), name);
  return buf;
}

}  // namespace kovamon
