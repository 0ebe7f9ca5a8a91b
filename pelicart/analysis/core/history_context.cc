#include "analysis/core/history_context.h"

#include "analysis/core/periods.h"
#include "platform/home.h"
#include "platform/registry.h"

namespace pelicart::analysis {

HistoryContext& Context() {
  static HistoryContext context;
  if (!context.loaded) {
    std::string dir;
    if (!platform::RegQueryString("Software\\Brantel\\Vizir\\User", "DBPath", dir) || dir.empty()) {
      dir = platform::AppPath("history");
      platform::RegSetString("Software\\Brantel\\Vizir\\User", "DBPath", dir.c_str());
    }
    context.dir = platform::NativePath(dir);
    platform::MakeDirs(context.dir);
    context.params = LoadTechParams(platform::AppPath("Config/tech.ini"));
    context.period = context.params.dayType;
    context.loaded = true;
  }
  return context;
}

void ReloadContext() {
  Context().loaded = false;
  Context();
}

void SetContextPeriod(int period) {
  if (!IsValidPeriod(period)) return;
  Context().period = period;
  StorePeriod(period);
}

}  // namespace pelicart::analysis
