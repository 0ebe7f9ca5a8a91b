/*
 * Keeps a registry of named start-up steps and runs them in the fixed order of StartupTableOrder.
 * It also provides three built-in steps that fill the process-wide ShellTables. Registration and
 * lookup share one mutex, but each step runs outside it. The type tables come from a date line
 * followed by code,name lines, sorted into four groups by code range.
 */
#include "startup_tables.h"

#include <charconv>
#include <map>
#include <mutex>

#include "config.h"
#include "platform/home.h"
#include "platform/profile.h"
#include "quarry/stock_table.h"

namespace pelicart {
namespace {
struct Registry {
  std::mutex m;
  std::map<std::string, TableStep> steps;
};
Registry& Steps() {
  // Allocated once and never destroyed, so registration and lookup stay usable during static
  // destruction.
  static Registry* r = new Registry;
  return *r;
}
}  // namespace

TypeTables ParseTypeTables(std::string_view text) {
  TypeTables t;
  bool first = true;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(i, end - i);
    i = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Dropped without any check, even when it looks like a code,name line.
    if (first) {  // the date line
      first = false;
      continue;
    }
    size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    int code = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + comma, code);
    // Everything before the comma must be a number: "7105,X" goes to location, while "71a,X" or
    // "7105 ,X" is skipped.
    if (ec != std::errc() || p != line.data() + comma) continue;
    Category c{code, std::string(line.substr(comma + 1))};
    // A code that parses but lies outside 7000..7399 is dropped.
    if (code >= 7000 && code < 7100) t.index.push_back(std::move(c));
    else if (code >= 7100 && code < 7200) t.location.push_back(std::move(c));
    else if (code >= 7200 && code < 7300) t.industry.push_back(std::move(c));
    else if (code >= 7300 && code < 7400) t.fund.push_back(std::move(c));
  }
  return t;
}

bool ReadTypeTables(const std::string& stk000Path, TypeTables& out) {
  std::string text;
  if (!platform::ReadFile(stk000Path, text)) return false;
  out = ParseTypeTables(text);
  return true;
}

ShellTables& Tables() {
  static ShellTables* t = new ShellTables;
  return *t;
}

const std::vector<std::string>& StartupTableOrder() {
  static const std::vector<std::string> order = {
      "CreateSmartStock",       "CreateAmtUnit",         "CreateAbbreviationInfo",
      "CreateAcceleratorInfo",  "CreateIntelTypeInfo",    "CreateIndexTypeInfo",   "CreateLocationTypeInfo",
      "CreateIndustryTypeInfo", "CreateFundTypeInfo",     "CreateStockPriceInfo",  "CreateSelfGroupInfo",
      "CreateLargeVolumeCount", "CreateStockCodeTable"};
  return order;
}

void RegisterStartupTable(const std::string& name, TableStep step) {
  Registry& r = Steps();
  std::lock_guard<std::mutex> lock(r.m);
  // Registering a name again replaces its step.
  if (step)
    r.steps[name] = std::move(step);
  else
    r.steps.erase(name);
}

bool BuildStartupTables(std::string& failedName, const std::function<bool()>& cancelled) {
  // Cancellation is checked only before each step, never while one runs.
  for (const std::string& name : StartupTableOrder()) {
    if (cancelled && cancelled()) return false;
    TableStep step;
    {
      Registry& r = Steps();
      std::lock_guard<std::mutex> lock(r.m);
      auto it = r.steps.find(name);
      if (it == r.steps.end()) continue;
      // The step is copied out so it runs without the lock held; a step that registers other steps
      // therefore does not deadlock.
      step = it->second;
    }
    if (!step()) {
      // The stock code table reports under the name of the step before it.
      failedName = name == "CreateStockCodeTable" ? "CreateLargeVolumeCount" : name;
      return false;
    }
  }
  return true;
}

bool BuildTypeTables() { return ReadTypeTables(config::SysDir() + "stk000.dat", Tables().types); }

bool BuildLargeVolumeCount() {
  Tables().largeVolumeCount =
      platform::GetPrivateProfileInt("LARGEVOLUME", "COUNT", 1000, config::SystemIni().c_str());
  return true;
}

bool BuildAllCodes() {
  std::vector<std::string> codes;
  char id[32];
  const int count = static_cast<int>(RdmGetCountOfAllStocks());
  codes.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row)
    if (RdmGetStkTblIDAtRow(row, id, sizeof id) > 0 && id[0]) codes.emplace_back(id);
  Tables().allCodes = std::move(codes);
  // Fails when not a single code was read, for example from an empty stock table.
  return !Tables().allCodes.empty();
}
}  // namespace pelicart
