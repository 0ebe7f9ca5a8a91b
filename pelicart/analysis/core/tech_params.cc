/*
 * Loads and saves the chart's settings. Indicator kinds form a fixed table indexed by code, and
 * each kind names its registry sub-key and its parameters with their defaults. LoadTechParams
 * starts from DefaultParams, overlays the positive values found in tech.ini, then fills each
 * remaining parameter from the registry. It reads the moving averages and chart values from the
 * registry alone. SaveTechParams writes back the parameters and averages, while the step, period,
 * adjustment and overlay are written one at a time by the Store functions.
 */
#include "analysis/core/tech_params.h"

#include <charconv>
#include <fstream>

#include "analysis/core/periods.h"
#include "analysis/core/visible_range.h"
#include "platform/registry.h"

namespace pelicart::analysis {
namespace {
constexpr const char* kTaLine = "Software\\Brantel\\Vizir\\TALINE";
constexpr const char* kPma = "Software\\Brantel\\Vizir\\PMA";
constexpr const char* kUser = "Software\\Brantel\\Vizir\\User";

const std::vector<KindInfo>& Kinds() {
  // Entry i has code i, so Kind can index the vector by code; entry 0 is the empty kind returned
  // for codes out of range.
  static const std::vector<KindInfo> kinds = {
      {0, "", "", "", {}},
      {1, "TALINE_VOL", "成交量", kPma, {{"VOL1", 6}, {"VOL2", 12}}},
      {2, "TALINE_REC", "成交笔数", kPma, {{"VOL1", 6}, {"VOL2", 12}}},
      {3, "TALINE_AMT", "成交金额", kPma, {{"VOL1", 6}, {"VOL2", 12}}},
      {4, "TALINE_MTM", "MTM", kTaLine, {{"MT1", 6}, {"MT2", 12}, {"MTM", 6}}},
      {5, "TALINE_KD", "KD", kTaLine, {{"KD_RSV", 9}, {"KD_K", 3}, {"KD_D", 3}}},
      {6, "TALINE_KDJ", "KDJ", kTaLine, {{"KD_RSV", 9}, {"KD_K", 3}, {"KD_D", 3}}},
      {7, "TALINE_BIAS", "BIAS", kTaLine, {{"BIAS1", 6}, {"BIAS2", 12}}},
      {8, "TALINE_MACD", "MACD", kTaLine, {{"MACD1", 6}, {"MACD2", 12}, {"MACD3", 9}}},
      {9, "TALINE_RSI", "RSI", kTaLine, {{"RSI1", 6}, {"RSI2", 12}}},
      {10, "TALINE_WMSR", "WMSR", kTaLine, {{"WMSR1", 3}, {"WMSR2", 12}, {"WMSR3", 24}}},
      {11, "TALINE_ARBR", "ARBR", kTaLine, {{"AR", 26}, {"BR", 26}}},
      {12, "TALINE_PSY", "PSY", kTaLine, {{"PSY1", 6}, {"PSY2", 13}}},
      {13, "TALINE_DMI", "DMI", kTaLine, {{"DMI", 14}}},
      {14, "TALINE_TOWER", "TOWER", kTaLine, {}},
      {15, "TALINE_K", "K线", kTaLine, {}},
      {16, "TALINE_OBV", "OBV", kTaLine, {}},
      {17, "TALINE_SAR", "SAR", kTaLine, {}},
  };
  return kinds;
}

// The default period and colour of each of the six averages, by index.
constexpr int kMaPeriods[6] = {6, 12, 24, 72, 144, 288};
constexpr uint32_t kMaColors[6] = {0xFFFFFF, 0xFFFF80, 0xAFEEEE, 0xFF80FF, 0xFF725A, 0xAFAFAF};

int RegInt(const char* key, const char* name, int fallback) {
  uint32_t v = 0;
  if (!platform::RegQueryDword(key, name, v)) return fallback;
  return static_cast<int>(v);
}
// A registry parameter: missing or 0 gives the default.
int RegParam(const char* key, const char* name, int fallback) {
  // Reads with a fallback of 0, so a missing value, a stored 0 and a value that reads as negative
  // all give the default.
  const int v = RegInt(key, name, 0);
  return v > 0 ? v : fallback;
}
// Sub-keys MA1..MA6 under the PMA key, for indexes 0..5.
std::string MaKey(int i) { return std::string(kPma) + "\\MA" + std::to_string(i + 1); }
}  // namespace

const KindInfo& Kind(int code) {
  const auto& k = Kinds();
  // Code 0 and any code above kKindCount give the empty entry, whose parameter list is empty.
  return code >= 1 && code <= kKindCount ? k[static_cast<size_t>(code)] : k[0];
}
bool IsOfferedKind(int code) { return code >= 1 && code <= kKindCount; }
// Only codes 15, 16 and 17 pass; every other value becomes the plain K-line.
int OverlayKind(int stored) { return stored >= kPlainK && IsOfferedKind(stored) ? stored : kPlainK; }

int TechParams::Param(int code, size_t index) const {
  if (!IsOfferedKind(code)) return 0;
  const auto& v = params[static_cast<size_t>(code)];
  // An index beyond the stored vector falls back to the kind's default. An index beyond the kind's
  // declared parameters gives 0.
  if (index < v.size()) return v[index];
  const auto& spec = Kind(code).params;
  return index < spec.size() ? spec[index].fallback : 0;
}

TechParams DefaultParams() {
  TechParams p;
  for (int code = 1; code <= kKindCount; ++code)
    for (const auto& spec : Kind(code).params) p.params[static_cast<size_t>(code)].push_back(spec.fallback);
  for (int i = 0; i < 6; ++i) p.ma[static_cast<size_t>(i)] = MaLine{kMaPeriods[i], true, kMaColors[i]};
  return p;
}

std::vector<int> ParseTechLine(std::string_view line) {
  std::vector<int> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == ',' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != ',' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) {
      int v = 0;
      // from_chars leaves v at 0 when the token does not start with a number, and it stops at the
      // first non-digit, so "12ab" reads as 12.
      std::from_chars(line.data() + i, line.data() + j, v);
      out.push_back(v);
    }
    i = j;
  }
  return out;
}

TechParams LoadTechParams(const std::string& techIniPath) {
  TechParams p = DefaultParams();
  // Parameters read from the file, indexed by code; an empty slot means no line for that code has
  // been seen yet.
  std::array<std::vector<int>, kKindCount + 1> fromFile;
  std::ifstream in(techIniPath);
  if (in) {
    // Set once the file opens, even if no line parses.
    p.fileLoaded = true;
    std::string line;
    while (std::getline(in, line)) {
      if (line.size() > 256) line.resize(256);
      auto tokens = ParseTechLine(line);
      if (tokens.empty() || !IsOfferedKind(tokens[0])) continue;
      auto& slot = fromFile[static_cast<size_t>(tokens[0])];
      if (!slot.empty()) continue;  // the first line of a code counts
      slot.assign(tokens.begin() + 1, tokens.end());
      // A line that holds only a code still marks its slot as taken, and the 0 sends its
      // parameters on to the registry.
      if (slot.empty()) slot.push_back(0);
    }
  }
  for (int code = 1; code <= kKindCount; ++code) {
    const KindInfo& k = Kind(code);
    auto& out = p.params[static_cast<size_t>(code)];
    const auto& file = fromFile[static_cast<size_t>(code)];
    for (size_t i = 0; i < k.params.size(); ++i) {
      // Positions past the file's list read as 0, and a value of 0 or less is looked up in the
      // registry and then the default. out already holds one entry per declared parameter from
      // DefaultParams, so out[i] stays in range.
      const int v = i < file.size() ? file[i] : 0;
      out[i] = v > 0 ? v : RegParam(k.regKey, k.params[i].name, k.params[i].fallback);
    }
  }
  for (int i = 0; i < 6; ++i) {
    const std::string key = MaKey(i);
    MaLine& m = p.ma[static_cast<size_t>(i)];
    m.period = RegParam(key.c_str(), "Period", kMaPeriods[i]);
    // Show uses RegInt rather than RegParam: a stored 0 hides the average, and only a missing
    // value gives 1.
    m.show = RegInt(key.c_str(), "Show", 1) != 0;
    // The mask keeps the low 24 bits, the 0xRRGGBB part.
    m.color = static_cast<uint32_t>(RegInt(key.c_str(), "Color", static_cast<int>(kMaColors[i]))) & 0xFFFFFF;
  }
  p.mvShow1 = RegInt(kPma, "MvShow1", 1) != 0;
  p.mvShow2 = RegInt(kPma, "MvShow2", 1) != 0;
  // The stored step is clamped before use.
  p.wpl = ClampStep(RegInt(kTaLine, "WPL", 3));
  p.taLineType = RegParam(kTaLine, "TALineType", 4);
  p.lineLayout = OverlayKind(RegInt(kTaLine, "LineLayout", kPlainK));
  p.revEx = RegInt(kUser, "RevEx", 0) != 0;
  const int period = RegInt(kUser, "DayType", kPeriodDay);
  // A stored period that is not a valid code falls back to the day.
  p.dayType = IsValidPeriod(period) ? period : kPeriodDay;
  return p;
}

bool SaveTechParams(const TechParams& p) {
  // Every write is attempted even after one fails; ok ends true only if all of them succeeded.
  bool ok = true;
  for (int code = 1; code <= kKindCount; ++code) {
    const KindInfo& k = Kind(code);
    for (size_t i = 0; i < k.params.size(); ++i)
      ok &= platform::RegSetDword(k.regKey, k.params[i].name, static_cast<uint32_t>(p.Param(code, i)));
  }
  for (int i = 0; i < 6; ++i) {
    const std::string key = MaKey(i);
    const MaLine& m = p.ma[static_cast<size_t>(i)];
    ok &= platform::RegSetDword(key.c_str(), "Period", static_cast<uint32_t>(m.period));
    ok &= platform::RegSetDword(key.c_str(), "Show", m.show ? 1 : 0);
    ok &= platform::RegSetDword(key.c_str(), "Color", m.color);
  }
  ok &= platform::RegSetDword(kPma, "MvShow1", p.mvShow1 ? 1 : 0);
  ok &= platform::RegSetDword(kPma, "MvShow2", p.mvShow2 ? 1 : 0);
  return ok;
}

void StoreStep(int step) { platform::RegSetDword(kTaLine, "WPL", static_cast<uint32_t>(step)); }
void StorePeriod(int period) { platform::RegSetDword(kUser, "DayType", static_cast<uint32_t>(period)); }
void StoreRevEx(bool on) { platform::RegSetDword(kUser, "RevEx", on ? 1 : 0); }
void StoreLineLayout(int kind) { platform::RegSetDword(kTaLine, "LineLayout", static_cast<uint32_t>(kind)); }

}  // namespace pelicart::analysis
