// The cell formatter and the values of the computed field codes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform_testing/temp_home.h"
#include "quotes/core/cell_format.h"
#include "quotes/core/field_codes.h"
#include "shell/core/language.h"

namespace pelicart::quotes {
namespace {

// Builds the price context that colours and scales a cell. Limits and price type default to 0 for
// cases that do not test them. In the shared context two = Stock(2, 1000, 1100, 900), 1050 is
// above the close of 1000 and shows as "10.50" in red.
PriceContext Stock(int decimals, int64_t yst, int64_t upStop = 0, int64_t dnStop = 0, int priceType = 0) {
  PriceContext c;
  c.decimals = decimals;
  c.yst = yst;
  c.upStop = upStop;
  c.dnStop = dnStop;
  c.priceType = priceType;
  return c;
}

// One row of the table below. FormatCell gets code, value and stock, and must return exactly text
// and colour. what only names the row in a failure message.
struct FormatCase {
  const char* what;
  uint32_t code;
  int64_t value;
  PriceContext stock;
  const char* text;
  Rgb colour;
};

// In every row a value of 0 gives empty text in white, whatever the field. Amounts switch unit at
// 10000 ("1.00万") and at 100000000 ("1.00亿"), with two decimals rounded: 1234567890 gives
// "12.35亿". A price at the lower limit stays green even when the close is 0.
TEST(CellFormat, EveryFormatAndColour) {
  const PriceContext two = Stock(2, 1000, 1100, 900);
  const FormatCase cases[] = {
      {"zero price", kFieldLast, 0, two, "", kWhite},
      {"zero volume", kFieldOutVol, 0, two, "", kWhite},
      {"zero change", kFieldChange, 0, two, "", kWhite},
      {"zero amount", kFieldAmount, 0, two, "", kWhite},
      {"price above close", kFieldLast, 1050, two, "10.50", kRed},
      {"price below close", kFieldBid, 950, two, "9.50", kGreen},
      {"price at close", kFieldAsked, 1000, two, "10.00", kWhite},
      {"price at upper limit", kFieldHigh, 1100, two, "11.00", kRed},
      {"price at lower limit", kFieldLow, 900, two, "9.00", kGreen},
      {"lower limit under a zero close", kFieldLast, 900, Stock(2, 0, 1100, 900), "9.00", kGreen},
      {"no decimals", kFieldLast, 1234, Stock(0, 1000), "1234", kRed},
      {"one decimal", kFieldOpen, 1234, Stock(1, 2000), "123.4", kGreen},
      {"three decimals", kFieldLast, 1234, Stock(3, 1000), "1.234", kRed},
      {"yesterday's close is white", kFieldYst, 1000, two, "10.00", kWhite},
      {"amount below ten thousand", kFieldAmount, 9999, two, "9999", kWhite},
      {"amount of exactly ten thousand", kFieldAmount, 10000, two, "1.00万", kWhite},
      {"amount of a hundred million", kFieldAmount, 100000000, two, "1.00亿", kWhite},
      {"amount in hundred millions", kFieldAmount, 1234567890, two, "12.35亿", kWhite},
      {"fall of five hundredths", kFieldChange, -5, two, "↓0.05", kGreen},
      {"rise of five hundredths", kFieldChange, 5, two, "↑0.05", kRed},
      {"three decimals drop a trailing zero", kFieldChange, 50, Stock(3, 1000), "↑0.05", kRed},
      {"three decimals keep a digit", kFieldChange, -51, Stock(3, 1000), "↓0.051", kGreen},
      {"whole-unit change", kFieldChange, 3, Stock(0, 100), "↑3", kRed},
      {"change percentage rise", kFieldChangePct, 123, two, "1.23%", kRed},
      {"change percentage fall", kFieldChangePct, -5, two, "-0.05%", kGreen},
      {"turnover", kFieldTurnover, 250, two, "2.50%", kWhite},
      {"volume ratio", kFieldVolRatio, 15000, two, "1.50", kWhite},
      {"volume", kFieldTotalVol, 123456, two, "123456", kWhite},
      {"outer volume is red", kFieldOutVol, 10, two, "10", kRed},
      {"first bid volume is red", kFieldFirstBidVol, 10, two, "10", kRed},
      {"short interest is yellow", kFieldShortInt, 10, two, "10", kYellow},
      {"fixed volume, price type 1", kFieldFixVol, 10, Stock(2, 1000, 0, 0, 1), "10", kGreen},
      {"fixed volume, price type 2", kFieldFixVol, 10, Stock(2, 1000, 0, 0, 2), "10", kRed},
      {"yesterday's volume is white", kFieldYstVol, 10, two, "10", kWhite},
      {"pre-open time", kFieldVirtualTime, 92505, two, "09:25:05", kWhite},
  };
  // ReloadUnitTexts runs after the scratch home exists, so the unit texts are read from a home
  // without a language file. The built-in unit and arrow texts in the expected strings then apply.
  platform_testing::TempHome home;  // no language file: the built-in texts
  ReloadUnitTexts();
  for (const FormatCase& c : cases) {
    // Each row is checked on its own, and a failure names the row, so one bad format does not hide
    // the others.
    const Cell cell = FormatCell(c.code, c.value, c.stock);
    EXPECT_EQ(cell.text, c.text) << c.what;
    EXPECT_EQ(cell.colour, c.colour) << c.what;
  }
}

TEST(CellFormat, UnitTextsComeFromTheLanguageFile) {
  platform_testing::TempHome home;
  std::filesystem::create_directories(home / "Config");
  // create_directories runs first because the ofstream only opens a file and does not create the
  // Config directory.
  std::ofstream(LanguageFilePath(Language::Chinese)) << "[KAV_UNIT]\nTENTHOUSAND=W\nHUNDREDMILLION=Y\nUP=+\nDOWN=-\n";
  ReloadUnitTexts();
  const PriceContext stock = Stock(2, 1000);
  EXPECT_EQ(FormatCell(kFieldAmount, 25000, stock).text, "2.50W");
  EXPECT_EQ(FormatCell(kFieldAmount, 250000000, stock).text, "2.50Y");
  EXPECT_EQ(FormatCell(kFieldChange, -5, stock).text, "-0.05");
}

// A quoted row with two-letter position s1. With catg J or K the average-price rule applies, since
// that rule only excludes position s4.
quarry::StockRow Row(const char* catg, int decimals) {
  quarry::StockRow row;
  row.handle = 1 << 29;
  row.hasQuote = true;
  std::strcpy(row.catg, catg);
  std::strcpy(row.exPosition, "s1");
  row.decimals = static_cast<uint8_t>(decimals);
  return row;
}

// Worked values: change 1100-1000 = 100. Percent 100/1000 = 10.00% is 1000 in hundredths. Turnover
// 200/40000 = 0.50% gives 50. Ratio 200/100 = 2 is 20000 at four decimals. Volume per buy record
// 200/8 = 25 gives 2500.
TEST(FieldValue, ComputedCodesAndTheirZeroDivisors) {
  quarry::StockRow row = Row("K", 2);
  row.values[quarry::qLast] = 1100;
  row.values[quarry::qYst] = 1000;
  row.values[quarry::qVol] = 200;
  row.values[quarry::qAmt] = 2150;
  row.values[quarry::qShare] = 40000;
  row.values[quarry::q5MAVol] = 100;
  row.values[quarry::qLastBuyRec] = 8;
  EXPECT_EQ(FieldValue(row, kFieldChange), 100);
  EXPECT_EQ(FieldValue(row, kFieldChangePct), 1000);       // 10.00 %
  EXPECT_EQ(FieldValue(row, kFieldAverage), 2150 * 1000 / 200);
  EXPECT_EQ(FieldValue(row, kFieldTurnover), 50);          // 0.50 %
  EXPECT_EQ(FieldValue(row, kFieldVolRatio), 20000);       // 2.00
  EXPECT_EQ(FieldValue(row, kFieldVolPerBuyRec), 2500);
  EXPECT_EQ(FieldValue(row, kFieldVolume), 200);
  EXPECT_EQ(FieldValue(row, kFieldCode), 0);  // the list supplies it

  // 990 against 1000 is a fall of 10, which is -1.00% and so -100.
  quarry::StockRow fall = row;
  fall.values[quarry::qLast] = 990;
  EXPECT_EQ(FieldValue(fall, kFieldChangePct), -100);

  // Each case sets one field so that the code's divisor or base is empty or too small. The
  // expected result is then 0, not a huge or failed value.
  struct ZeroCase {
    const char* what;
    quarry::QuoteField field;
    uint32_t value;
    uint32_t code;
  };
  const ZeroCase zeros[] = {
      {"no close", quarry::qYst, 0, kFieldChangePct},
      {"no trade", quarry::qLast, 0, kFieldChangePct},
      {"no volume", quarry::qVol, 0, kFieldAverage},
      {"no shares", quarry::qShare, 0, kFieldTurnover},
      {"one share", quarry::qShare, 1, kFieldTurnover},
      {"no five-day volume", quarry::q5MAVol, 0, kFieldVolRatio},
      {"no buy records", quarry::qLastBuyRec, 0, kFieldVolPerBuyRec},
  };
  // Each case starts from a full copy of row, so only the one named field differs.
  for (const ZeroCase& z : zeros) {
    quarry::StockRow changed = row;
    changed.values[z.field] = z.value;
    EXPECT_EQ(FieldValue(changed, z.code), 0) << z.what;
  }

  // The average price belongs to categories J and K outside position s4.
  quarry::StockRow other = row;
  // Category F is outside J and K, and J at position s4 is excluded, so both give no average.
  std::strcpy(other.catg, "F");
  EXPECT_EQ(FieldValue(other, kFieldAverage), 0);
  std::strcpy(other.catg, "J");
  std::strcpy(other.exPosition, "s4");
  EXPECT_EQ(FieldValue(other, kFieldAverage), 0);

  // A stock that left the store (or has no quote) gives nothing at all.
  quarry::StockRow gone = row;
  // With hasQuote false even a plain stored field like Last reads 0, not only the computed ones.
  gone.hasQuote = false;
  EXPECT_EQ(FieldValue(gone, kFieldLast), 0);
  EXPECT_EQ(FieldValue(gone, kFieldChangePct), 0);
}

}  // namespace
}  // namespace pelicart::quotes
