// The process-wide history context of the charts: the history directory (registry value DBPath
// under Software\Brantel\Vizir\User, else "<home>/history", created when missing), the chart
// period every chart shares (registry DayType), and the technical parameters (tech.ini and the
// registry, read once). GUI thread only.
#pragma once
#include <string>

#include "analysis/core/tech_params.h"

namespace pelicart::analysis {

struct HistoryContext {
  std::string dir;
  int period = 100;
  TechParams params;
  bool loaded = false;
};

// Loads the context on first use.
HistoryContext& Context();
// Reads the directory and the parameters again (tests switch homes; the settings dialog saves).
void ReloadContext();
// Sets the shared period and stores it.
void SetContextPeriod(int period);

}  // namespace pelicart::analysis
