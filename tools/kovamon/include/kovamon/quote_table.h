// The monitor's model: the rows it shows, kept current from the store by the notifier messages,
// and their order.
//
// With a list of codes the table holds those codes in the given order (codes the store lacks
// stay as empty rows); without one it holds every stock in the store. Apply takes drained
// messages in order: "full quotes loaded" (1) reloads every row (the store's handles change on a
// reload); a quote-field message (257-306) re-reads the row of the stock it names; the trade
// date, time and status messages (5-7) mark the status line changed. A handle that names a stock
// the table does not show is ignored, so a message that arrives after a reload can at worst
// refresh a row that did not need it.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "feedlink/notify_queue.h"
#include "kovamon/quote_row.h"

namespace kovamon {

enum class SortKey { kListed, kChangeDown, kChangeUp, kAmountDown, kVolumeDown, kCode };

// The next key of the 's' cycle, and a short name for the screen.
SortKey NextSortKey(SortKey key);
const char* SortKeyName(SortKey key);
// Orders rows in place; ties and rows without a quote keep their listed order (stable).
void SortRows(std::vector<QuoteRow>& rows, SortKey key);

class QuoteTable {
 public:
  // Empty codes: the whole market.
  explicit QuoteTable(std::vector<std::string> codes = {});

  // Re-reads every row from the store.
  void Reload();
  // Applies drained messages; true when a row or the status changed.
  bool Apply(const std::vector<feedlink::Note>& notes);

  // Rows in listed order (the code list, or the store's order).
  const std::vector<QuoteRow>& rows() const { return rows_; }
  // The rows sorted by key.
  std::vector<QuoteRow> Sorted(SortKey key) const;
  // Requested codes the store does not have.
  std::vector<std::string> Missing() const;
  bool wholeMarket() const { return codes_.empty(); }

 private:
  void Refresh(const std::string& code);

  std::vector<std::string> codes_;
  std::vector<QuoteRow> rows_;
  std::unordered_map<std::string, size_t> index_;
};

// The market's trade date, time and stage from the store, as one line ("2024-06-14 10:31:05
// trading").
std::string MarketStatusText();

}  // namespace kovamon
