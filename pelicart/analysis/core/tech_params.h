// The chart's settings: indicator parameters, the six price averages and the chart values kept
// in the registry (key Software\Brantel\Vizir: TALINE, PMA, PMA\MA1..MA6, User).
//
// Indicator parameters come from Config/tech.ini first: one indicator a line, its code then its
// parameters, numbers separated by blanks or commas (lines of up to 256 characters). A parameter
// the file leaves out or gives as 0 is read from the registry (TALINE, or PMA for the volume
// kinds), and a registry value that is missing or 0 gives the built-in default. A missing
// tech.ini leaves every parameter to the registry and the defaults (fileLoaded tells the caller
// to warn).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelicart::analysis {

// Indicator kinds offered: 1 VOL, 2 REC, 3 AMT, 4 MTM, 5 KD, 6 KDJ, 7 BIAS, 8 MACD, 9 RSI, 10 WMSR,
// 11 ARBR, 12 PSY, 13 DMI, 14 TOWER, 15 K (plain K-line), 16 OBV, 17 SAR.
inline constexpr int kKindCount = 17;
inline constexpr int kPlainK = 15;
inline constexpr int kKindSar = 17;

struct ParamSpec {
  const char* name;  // registry value
  int fallback;
};
struct KindInfo {
  int code;
  const char* key;        // Language.ini key in IDV_HISTORY
  const char* name;       // default display name
  const char* regKey;     // registry sub-key of the parameters
  std::vector<ParamSpec> params;
};
// 0 (code out of range) gives an empty kind.
const KindInfo& Kind(int code);
bool IsOfferedKind(int code);
// A stored overlay kind for the price pane: 15 and above that is offered, else 15.
int OverlayKind(int stored);

struct MaLine {
  int period = 0;
  bool show = true;
  uint32_t color = 0;  // 0xRRGGBB
};

struct TechParams {
  std::array<std::vector<int>, kKindCount + 1> params;  // by code; [0] unused
  std::array<MaLine, 6> ma;
  bool mvShow1 = true, mvShow2 = true;
  int wpl = 3;           // bar step
  int taLineType = 4;
  int lineLayout = 15;   // price-pane overlay
  bool revEx = false;    // right adjustment
  int dayType = 100;     // period
  bool fileLoaded = false;

  int Param(int code, size_t index) const;
};

// The defaults of every value, as if neither file nor registry held anything.
TechParams DefaultParams();
// Tokens of one tech.ini line (decimal integers split at blanks and commas; a token that is not a
// number reads as 0).
std::vector<int> ParseTechLine(std::string_view line);
// Reads tech.ini (path) and the registry.
TechParams LoadTechParams(const std::string& techIniPath);
// Writes the indicator parameters, the averages and the chart values to the registry.
bool SaveTechParams(const TechParams& p);
// Registry writes of the values the chart changes as the user works.
void StoreStep(int step);
void StorePeriod(int period);
void StoreRevEx(bool on);
void StoreLineLayout(int kind);

}  // namespace pelicart::analysis
