#include "table_set.h"

namespace history {

CHandleSet<CHisTable>& Tables() {
  static CHandleSet<CHisTable>* set = new CHandleSet<CHisTable>();  // outlives every caller
  return *set;
}

}  // namespace history
