// Prices, percentages and times as text; CSV and JSON of rows; terminal column widths.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kovamon/format.h"
#include "kovamon/text_width.h"

namespace kovamon {
namespace {

// Builds a traded row whose change is last minus yst (zero when there is no trade) and whose other
// fields are fixed, so the expected CSV and JSON text can be written out in full.
QuoteRow Row(const std::string& code, const std::string& name, long last, long yst, int decimals = 2) {
  QuoteRow r;
  r.code = code;
  r.name = name;
  r.known = true;
  r.decimals = decimals;
  r.last = last;
  r.yst = yst;
  r.change = last ? last - yst : 0;
  r.high = last + 10;
  r.low = last - 10;
  r.bid = last - 1;
  r.ask = last + 1;
  r.volume = 123456;
  r.amount = 9876543;
  r.time = 93005;
  return r;
}

// Values are integers scaled by ten to the power of decimals: 1050 with 2 decimals is 10.50, and
// 12345 with 3 is 12.345. PriceValue must agree with the text.
TEST(FormatTest, PricesUseTheStocksDecimalCount) {
  struct Case {
    long value;
    int decimals;
    const char* text;
  } cases[] = {
      {1050, 2, "10.50"}, {5, 2, "0.05"},  {-5, 2, "-0.05"}, {-1050, 2, "-10.50"}, {0, 2, "0.00"},
      {12345, 3, "12.345"}, {7, 0, "7"},   {300000, 2, "3000.00"}, {1, 4, "0.0001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPrice(c.value, c.decimals), c.text) << c.value;
    EXPECT_DOUBLE_EQ(PriceValue(c.value, c.decimals), std::stod(c.text));
  }
}

// Change is in basis points, hundredths of a percent. (1001 - 3000) / 3000 is -0.66633, giving
// -6663, and 1/3 - 1 is -0.66666, which rounds away from zero to -6667.
TEST(FormatTest, ChangePercentIsRoundedAndZeroWithoutATradeOrAClose) {
  struct Case {
    long last, yst, basisPoints;
  } cases[] = {
      {1100, 1000, 1000},  // +10 %
      {900, 1000, -1000},
      {1001, 3000, -6663},  // -66.633.. % -> -66.63
      {2, 3, -3333},
      {1, 3, -6667},        // -66.666.. % rounds away from zero
      {0, 1000, 0},         // no trade yet
      {1000, 0, 0},         // no close
  };
  for (const Case& c : cases) EXPECT_EQ(Row("x", "", c.last, c.yst).ChangeBasisPoints(), c.basisPoints) << c.last << "/" << c.yst;
  EXPECT_EQ(FormatBasisPoints(1000, true), "+10.00");
  EXPECT_EQ(FormatBasisPoints(-6663, true), "-66.63");
  EXPECT_EQ(FormatBasisPoints(0, true), "0.00");
}

// Times arrive as HHMMSS integers. Zero and an impossible 99:99:99 both give an empty text.
TEST(FormatTest, TimesAreClockTexts) {
  EXPECT_EQ(FormatTime(93005), "09:30:05");
  EXPECT_EQ(FormatTime(150000), "15:00:00");
  EXPECT_EQ(FormatTime(0), "");
  EXPECT_EQ(FormatTime(999999), "");
}

// The second name holds a comma and quotes, so it is wrapped in quotes with each inner quote
// doubled. The change_pct of 6.25 is 50 over 800.
TEST(FormatTest, CsvHasAHeaderAndQuotesOnlyWhatNeedsIt) {
  std::vector<QuoteRow> rows = {Row("600000K", "浦发银行", 850, 800), Row("000002J", "a,\"b\"", 1000, 1000)};
  EXPECT_EQ(ToCsv(rows),
            "code,name,last,change,change_pct,volume,amount,high,low,bid,ask,time\n"
            "600000K,浦发银行,8.50,0.50,6.25,123456,9876543,8.60,8.40,8.49,8.51,09:30:05\n"
            "000002J,\"a,\"\"b\"\"\",10.00,0.00,0.00,123456,9876543,10.10,9.90,9.99,10.01,09:30:05\n");
}

// The third row has three decimals and a name that ends in an invalid byte, which must reach the
// JSON as '?'.
TEST(FormatTest, JsonIsOneArrayOfObjectsWithDecimalPrices) {
  std::vector<QuoteRow> rows = {Row("600000K", "浦发银行", 850, 800), Row("000001K", "上证指数", 300012, 300000),
                                Row("688001K", "x\xff", 12345, 12000, 3)};
  auto json = nlohmann::json::parse(ToJson(rows));
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 3u);
  const auto& a = json[0];
  for (const char* key : {"code", "name", "last", "change", "volume", "amount", "high", "low", "bid", "ask"})
    EXPECT_TRUE(a.contains(key)) << key;
  EXPECT_EQ(a["code"], "600000K");
  EXPECT_EQ(a["name"], "浦发银行");
  EXPECT_TRUE(a["last"].is_number_float());
  EXPECT_DOUBLE_EQ(a["last"].get<double>(), 8.5);
  EXPECT_DOUBLE_EQ(a["change"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(a["change_pct"].get<double>(), 6.25);
  EXPECT_EQ(a["volume"], 123456);
  EXPECT_EQ(a["amount"], 9876543);
  EXPECT_DOUBLE_EQ(a["bid"].get<double>(), 8.49);
  EXPECT_EQ(a["time"], "09:30:05");
  EXPECT_DOUBLE_EQ(json[1]["last"].get<double>(), 3000.12);
  EXPECT_DOUBLE_EQ(json[2]["last"].get<double>(), 12.345) << "three decimals";
  EXPECT_EQ(json[2]["name"], "x?") << "a broken byte from the server is replaced, not thrown on";
  // An empty list still gives a valid, empty array.
  EXPECT_EQ(nlohmann::json::parse(ToJson({})).size(), 0u);
}

// Wide names must be padded by display width rather than by bytes, so each line measures exactly
// as wide as the header.
TEST(FormatTest, TableLinesKeepTheirColumnsWithWideNames) {
  const std::string a = TableLine(Row("600000K", "浦发银行", 850, 800));
  const std::string b = TableLine(Row("600001K", "ab", 850, 800));
  EXPECT_EQ(DisplayWidth(a), DisplayWidth(TableHeader()));
  EXPECT_EQ(DisplayWidth(b), DisplayWidth(TableHeader()));
  EXPECT_NE(a.find("+6.25"), std::string::npos);
  QuoteRow untraded = Row("600002K", "c", 0, 800);
  // A row without a trade shows no signed change.
  EXPECT_EQ(TableLine(untraded).find("+"), std::string::npos);

  // Scrolled sideways: code and name stay, the first value columns go.
  const std::string scrolled = TableLine(Row("600000K", "浦发银行", 850, 800), 5);
  EXPECT_EQ(scrolled.substr(0, 7), "600000K");
  EXPECT_NE(scrolled.find("浦发银行"), std::string::npos);
  EXPECT_EQ(scrolled.find("+6.25"), std::string::npos);
  EXPECT_NE(scrolled.find("123456"), std::string::npos) << "volume, the sixth column, is first now";
  EXPECT_EQ(DisplayWidth(scrolled), DisplayWidth(TableHeader(5)));
  EXPECT_LT(DisplayWidth(scrolled), DisplayWidth(a));
}

TEST(TextWidthTest, WideCharactersTakeTwoColumnsAndControlsAreReplaced) {
  EXPECT_EQ(DisplayWidth("abc"), 3u);
  EXPECT_EQ(DisplayWidth("浦发银行"), 8u);
  EXPECT_EQ(DisplayWidth("ST模拟0001"), 10u);
  // Each invalid byte counts as one column.
  EXPECT_EQ(DisplayWidth("\xe6\xb5"), 2u) << "a cut character counts its bytes";
  // 浦 and 发 fill four of the five columns. 银 would need six, so one space pads the rest.
  EXPECT_EQ(FitColumns("浦发银行", 5), "浦发 ") << "never half a character";
  EXPECT_EQ(FitColumns("ab", 4, true), "  ab");
  // ESC is a control character and becomes '?', which breaks the escape sequence.
  EXPECT_EQ(FitColumns("a\x1b[2Jb", 8), "a?[2Jb  ") << "no escape sequence reaches the terminal";
  EXPECT_EQ(FitColumns("a\xff", 3), "a? ");
}

// Bad sequences are replaced byte by byte. In the overlong "\xc0\x80" the lead byte is rejected
// after decoding to 0, and then the continuation byte is rejected on its own.
TEST(TextWidthTest, OnlyWellFormedCharactersPass) {
  struct Case {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"plain", "abc 浦发", "abc 浦发"},
      {"four bytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"overlong NUL", "a\xc0\x80" "b", "a??b"},
      {"overlong slash", "\xe0\x80\xaf", "???"},
      {"surrogate", "\xed\xa0\x80", "???"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
      {"cut", "x\xe6\xb5", "x??"},
      {"stray continuation", "\x80z", "?z"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace kovamon
