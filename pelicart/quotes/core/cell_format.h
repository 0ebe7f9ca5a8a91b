// The one cell formatter of the quote views: the text and colour of a value of one field code for
// one stock, on a black background. Every panel and the quote list format through it.
//   0                    empty text, white
//   prices               v / 10^d, d = the stock's decimals (0 .. 3), "%.0f" .. "%.3f"
//   amount               >= 100,000,000: "%.2f" + hundred-million unit; >= 10,000: "%.2f" +
//                        ten-thousand unit; else "%.0f" (unit texts from KAV_UNIT)
//   volumes and counts   "%.0f"
//   change               "%+.*f" by d (the three-decimal form drops one trailing zero), the
//                        sign replaced by the KAV_UNIT UP / DOWN marker
//   percentages          hundredths of a percent, "%.2f%%"; ratios ten-thousandths, "%.2f"
//   times                HHMMSS, "%02d:%02d:%02d"
// Colours: a price at the upper limit red (255, 80, 80), at the lower limit green (102, 255, 102),
// else against yesterday's close (above red, below green, equal white); change and percentage by
// their sign; outer volume, first bid volume and the code red; the name green; short interest
// yellow; fixed volume by the stock's price type (0 white, 1 green, 2 red); the rest white.
#pragma once
#include <cstdint>
#include <string>

namespace pelicart::quotes {

using Rgb = uint32_t;  // 0xRRGGBB
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kRed = 0xFF5050;
inline constexpr Rgb kGreen = 0x66FF66;
inline constexpr Rgb kYellow = 0xFFFF66;

struct Cell {
  std::string text;  // UTF-8
  Rgb colour = kWhite;
  bool operator==(const Cell&) const = default;
};

// What the formatter needs of the stock besides the value.
struct PriceContext {
  int decimals = 2;
  int64_t yst = 0, upStop = 0, dnStop = 0;
  int priceType = 0;  // status bits 6-7
};

Cell FormatCell(uint32_t code, int64_t value, const PriceContext& stock);

// The unit texts are looked up at most once a second; this makes the next cell look them up now
// (after a language switch).
void ReloadUnitTexts();

// Pieces the panels use directly.
std::string PriceText(int64_t value, int decimals);          // "" for 0
std::string AmountText(int64_t value);                         // "" for 0
std::string ChangeText(int64_t value, int decimals);          // "" for 0
Rgb PriceColour(int64_t value, const PriceContext& stock);   // white for 0
std::string TimeText(int64_t hhmmss);                          // "" for 0

}  // namespace pelicart::quotes
