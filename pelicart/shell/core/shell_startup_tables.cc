/*
 * Registers the frame's two start-up steps. One walks the stock table and computes the name
 * initials of each row. The other makes sure the self-group list exists, by loading it or else
 * saving it empty.
 */
#include "shell/core/shell_startup_tables.h"

#include "platform/home.h"
#include "quarry/stock_table.h"
#include "shell/core/config.h"
#include "shell/core/pinyin_initials.h"
#include "shell/core/self_groups.h"
#include "shell/core/startup_tables.h"

namespace pelicart {

bool CreateSelfGroupInfo(const std::string& configDir) {
  SelfGroups groups(configDir);
  if (groups.Load()) return true;
  // Reached only when loading fails, so the step succeeds exactly when the empty list can be
  // written.
  return groups.Save();  // an empty list
}

void RegisterShellStartupTables() {
  RegisterStartupTable("CreateAbbreviationInfo", [] {
    const unsigned long count = RdmGetCountOfAllStocks();
    char name[128];
    for (unsigned long row = 0; row < count; ++row)
      if (RdmGetStkTblNameAtRow(static_cast<int>(row), name, sizeof name)) PinyinInitials(name);
    return true;
  });
  RegisterStartupTable("CreateSelfGroupInfo", [] { return CreateSelfGroupInfo(config::ConfigDir()); });
}

}  // namespace pelicart
