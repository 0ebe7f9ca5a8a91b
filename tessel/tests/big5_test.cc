/*
 * Tests CharSysBig5ToUniCode, which turns Big5 bytes into UTF-16 units and reports the number of
 * bytes written. The cases cover plain and mixed text, seven cells that map to U+FFFD, bytes that
 * cannot start or finish a pair, and bad arguments. A final test compares the whole two-byte grid,
 * cell by cell, against the system's iconv BIG5 converter. Each conversion goes through Convert,
 * which checks the return value and the byte count before building the string.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "tessel/helpers.h"

namespace {

// Converts with output room for exactly length units, so any write past it is caught.
std::u16string Convert(const std::string& big5) {
  // An empty input still gets one unit, so out.data() is not null; RejectsBadArguments shows that
  // a null output is refused.
  std::vector<char16_t> out(big5.empty() ? 1 : big5.size(), u'\0');
  // Starts at -1 so that a call that never writes the count yields an empty string after the
  // failed expectations.
  int bytes = -1;
  EXPECT_EQ(CharSysBig5ToUniCode(reinterpret_cast<const unsigned char*>(big5.data()), static_cast<int>(big5.size()),
                                 out.data(), &bytes),
            1);
  // The count is in bytes, two per unit: "A" followed by one pair gives 4.
  EXPECT_EQ(bytes % 2, 0);
  if (bytes < 0) return {};
  return std::u16string(out.data(), static_cast<size_t>(bytes) / 2);
}

TEST(Big5, ConvertsTextAndCountsBytes) {
  // The embedded NUL case shows that the given length, not a terminator, ends the input.
  struct Case {
    std::string in;
    std::u16string out;
  } const cases[] = {
      {"", u""},
      {"AB", u"AB"},
      {"\xA1\x40", u"\u3000"},
      {"\xA4\x40", u"\u4E00"},
      {"\xF9\xD5", u"\u9F98"},
      {std::string("x\0y", 3), std::u16string(u"x\0y", 3)},
      {"A\xA4\x40" "B\xA1\x40", u"A\u4E00B\u3000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Convert(c.in), c.out);
  }
  int bytes = 0;
  char16_t out[2];
  // A single pair into a two-unit buffer must report 2 bytes, one unit.
  ASSERT_EQ(CharSysBig5ToUniCode(reinterpret_cast<const unsigned char*>("\xA4\x40"), 2, out, &bytes), 1);
  EXPECT_EQ(bytes, 2);
}

TEST(Big5, CellsWithoutACharacterGiveReplacement) {
  for (const char* cell : {"\xA1\x5A", "\xA1\xC3", "\xA1\xC5", "\xA1\xFE", "\xA2\x40", "\xA2\xCC", "\xA2\xCE"}) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(Convert(cell), u"\uFFFD");
  }
  EXPECT_EQ(Convert("\xA3\xFE"), u"\uFFFD");  // unassigned in Big5
}

// A byte that cannot start a pair becomes U+FFFD by itself; the next byte is read afresh.
TEST(Big5, BytesOutsideThePairsGiveReplacementOneByOne) {
  // A byte that is not a valid lead, or a lead followed by a trail outside 0x40-0x7E and
  // 0xA1-0xFE, gives one U+FFFD. The next byte is then read again, so \xA4\xA0\xA4\x40 gives
  // U+FFFD, U+FFFD, U+4E00.
  struct Case {
    std::string in;
    std::u16string out;
  } const cases[] = {
      {"\x80" "A", u"\uFFFDA"},
      {"\xA0\x40", u"\uFFFD@"},
      {"\xFA\x40", u"\uFFFD@"},
      {"\xFF", u"\uFFFD"},
      {"A\xA4", u"A\uFFFD"},
      {"\xA4\x30", u"\uFFFD0"},
      {"\xA4\x7F", u"\uFFFD\x7F"},
      {"\xA4\xA0\xA4\x40", u"\uFFFD\uFFFD\u4E00"},
      {"\xF9\xFF", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Convert(c.in), c.out);
  }
}

TEST(Big5, RejectsBadArguments) {
  char16_t out[4];
  int bytes = 7;
  const auto* in = reinterpret_cast<const unsigned char*>("AB");
  // A null output, a null count or a negative length returns 0. A null input with length 0
  // succeeds and sets the count to 0.
  EXPECT_EQ(CharSysBig5ToUniCode(in, 2, nullptr, &bytes), 0);
  EXPECT_EQ(CharSysBig5ToUniCode(in, 2, out, nullptr), 0);
  EXPECT_EQ(CharSysBig5ToUniCode(in, -1, out, &bytes), 0);
  EXPECT_EQ(CharSysBig5ToUniCode(nullptr, 2, out, &bytes), 0);
  EXPECT_EQ(CharSysBig5ToUniCode(nullptr, 0, out, &bytes), 1);
  EXPECT_EQ(bytes, 0);
}

// The compiled-in table is the system converter's mapping (apart from the seven cells above).
TEST(Big5, TableMatchesTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-16LE", "BIG5");
  // glibc always ships the BIG5 converter the table was generated from.
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "no BIG5 converter";
  int compared = 0;
  // Lead bytes 0xA1..0xF9 give 89 values. Trail bytes 0x40..0x7E and 0xA1..0xFE give 63 + 94 =
  // 157. The seven replacement cells are skipped.
  for (int lead = 0xA1; lead <= 0xF9; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail > 0x7E && trail < 0xA1) continue;
      const int code = lead << 8 | trail;
      if (code == 0xA15A || code == 0xA1C3 || code == 0xA1C5 || code == 0xA1FE || code == 0xA240 ||
          code == 0xA2CC || code == 0xA2CE)
        continue;
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char16_t expected[4] = {};
      char* inPtr = in;
      size_t inLeft = 2;
      char* outPtr = reinterpret_cast<char*>(expected);
      size_t outLeft = sizeof expected;
      // Resets the converter's state so that each pair converts on its own.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
      // iconv's result is expected only when it took both bytes and wrote exactly one unit outside
      // the surrogate range. A failure or a surrogate pair must become U+FFFD.
      const bool oneUnit = rc == 0 && inLeft == 0 && outLeft == sizeof expected - 2 &&
                           (expected[0] < 0xD800 || expected[0] > 0xDFFF);
      const std::string text(in, 2);
      ASSERT_EQ(Convert(text), std::u16string(1, oneUnit ? expected[0] : u'\uFFFD')) << std::hex << code;
      ++compared;
    }
  }
  iconv_close(cd);
  // 89 × 157 = 13973 cells, minus the 7 skipped, gives 13966 comparisons.
  EXPECT_EQ(compared, 89 * 157 - 7);
}

}  // namespace
