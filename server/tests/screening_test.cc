// Screening against the simulated market: results agree with the model's own values, the area,
// the reverse flag and the combination of conditions select the right stocks, and every
// condition ID of the catalogue gives a sound result.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "rivez/coding.h"
#include "rivezd/history_gen.h"
#include "rivezd/screening.h"
#include "test_market.h"

using namespace rivezd;
using rivezd_test::TestMarket;

namespace {

// Tests stock screening by running it against a simulated market and comparing the codes it
// returns with values computed from the model itself. One market is built once per suite and run
// to 10:15:00, and every test shares it together with one day-history cache. Run packs up to five
// conditions, calls EncodeScreening and splits its output into 16-byte code fields. Area and
// Change rebuild the expected selection for each test. Running the reverse query and merging its
// result with the direct one must give back the whole area.
class Screening : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The seed is 11 and there are 120 generated stocks, so the selections below are the same on
    // every run.
    t = new TestMarket(11, 120);
    // 10 * 3600 + 15 * 60 is 36900, which is 10:15:00, well into trading, so most stocks have a
    // last price that differs from yesterday's close.
    t->RunTo(10 * 3600 + 15 * 60);
    history = new DayHistoryCache;
  }
  static void TearDownTestSuite() {
    delete history;
    delete t;
  }

  static std::vector<std::string> Run(uint16_t group, bool reverse, std::initializer_list<Condition> list) {
    // There is room for at most five conditions. Slots that are not filled keep Condition's
    // default state.
    Condition c[5];
    size_t i = 0;
    for (const Condition& x : list) c[i++] = x;
    Bytes out;
    EncodeScreening(*t->market, *history, group, reverse, c, out);
    // Each selected stock takes one fixed 16-byte field, so any remainder would mean a torn
    // record.
    EXPECT_EQ(out.size() % 16, 0u);
    std::vector<std::string> codes;
    // TextLength trims the field's padding, so "600000K" comes back without trailing bytes.
    for (size_t at = 0; at + 16 <= out.size(); at += 16)
      codes.emplace_back(reinterpret_cast<const char*>(out.data() + at), rivez::TextLength(out.data() + at, 16));
    return codes;
  }
  // The stocks of an area (thousands digit of the group: 1 all, 2 Shanghai, 3 Shenzhen).
  static std::set<std::string> Area(int area) {
    std::set<std::string> out;
    for (const auto& s : t->market->securities()) {
      if (s.isIndex()) continue;
      if ((area == 2 && s.security->exchange != Exchange::kShanghai) ||
          (area == 3 && s.security->exchange != Exchange::kShenzhen))
        continue;
      out.insert(s.security->code);
    }
    return out;
  }
  // The change is in ten-thousandths of yesterday's close. For example, yst 1000 and last 1010
  // give (1010 - 1000) * 10000 / 1000 = 100. A stock that has not traded yet (last 0) is priced at
  // yst and so has a change of 0.
  static int64_t Change(const SecurityState& s) { return (int64_t{s.last > 0 ? s.last : s.yst} - s.yst) * 10000 / s.yst; }
  static std::set<std::string> Set(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

  static TestMarket* t;
  static DayHistoryCache* history;
};
TestMarket* Screening::t = nullptr;
DayHistoryCache* Screening::history = nullptr;

TEST_F(Screening, ChangeConditionSelectsExactlyTheStocksTheModelSaysInOrder) {
  for (int area : {1, 2, 3}) {
    SCOPED_TRACE(area);
    // The area goes in the thousands digit: area 2 gives 2000 + 11000 - 1000 + 3 = 12003.
    const uint16_t group = static_cast<uint16_t>(area * 1000 + 11000 - 1000 + 3);  // 11003, 12003, 13003
    const auto hits = Run(group, false, {{2012, 100}});
    std::set<std::string> expected;
    for (const std::string& code : Area(area))
      if (Change(*t->market->Find(code)) >= 100) expected.insert(code);
    EXPECT_EQ(Set(hits), expected);
    EXPECT_FALSE(expected.empty()) << "the fixture market should have risers";
    for (size_t i = 1; i < hits.size(); ++i)
      EXPECT_GE(Change(*t->market->Find(hits[i - 1])), Change(*t->market->Find(hits[i]))) << "largest change first";

    // Reverse: the other stocks of the area.
    std::set<std::string> all = Set(Run(group, true, {{2012, 100}}));
    all.insert(hits.begin(), hits.end());
    EXPECT_EQ(all, Area(area));
  }
}

TEST_F(Screening, ConditionsCombineAndHistoryConditionsFollowTheDaySeries) {
  const auto rising = Set(Run(11000, false, {{2012, 0}}));
  const auto main = Set(Run(11000, false, {{1051, 1}}));
  std::set<std::string> both;
  for (const auto& c : rising)
    if (main.count(c)) both.insert(c);
  // Two conditions in one query must select the intersection of what each one selects on its own.
  EXPECT_EQ(Set(Run(11000, false, {{2012, 0}, {1051, 1}})), both);
  EXPECT_FALSE(main.count("300750J")) << "ChiNext is not the main board";

  // Last above its 5-day average, from the day series the client's chart receives.
  const auto above = Set(Run(11000, false, {{2021, 5}}));
  int checked = 0;
  for (const auto& s : t->market->securities()) {
    if (s.isIndex()) continue;
    // The day bars exclude today. The average adds today's price, which is the last price or
    // yesterday's close, to the closes of the four most recent bars and divides by five.
    const auto bars = DayBars(*t->market, s, Date{2024, 5, 1});
    ASSERT_GE(bars.size(), 4u);
    double sum = s.last > 0 ? s.last : s.yst;
    // This starts four bars from the end, which is why at least four bars were asserted above.
    for (size_t i = bars.size() - 4; i < bars.size(); ++i) sum += bars[i].close;
    const bool expected = (s.last > 0 ? s.last : s.yst) > sum / 5;
    EXPECT_EQ(above.count(s.security->code) == 1, expected) << s.security->code;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST_F(Screening, TopPercentUnknownAndEmptyQueries) {
  const size_t n = Area(1).size();
  const auto top = Run(11000, false, {{1081, 10}});
  // (n + 9) / 10 rounds ten percent up: with 126 stocks the top group holds 13.
  EXPECT_EQ(top.size(), (n + 9) / 10);
  // They are the largest changes of the market.
  int64_t lowestTop = INT64_MAX, highestOther = INT64_MIN;
  const auto topSet = Set(top);
  // Each stock updates one of two bounds: the smallest change among the top stocks or the largest
  // change among the others. The top group is right when the first bound is not below the second.
  for (const auto& code : Area(1))
    (topSet.count(code) ? lowestTop : highestOther) =
        topSet.count(code) ? std::min(lowestTop, Change(*t->market->Find(code)))
                           : std::max(highestOther, Change(*t->market->Find(code)));
  EXPECT_GE(lowestTop, highestOther);

  EXPECT_TRUE(Run(11000, false, {{2999, 5}}).empty()) << "an unknown condition is met by no stock";
  EXPECT_TRUE(Run(11000, false, {}).empty()) << "no condition";
  // Every stock's change is at least INT32_MIN, so the query returns the whole market.
  EXPECT_EQ(Run(11000, false, {{2012, INT32_MIN}}).size(), n) << "every change is above the lowest value";
}

TEST_F(Screening, EveryConditionOfTheCatalogueSplitsTheAreaSoundly) {
  // The list includes boundary values as well as typical ones (-1, INT32_MAX, INT32_MIN), so
  // out-of-range thresholds are also checked for a clean split.
  const std::pair<uint16_t, int32_t> catalogue[] = {
      {2011, 5},   {2012, 150}, {2021, 10},  {2022, 5},   {2031, 10},  {2032, 5},    {2041, 2},   {2042, 2},
      {2043, 20},  {2044, 50},  {2051, 2},   {2052, 2},   {2053, 20},  {2054, 300},  {2061, 20},  {2066, 20},
      {2071, 0},   {2072, 0},   {2073, 0},   {2081, 150}, {2082, 80},  {2091, 5000}, {2092, 5000}, {2101, 1000},
      {2102, 1000}, {2111, 20}, {2112, 10},  {2113, 1000}, {2121, 50}, {2122, 50},   {2131, 50},  {2132, 50},
      {2141, 500}, {2142, 1000}, {2151, 6},  {2161, 60},  {1011, 100000}, {1012, 100000}, {1021, 1000},
      {1022, 1000}, {1051, 2},  {1061, 1},   {1071, 1},   {1072, 2},   {1073, 3},    {1081, 30},  {1082, 30},
      {1083, 30},  {2011, -1},  {2161, INT32_MAX}, {2111, INT32_MAX}, {1061, INT32_MIN}};
  const auto shenzhen = Area(3);
  for (const auto& [id, value] : catalogue) {
    SCOPED_TRACE(std::to_string(id) + "=" + std::to_string(value));
    // Group 13000 limits the query to Shenzhen stocks. The direct and reverse results must be
    // disjoint and must together cover the area.
    const auto hits = Run(13000, false, {{id, value}});
    const auto others = Run(13000, true, {{id, value}});
    std::set<std::string> all = Set(hits);
    EXPECT_EQ(all.size(), hits.size()) << "no stock twice";
    for (const auto& c : others) EXPECT_TRUE(all.insert(c).second) << c << " both meets and misses";
    EXPECT_EQ(all, shenzhen);
  }
}

}  // namespace
