// Build without the market data store: no stock is known, so tables are never grouped by
// trading hours and today's bar is never combined.
#include "table_set.h"

namespace history {
namespace {
class CNoStore : public history_core::IRealtimeSource {
 public:
  bool TradingHours(std::string_view, int&, int&) const override { return false; }
  bool Today(std::string_view, history_core::RealtimeDay&) const override { return false; }
};
}  // namespace

const history_core::IRealtimeSource& StoreSource() {
  static CNoStore none;
  return none;
}
}  // namespace history
