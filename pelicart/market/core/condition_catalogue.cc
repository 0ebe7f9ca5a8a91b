/*
 * Builds the condition dialog's catalogue from a text lookup, with every key falling back to a
 * static built-in table. For each category it reads COUNT and splits each numbered key into name
 * and section through ParseCatalogueEntry. It then reads that section's encoder letter, IDs,
 * range, captions, hint and preset. The table is consulted first by key position and then by
 * section. Entries that do not parse, or whose letter names no encoder, are dropped, so conditions
 * can be shorter than count.
 */
#include "condition_catalogue.h"

#include <algorithm>
#include <cstdlib>

namespace pelicart::market {
namespace {
struct BuiltIn {
  const char* section;
  char encoder;
  const char* ids;  // CONNAME1..4 as text, "" for the encoder's default
  const char* captions[4];
  const char* hint;
};

// The built-in conditions by category (name, section). The server reads the IDs (for example 2011
// closed higher than N days ago, 2012 today's change >= p %).
struct BuiltInEntry {
  const char* name;
  BuiltIn def;
};
// The outer index is the category; the position in each inner list gives the fallback for key "1",
// "2" and on.
const std::vector<std::vector<BuiltInEntry>>& BuiltIns() {
  static const std::vector<std::vector<BuiltInEntry>> table = {
      {
          {"强势上涨", {"CON_A", 'A', "", {"高于N日前收盘 N=", "今日涨幅不低于(%)"}, "今日收盘高于N日前，且涨幅达到设定值"}},
          {"站上均线", {"CON_B", 'B', "", {"价格在N日均线上方 N=", "N日均线上行 N="}, "N填0使用默认5日"}},
          {"跌破均线", {"CON_C", 'C', "", {"价格在N日均线下方 N=", "N日均线下行 N="}, "N填0使用默认5日"}},
          {"放量上攻", {"CON_D", 'D', "", {"连涨天数 N=", "连续放量天数 N=", "N日最高收盘 N=", "换手率不低于(%)"}, "连续上涨且放量，收于N日高点"}},
          {"缩量下跌", {"CON_E", 'E', "", {"连跌天数 N=", "连续缩量天数 N=", "N日最低收盘 N=", "振幅不低于(%)"}, "连续下跌且缩量，收于N日低点"}},
          {"创新高", {"CON_F", 'F', "2061 0", {"创N日新高 N="}, "今日最高价创N日新高"}},
          {"跳空高开", {"CON_G", 'G', "2071 0 0", {"开盘高于昨日最高"}, "今日开盘价高于昨日最高价"}},
          {"RSI强势", {"CON_P", 'P', "", {"14日RSI不低于"}, "RSI取值1~99"}},
      },
      {
          {"量比放大", {"CON_H", 'H', "2081 0", {"量比不低于(×100)"}, "例如150表示量比1.5"}},
          {"外盘占优", {"CON_I", 'I', "0 2091", {"", "外盘占成交量(%)"}, "主动买入成交占比"}},
          {"委比为正", {"CON_J", 'J', "0 2101", {"", "委比不低于(%)"}, "(委买-委卖)/(委买+委卖)"}},
          {"价格区间", {"CON_K", 'K', "2111 2112 0", {"价格不低于(元)", "价格不高于(元)"}, "按最新价筛选"}},
          {"高开高走", {"CON_L", 'L', "0 2121", {"", "较开盘上涨(%)"}, "最新价较今日开盘的涨幅"}},
          {"冲高回落", {"CON_M", 'M', "0 2131", {"", "较最高回落(%)"}, "最新价低于今日最高的幅度"}},
          {"五日涨幅", {"CON_N", 'N', "0 2141", {"", "5日涨幅不低于(%)"}, "最近5个交易日的涨幅"}},
          {"十日多涨", {"CON_O", 'O', "", {"10日内上涨天数不少于"}, "最近10个交易日中上涨的天数"}},
      },
      {
          {"小盘股", {"CON_Q", 'Q', "1011 0", {"流通股不超过(万股)"}, "按流通股本筛选"}},
          {"成交活跃", {"CON_R", 'R', "1021 0", {"成交额不低于(万元)"}, "按今日成交金额筛选"}},
          {"所属板块", {"CON_S", 'S', "", {"板块(1主板 2创业板 3科创板)"}, "填写板块编号"}},
          {"所属行业", {"CON_T", 'T', "", {"行业编号"}, "行业按目录文件中的顺序编号，从1开始"}},
          {"换手活跃", {"CON_U", 'U', "0 0 1071", {"", "", "换手率不低于(%)"}, "取值1~99"}},
          {"涨幅居前", {"CON_V", 'V', "0 0 1081", {"", "", "涨幅排名前(%)"}, "取值1~99"}},
      },
  };
  return table;
}

const char* const kCaptions[] = {"技术指标", "量价特征", "基本资料"};
// Past the built-in lists (8, 8 and 6 entries) a key's fallback is empty and the key is skipped:
// keys 9..28 of the second category appear only when the language file defines them.
const int kDefaultCounts[] = {8, 28, 11};

// Whole-string decimal: "12" gives 12, while "12x", "" and "3000000000" give nothing. The bound of
// 1e9 either way keeps the cast to int in range.
std::optional<int> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < -1000000000L || v > 1000000000L) return std::nullopt;
  return static_cast<int>(v);
}

const BuiltIn* FindBuiltIn(std::string_view section) {
  for (const auto& category : BuiltIns())
    for (const auto& e : category)
      if (section == e.def.section) return &e.def;
  return nullptr;
}

// Splits on blanks without making empty words: "2061 0" gives two words, "" gives none.
std::vector<std::string> Words(const char* text) {
  std::vector<std::string> out;
  std::string word;
  for (const char* p = text; ; ++p) {
    if (*p == ' ' || *p == '\0') {
      if (!word.empty()) out.push_back(word);
      word.clear();
      if (!*p) break;
    } else {
      word += *p;
    }
  }
  return out;
}
}  // namespace

std::vector<ConditionCategory> LoadConditionCatalogue(const TextLookup& text) {
  std::vector<ConditionCategory> out;
  for (int c = 0; c < 3; ++c) {
    const std::string section = "CONDITION" + std::to_string(c + 1);
    const auto& builtIns = BuiltIns()[c];
    ConditionCategory category;
    category.caption = text("CONDITION", "HEADER" + std::to_string(c + 1), kCaptions[c]);
    // An unreadable COUNT gives 0, not the default: "abc" and "-3" give no conditions, "5000"
    // gives 999.
    category.count = std::clamp(Number(text(section, "COUNT", std::to_string(kDefaultCounts[c]))).value_or(0), 0, 999);
    for (int n = 1; n <= category.count; ++n) {
      const std::string fallback = n <= static_cast<int>(builtIns.size())
                                       ? std::string(builtIns[n - 1].name) + "," + builtIns[n - 1].def.section
                                       : std::string();
      const auto entry = ParseCatalogueEntry(text(section, std::to_string(n), fallback));
      // n still advances, so skipped keys leave gaps in numbers.
      if (!entry) continue;
      // Null for a section the table lacks; such a condition survives only if the language file
      // names its ENCODER letter.
      const BuiltIn* builtIn = FindBuiltIn(entry->section);
      const auto key = [&](std::string_view k, std::string_view fb) { return text(entry->section, k, fb); };
      const std::string letter = key("ENCODER", builtIn ? std::string(1, builtIn->encoder) : "");
      const EncoderSpec* encoder = letter.size() == 1 ? FindEncoder(letter[0]) : nullptr;
      if (!encoder) continue;  // a condition nobody can encode is not offered
      ConditionDef def;
      def.name = entry->name;
      def.section = entry->section;
      def.encoder = encoder;
      // Each ID falls back from CONNAMEi to the built-in word and then to the encoder default.
      // CON_I's "0 2091" over encoder I's {2091, 2092} makes the first entry 0 (unused) and the
      // second 2091.
      const std::vector<std::string> ids = Words(builtIn ? builtIn->ids : "");
      for (size_t i = 0; i < encoder->ids.size(); ++i) {
        const std::string fb = i < ids.size() ? ids[i] : std::to_string(encoder->ids[i]);
        const auto id = Number(key("CONNAME" + std::to_string(i + 1), fb));
        // A 0 stays a present value, so the entry is sent as unused. An unreadable ID, or one
        // above 0xFFFF, is left empty, and EncodeCondition then uses the encoder default.
        def.input.ids.push_back(id && *id >= 0 && *id <= 0xFFFF ? std::optional<uint16_t>(static_cast<uint16_t>(*id))
                                                                : std::nullopt);
      }
      if (const auto low = Number(key("LOW", std::to_string(encoder->low)))) def.input.low = *low;
      if (const auto high = Number(key("HIGH", std::to_string(encoder->high)))) def.input.high = *high;
      def.input.msg = key("MSG", "数值范围应为");
      // An unreadable TCOUNT gives 4; a fifth caption has no built-in fallback, since the table
      // holds four.
      const int captions = std::clamp(Number(key("TCOUNT", "4")).value_or(4), 0, 5);
      for (int i = 0; i < captions; ++i)
        def.captions.push_back(key(std::to_string(i + 1), builtIn && i < 4 && builtIn->captions[i] ? builtIn->captions[i] : ""));
      def.hint = key("CLEW", builtIn ? builtIn->hint : "");
      def.preset = key("DEFAULT", "-100");
      category.conditions.push_back(std::move(def));
      category.numbers.push_back(n);
    }
    out.push_back(std::move(category));
  }
  return out;
}

// Any category but 0, negatives included, gives 1.
int GroupCategory(int category) { return category == 0 ? 0 : 1; }
}  // namespace pelicart::market
