/*
 * Tests PinyinInitials, which turns stock names into upper-case initials, and the ranking in
 * StockSearch::Match. A match is expected to list code prefixes first, then initials, then name
 * matches, with substring hits after prefix hits, and to return nothing for an empty query.
 */
#include "shell/core/stock_search.h"

#include <gtest/gtest.h>

#include "shell/core/pinyin_initials.h"

namespace pelicart {
namespace {

TEST(PinyinInitials, FromNames) {
  const struct {
    const char* name;
    const char* initials;
  } cases[] = {
      {"中国石化", "ZGSH"}, {"万科A", "WKA"}, {"上证指数", "SZZS"}, {"*ST 东方", "STDF"},
      // Characters read differently in these words than on their own.
      {"浦发银行", "PFYH"}, {"重庆啤酒", "CQPJ"}, {"厦门空港", "XMKG"}, {"长江电力", "CJDL"},
      {"", ""}, {"\xFF\xFE", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PinyinInitials(c.name), c.initials) << c.name;
  }
}

TEST(StockSearch, RanksCodeThenInitialsThenName) {
  StockSearch search;
  search.Add("600028K", "中国石化");
  search.Add("000002J", "万科A");
  search.Add("601857K", "中国石油");
  search.Add("000001K", "上证指数");
  search.Add("300001J", "特锐德");

  auto codes = [](const std::vector<const StockEntry*>& found) {
    std::vector<std::string> out;
    for (const auto* e : found) out.push_back(e->code);
    return out;
  };
  // Both codes starting with 6 come back in insertion order. Lower-case "zgs" still matches both
  // names by initials.
  EXPECT_EQ(codes(search.Match("6")), (std::vector<std::string>{"600028K", "601857K"}));
  EXPECT_EQ(codes(search.Match("zgs")), (std::vector<std::string>{"600028K", "601857K"}));
  EXPECT_EQ(codes(search.Match("ZGSY")), std::vector<std::string>{"601857K"});
  EXPECT_EQ(codes(search.Match("万科")), std::vector<std::string>{"000002J"});
  // "0000" starts two codes and is inside a third; "0001" starts none and is inside two.
  EXPECT_EQ(codes(search.Match("0000")), (std::vector<std::string>{"000002J", "000001K", "300001J"}));
  EXPECT_EQ(codes(search.Match("0001")), (std::vector<std::string>{"000001K", "300001J"}));
  EXPECT_EQ(codes(search.Match("SZ")), std::vector<std::string>{"000001K"});
  EXPECT_TRUE(search.Match("").empty());
  EXPECT_TRUE(search.Match("QQQ").empty());
  // The second argument limits the result: "0" matches four codes but only two are returned.
  EXPECT_EQ(search.Match("0", 2).size(), 2u);
}

}  // namespace
}  // namespace pelicart
