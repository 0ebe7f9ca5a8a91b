// The process-wide set of open history tables and typed access to one table by handle.
#pragma once
#include <cstddef>

#include "handle_set.h"
#include "history/history.h"
#include "history_core/realtime.h"
#include "history_core/tables.h"

namespace history {

using history_core::CDayTable;
using history_core::CForeignTable;
using history_core::CHisTable;
using history_core::CMarginTable;
using history_core::CMinTable;
using history_core::TableKind;

CHandleSet<CHisTable>& Tables();

// The market data store as seen by the tables.
const history_core::IRealtimeSource& StoreSource();

// f(Table&) on a table of the given class, or fallback for an unknown handle or another kind.
template <class Table, class R, class F>
R WithTable(HISTABLE h, R fallback, F&& f) {
  return Tables().With(h, fallback, [&](CHisTable& t) -> R {
    if constexpr (std::is_same_v<Table, CHisTable>) {
      return f(t);
    } else {
      constexpr TableKind kind = std::is_same_v<Table, CDayTable>      ? TableKind::Day
                                 : std::is_same_v<Table, CMinTable>    ? TableKind::Minute
                                 : std::is_same_v<Table, CMarginTable> ? TableKind::Margin
                                                                       : TableKind::Foreign;
      if (t.Kind() != kind) return fallback;
      return f(static_cast<Table&>(t));
    }
  });
}

// Field of record `index` of a table of the given class, or 0 when the index is out of range.
template <class Table, class F>
int32_t FieldAt(HISTABLE h, int index, F&& field) {
  return WithTable<Table>(h, int32_t{0}, [&](Table& t) -> int32_t {
    if (index < 0 || static_cast<size_t>(index) >= t.Count()) return 0;
    return field(t, static_cast<size_t>(index));
  });
}

}  // namespace history
