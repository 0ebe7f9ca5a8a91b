/*
 * Turns a field value into display text and colour. FormatCell picks a branch by the field's kind,
 * and the text helpers divide integer values by powers of ten and print them with snprintf. A zero
 * value gives an empty text in each of them. Unit and arrow texts come from the language file
 * through a per-thread cache that refreshes at most once a second. ReloadUnitTexts expires that
 * cache so the next cell looks them up again.
 */
#include "quotes/core/cell_format.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "quotes/core/field_codes.h"
#include "shell/core/language.h"

namespace pelicart::quotes {
namespace {

// E.g. 5 decimals print as 3, and -1 prints as 0.
int ClampDecimals(int decimals) { return decimals < 0 ? 0 : decimals > 3 ? 3 : decimals; }

// Divides by ten once per decimal; e.g. 12345 with 2 decimals gives 123.45.
double Scale(int64_t value, int decimals) {
  double v = static_cast<double>(value);
  for (int i = 0; i < decimals; ++i) v /= 10.0;
  return v;
}

// The format takes the precision before the value, as in "%.*f". snprintf truncates any result
// longer than the 64-byte buffer.
std::string Printf(const char* format, double value, int precision) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, precision, value);
  return buffer;
}

// The unit texts, looked up again at most once a second (a list formats thousands of cells a
// second; the language file is checked for changes on every lookup).
struct UnitTexts {
  std::string tenThousand, hundredMillion, up, down;
};
// Thread-local, so each formatting thread keeps its own cache without locking; the zero time point
// makes the first lookup load the texts.
thread_local std::chrono::steady_clock::time_point unitsExpire{};

const UnitTexts& Units() {
  thread_local UnitTexts units;
  const auto now = std::chrono::steady_clock::now();
  // All four texts are reloaded together, so they always come from the same lookup round.
  if (now >= unitsExpire) {
    units.tenThousand = LangText("KAV_UNIT", "TENTHOUSAND", "万");
    units.hundredMillion = LangText("KAV_UNIT", "HUNDREDMILLION", "亿");
    units.up = LangText("KAV_UNIT", "UP", "↑");
    units.down = LangText("KAV_UNIT", "DOWN", "↓");
    unitsExpire = now + std::chrono::seconds(1);
  }
  return units;
}

Rgb SignColour(int64_t value) { return value > 0 ? kRed : value < 0 ? kGreen : kWhite; }

}  // namespace

// Resets only the calling thread's expiry; other threads keep their texts until their own second
// runs out.
void ReloadUnitTexts() { unitsExpire = {}; }

std::string PriceText(int64_t value, int decimals) {
  if (value == 0) return {};
  const int d = ClampDecimals(decimals);
  return Printf("%.*f", Scale(value, d), d);
}

std::string AmountText(int64_t value) {
  if (value == 0) return {};
  const double v = static_cast<double>(value);
  // E.g. 123456789 gives "1.23" plus the hundred-million unit, 56789 gives "5.68" plus the
  // ten-thousand unit, and 9999 stays "9999".
  if (value >= 100000000 || value <= -100000000)
    return Printf("%.*f", v / 100000000.0, 2) + Units().hundredMillion;
  if (value >= 10000 || value <= -10000) return Printf("%.*f", v / 10000.0, 2) + Units().tenThousand;
  return Printf("%.*f", v, 0);
}

std::string ChangeText(int64_t value, int decimals) {
  if (value == 0) return {};
  const int d = ClampDecimals(decimals);
  // With 3 decimals one trailing zero goes; e.g. 1230 prints "+1.230" and becomes "+1.23". With 2
  // decimals, -50 gives "-0.50", shown as the down marker followed by "0.50".
  std::string text = Printf("%+.*f", Scale(value, d), d);
  if (d == 3 && text.back() == '0') text.pop_back();
  // The sign becomes the rise / fall marker.
  return (value > 0 ? Units().up : Units().down) + text.substr(1);
}

std::string TimeText(int64_t hhmmss) {
  // Zero or negative values give an empty text; e.g. 93005 prints as "09:30:05".
  if (hhmmss <= 0) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(hhmmss / 10000 % 100),
                static_cast<int>(hhmmss / 100 % 100), static_cast<int>(hhmmss % 100));
  return buffer;
}

Rgb PriceColour(int64_t value, const PriceContext& stock) {
  if (value == 0) return kWhite;
  // The limit checks come before the comparison with the close, and a zero limit or zero close is
  // treated as unknown.
  if (stock.upStop != 0 && value == stock.upStop) return kRed;
  if (stock.dnStop != 0 && value == stock.dnStop) return kGreen;
  if (stock.yst == 0) return kWhite;
  return value > stock.yst ? kRed : value < stock.yst ? kGreen : kWhite;
}

Cell FormatCell(uint32_t code, int64_t value, const PriceContext& stock) {
  Cell cell;
  if (value == 0) return cell;
  // Every listed kind returns from its own case; the final return covers only a kind value outside
  // them.
  switch (KindOf(code)) {
    case FieldKind::kPrice:
      cell.text = PriceText(value, stock.decimals);
      // Yesterday's close and the limits are reference prices, coloured by what they are.
      if (code == kFieldYst) cell.colour = kWhite;
      else if (code == kFieldUpStop) cell.colour = kRed;
      else if (code == kFieldDnStop) cell.colour = kGreen;
      else cell.colour = PriceColour(value, stock);
      return cell;
    case FieldKind::kChange:
      cell.text = ChangeText(value, stock.decimals);
      cell.colour = SignColour(value);
      return cell;
    case FieldKind::kAmount:
      cell.text = AmountText(value);
      return cell;
    case FieldKind::kPercent:
      // Percentages are hundredths, so 1234 prints "12.34%"; only the change-percent field is
      // coloured by its sign.
      cell.text = Printf("%.*f%%", static_cast<double>(value) / 100.0, 2);
      if (code == kFieldChangePct) cell.colour = SignColour(value);
      return cell;
    case FieldKind::kRatio:
      // Ratios are ten-thousandths, so 15000 prints "1.50".
      cell.text = Printf("%.*f", static_cast<double>(value) / 10000.0, 2);
      return cell;
    case FieldKind::kTime:
      cell.text = TimeText(value);
      return cell;
    case FieldKind::kListText:
      return cell;  // the list supplies these texts
    case FieldKind::kVolume:
      cell.text = Printf("%.*f", static_cast<double>(value), 0);
      switch (code) {
        case kFieldOutVol: case kFieldFirstBidVol: cell.colour = kRed; break;
        case kFieldShortInt: cell.colour = kYellow; break;
        case kFieldFixVol:
          // Price type 1 is green, 2 is red, and any other value is white.
          cell.colour = stock.priceType == 1 ? kGreen : stock.priceType == 2 ? kRed : kWhite;
          break;
        default: break;
      }
      return cell;
  }
  return cell;
}

}  // namespace pelicart::quotes
