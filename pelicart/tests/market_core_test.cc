/*
 * Tests the market core's pure helpers from fixed byte strings and tables. Ranking records are
 * decoded from fixed-size binary blocks, amounts and rows are formatted and coloured per ranking
 * group, and the ranking list is parsed from a directory file. On the screening side it covers the
 * condition encoders with their ranges and scaling, group IDs, result decoding and status keys,
 * and loading the condition catalogue from a lookup function with built-in fallbacks.
 */
#include <gtest/gtest.h>

#include <map>

#include "market/core/condition_catalogue.h"
#include "market/core/ranking.h"
#include "market/core/screening.h"

namespace pelicart::market {
namespace {
// Builds one ranking record of kRankingRecordSize bytes: the name at offset 20, then three
// big-endian 32-bit values at 52, 56 and 60. For example, 0x01020304 puts the bytes 01 02 03 04 at
// 52 to 55.
std::string Record(std::string_view name, uint32_t a, uint32_t b, uint32_t c) {
  std::string r(kRankingRecordSize, '\0');
  r.replace(20, name.size(), name);
  for (auto [at, v] : {std::pair{52, a}, {56, b}, {60, c}})
    for (int i = 0; i < 4; ++i) r[at + i] = static_cast<char>(v >> (24 - 8 * i));
  return r;
}

// The larger and the smaller unit that AmountText appends.
const AmountUnits kUnits{"亿", "万"};

TEST(Rankings, RecordDecoding) {
  const std::string r = Record("浦发银行", 0x01020304, 2, 3);
  const auto three = DecodeRankings(r + r + r);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].name, "浦发银行");
  EXPECT_EQ(three[0].first, 0x01020304u);
  // A trailing partial record is dropped: 100 bytes hold one whole record, and 67 bytes hold none.
  EXPECT_EQ(DecodeRankings((r + r).substr(0, 100)).size(), 1u);
  EXPECT_TRUE(DecodeRankings(r.substr(0, 67)).empty());
  // A name that fills its 32 bytes without a NUL stays inside them.
  std::string full = r;
  full.replace(20, 32, std::string(32, 'N'));
  // The name runs from byte 20 to 51 and stops at the first value at 52.
  EXPECT_EQ(DecodeRankings(full)[0].name, std::string(32, 'N'));
}

TEST(Rankings, AmountFormat) {
  // Traced from the cases: values of 100000 and up are divided by 100000 and take the larger unit
  // (123456 gives 1.23). Values of 10 and up are divided by 10 and take the smaller unit (99999
  // gives 9999.90). Values below 10 print plain with two decimals.
  const std::pair<double, std::string> cases[] = {
      {123456, "1.23亿"}, {100000, "1.00亿"}, {99999, "9999.90万"}, {5000, "500.00万"}, {10, "1.00万"}, {5, "5.00"},
      {0, "0.00"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(AmountText(v, kUnits), text) << v;
}

TEST(Rankings, Rows) {
  const RankingRecord r{"平安银行", 1500, 12345, 93005};
  struct Case {
    int group;
    std::vector<Cell> row;
  };
  // Groups 507 and 506 show the third value 93005 as the time 09:30:05 and the second value as
  // 12.345. Groups 501 and 504 differ only in the colour of the first value. 511 shows 1500 as
  // 150.00 in the smaller unit, and the unknown group 513 gets an empty row.
  const Case cases[] = {
      {501, {{"平安银行", kYellow}, {"1500", kRise}, {"12345", kYellow}, {"9300.50万", kRise}}},
      {504, {{"平安银行", kYellow}, {"1500", kFall}, {"12345", kYellow}, {"9300.50万", kRise}}},
      {507, {{"平安银行", kYellow}, {"09:30:05", kYellow}, {"1500", kRise}, {"12.345", kWhite}}},
      {506, {{"平安银行", kYellow}, {"09:30:05", kYellow}, {"1500", kFall}, {"12.345", kWhite}}},
      {511, {{"平安银行", kYellow}, {"1500", kRise}, {"150.00万", kRise}}},
      {512, {{"平安银行", kYellow}, {"1500", kFall}, {"150.00万", kRise}}},
      {513, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const auto row = RankingRow(c.group, r, kUnits);
    ASSERT_EQ(row.size(), c.row.size());
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_EQ(row[i].text, c.row[i].text);
      EXPECT_EQ(row[i].colour, c.row[i].colour);
    }
  }
}

TEST(Rankings, ListFromDirectoryFile) {
  // The first line is a header and is skipped. A kept entry needs a three-digit number, and its
  // name ends at the next comma or "\r". "000001", "5AB", "50" and the long line are dropped, and
  // "505" without a name keeps an empty one.
  const std::string file =
      "501,header line is skipped\n"
      "501,委托总量排名,x\r\n"
      "000001,平安银行\n"
      "5AB,not a number\n"
      "512,累计撤单排名\n"
      "50,too short\n" +
      std::string(300, 'z') + "\n" + "505\n";
  const auto list = ParseRankingList(file);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(RankingLabel(list[0]), "501-委托总量排名");
  EXPECT_EQ(RankingLabel(list[1]), "512-累计撤单排名");
  EXPECT_EQ(RankingLabel(list[2]), "505-");
  EXPECT_TRUE(ParseRankingList("").empty());
}

TEST(Screening, Encoders) {
  struct Case {
    char letter;
    std::vector<std::string> fields;
    std::vector<std::pair<uint16_t, int32_t>> sent;  // empty: refused
  };
  // Encoder 'A' sends its first field as is and its second times 100 (12.5 gives 1250); "0.5",
  // "100", "nan" and "inf" fall outside its range. 'B' keeps a leading integer (" -7x" gives -7)
  // and an empty field gives 0. 'F' clamps to the int32 limits, 'P' truncates 12.5 to 12, and 'S'
  // sends one zero entry without any fields.
  const Case cases[] = {
      {'A', {"3", "12.5"}, {{2011, 3}, {2012, 1250}}},
      {'A', {"3", "0.5"}, {}},  // integer part 0 is below 1
      {'A', {"3", "99.99"}, {{2011, 3}, {2012, 9999}}},
      {'A', {"3", "100"}, {}},
      {'A', {"3", "abc"}, {}},
      {'A', {"3", "nan"}, {}},
      {'A', {"3", "inf"}, {}},
      {'B', {" -7x", ""}, {{2021, -7}, {2022, 0}}},
      {'D', {"1", "2", "3", "100"}, {{2041, 1}, {2042, 2}, {2043, 3}, {2044, 10000}}},
      {'E', {"1", "2", "3", "100"}, {}},
      {'F', {"99999999999", "-99999999999"}, {{2061, INT32_MAX}, {2066, INT32_MIN}}},
      {'P', {"12.5"}, {{2161, 12}}},  // integer, sent without scaling
      {'P', {"0"}, {}},
      {'U', {"1", "2", "99"}, {{1071, 1}, {1072, 2}, {1073, 99}}},
      {'V', {"1", "2", "100"}, {}},
      {'S', {}, {{1051, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " " + (c.fields.empty() ? "" : c.fields.back()));
    const EncoderSpec* spec = FindEncoder(c.letter);
    ASSERT_NE(spec, nullptr);
    ConditionInput input;
    input.msg = "范围";
    input.fields = c.fields;
    const Encoded e = EncodeCondition(*spec, input);
    if (c.sent.empty()) {
      EXPECT_EQ(e.count, 0);
      // A refusal sends nothing, and its error is msg + low + " ~ " + high + "!", built from the
      // encoder's own range.
      EXPECT_EQ(e.error, "范围" + std::to_string(spec->low) + " ~ " + std::to_string(spec->high) + "!");
      continue;
    }
    EXPECT_EQ(e.error, "");
    ASSERT_EQ(e.count, static_cast<int>(c.sent.size()));
    for (size_t i = 0; i < c.sent.size(); ++i) {
      EXPECT_EQ(e.entries[i].first, c.sent[i].first);
      // value is stored unsigned, so it is cast back to check negative and clamped numbers.
      EXPECT_EQ(static_cast<int32_t>(e.entries[i].value), c.sent[i].second);
      EXPECT_EQ(e.entries[i].second, 0);
    }
  }
  EXPECT_EQ(FindEncoder('W'), nullptr);
}

TEST(Screening, SectionOverridesIdsAndRange) {
  ConditionInput input;
  // A nullopt keeps the encoder's ID for that field, while a number replaces it. low and high
  // replace the range, so "15" passes 10..20 and is sent as 1500.
  input.ids = {std::nullopt, uint16_t{4444}};
  input.low = 10;
  input.high = 20;
  input.msg = "M";
  input.fields = {"1", "15"};
  Encoded e = EncodeCondition(*FindEncoder('A'), input);
  ASSERT_EQ(e.count, 2);
  EXPECT_EQ(e.entries[0].first, 2011);
  EXPECT_EQ(e.entries[1].first, 4444);
  EXPECT_EQ(e.entries[1].value, 1500u);
  // An unused entry (ID 0) is neither checked nor sent.
  input.ids = {std::nullopt, uint16_t{0}};
  input.fields[1] = "5";
  e = EncodeCondition(*FindEncoder('A'), input);
  EXPECT_EQ(e.error, "");
  EXPECT_EQ(e.entries[1].first, 0);
  EXPECT_EQ(e.entries[1].value, 0u);
  input.ids.clear();
  EXPECT_EQ(EncodeCondition(*FindEncoder('A'), input).error, "M10 ~ 20!");
  // A range so wide that the scaled value would not fit 32 bits is refused, not wrapped.
  input.high = 100000000;
  input.fields[1] = "50000000";
  EXPECT_FALSE(EncodeCondition(*FindEncoder('A'), input).error.empty());
}

TEST(Screening, GroupIdAndResult) {
  // The three cases fit 10000×(2a+1) + 1000×(b+1) + n, e.g. (1,1,28) gives 30000 + 2000 + 28 =
  // 32028, with a in 0..1 and b in 0..2.
  EXPECT_EQ(ScreeningGroupId(0, 0, 1), 11001);
  EXPECT_EQ(ScreeningGroupId(0, 2, 8), 13008);
  EXPECT_EQ(ScreeningGroupId(1, 1, 28), 32028);
  // Combinations past the six bases have no group.
  EXPECT_EQ(ScreeningGroupId(2, 0, 1), std::nullopt);
  EXPECT_EQ(ScreeningGroupId(0, 3, 1), std::nullopt);
  EXPECT_EQ(ScreeningGroupId(-1, 0, 1), std::nullopt);

  // Each result code takes 16 bytes, the text padded with NULs. A trailing partial entry is
  // ignored, and at most kMaxScreenCodes codes are kept.
  std::string code(16, '\0');
  code.replace(0, 7, "600000K");
  EXPECT_TRUE(DecodeScreenResult("").empty());
  const auto one = DecodeScreenResult(code);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(FirstScreenStock(one), "600000K");
  EXPECT_EQ(DecodeScreenResult(code + code + "partial").size(), 2u);
  // An empty list, or an empty first code, falls back to "600000K".
  EXPECT_EQ(FirstScreenStock({""}), "600000K");
  EXPECT_EQ(FirstScreenStock({}), "600000K");
  std::string many;
  for (size_t i = 0; i <= kMaxScreenCodes; ++i) many += code;
  EXPECT_EQ(DecodeScreenResult(many).size(), kMaxScreenCodes);

  EXPECT_EQ(ScreenStatusKey(0), "");
  EXPECT_EQ(ScreenStatusKey(2007), "ERRMSG3");
  EXPECT_EQ(ScreenStatusKey(2012), "ERRMSG5");
  EXPECT_EQ(ScreenStatusKey(2011), "ERR_OUTOFMEMORY!!");
}

TEST(Screening, CatalogueEntries) {
  // The name and section are split at a comma or a "|"; an empty section or a missing separator
  // gives nothing.
  const auto e = ParseCatalogueEntry("均线金叉,CON_A1");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "均线金叉");
  EXPECT_EQ(e->section, "CON_A1");
  EXPECT_EQ(ParseCatalogueEntry("放量|VOL2")->section, "VOL2");
  EXPECT_FALSE(ParseCatalogueEntry("名称,"));
  EXPECT_FALSE(ParseCatalogueEntry("ONLYSECTION"));
}
TEST(Screening, Catalogue) {
  // The built-in catalogue when the language file has none of the sections.
  const TextLookup none = [](std::string_view, std::string_view, std::string_view fallback) {
    return std::string(fallback);
  };
  const auto builtIn = LoadConditionCatalogue(none);
  ASSERT_EQ(builtIn.size(), 3u);
  EXPECT_EQ(builtIn[1].count, 28);
  for (const auto& category : builtIn)
    for (const auto& c : category.conditions) {
      SCOPED_TRACE(c.section);
      ASSERT_NE(c.encoder, nullptr);
      // Every built-in condition can be sent once its fields hold a value inside the range.
      ConditionInput input = c.input;
      // One "10" per encoder ID is inside every built-in range.
      input.fields.assign(c.encoder->ids.size(), "10");
      EXPECT_EQ(EncodeCondition(*c.encoder, input).error, "");
    }
  EXPECT_EQ(builtIn[0].conditions[0].section, "CON_A");
  EXPECT_EQ(builtIn[0].conditions[5].input.ids[1], uint16_t{0});  // only the new high of F

  // The file's entries win; a section without a known encoder is left out; numbers stay as keyed.
  std::map<std::pair<std::string, std::string>, std::string> file = {
      {{"CONDITION1", "COUNT"}, "3"},      {{"CONDITION1", "1"}, "自定义,MY_SEC"},
      {{"CONDITION1", "2"}, "未知,NO_ENC"}, {{"CONDITION1", "3"}, "另一,CON_P"},
      {{"MY_SEC", "ENCODER"}, "A"},         {{"MY_SEC", "CONNAME2"}, "2999"},
      {{"MY_SEC", "LOW"}, "5"},             {{"MY_SEC", "MSG"}, "超出"},
      {{"CONDITION2", "COUNT"}, "junk"},
  };
  // Answers from the map by (section, key) and otherwise falls back. CONDITION1 lists three
  // entries, of which NO_ENC is dropped, while the kept ones keep their keys 1 and 3.
  const TextLookup fromFile = [&](std::string_view s, std::string_view k, std::string_view fallback) {
    auto it = file.find({std::string(s), std::string(k)});
    return it == file.end() ? std::string(fallback) : it->second;
  };
  const auto custom = LoadConditionCatalogue(fromFile);
  ASSERT_EQ(custom[0].conditions.size(), 2u);
  EXPECT_EQ(custom[0].numbers, (std::vector<int>{1, 3}));
  const ConditionDef& mine = custom[0].conditions[0];
  EXPECT_EQ(mine.name, "自定义");
  // MY_SEC uses encoder 'A' with its second ID replaced by CONNAME2 and its low by LOW. The high
  // stays the encoder's 99, so "4" fails with the file's MSG.
  EXPECT_EQ(mine.input.ids[1], uint16_t{2999});
  ConditionInput input = mine.input;
  input.fields = {"1", "4"};
  EXPECT_EQ(EncodeCondition(*mine.encoder, input).error, "超出5 ~ 99!");
  // A COUNT that is not a number leaves the category empty.
  EXPECT_TRUE(custom[1].conditions.empty());
  EXPECT_EQ(GroupCategory(0), 0);
  EXPECT_EQ(GroupCategory(2), 1);
}
}  // namespace
}  // namespace pelicart::market
