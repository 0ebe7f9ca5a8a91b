/*
 * Holds one lazily loaded context in a function-local static; clearing loaded makes the next
 * Context call read the directory, parameters and period again.
 */
#include "analysis/core/history_context.h"

#include "analysis/core/periods.h"
#include "platform/home.h"
#include "shell/core/config.h"

namespace pelicart::analysis {

HistoryContext& Context() {
  static HistoryContext context;
  if (!context.loaded) {
    context.dir = config::HistoryDir();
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
  // Invalid periods are ignored and not stored.
  if (!IsValidPeriod(period)) return;
  Context().period = period;
  StorePeriod(period);
}

}  // namespace pelicart::analysis
