/*
 * Builds the directory data the client fetches: the stock-type table, the group lists of the
 * stk000 and stk001 files, the code and name list, the parameter block, and the members of a
 * numbered group. Group numbers take fixed ranges: 0xFFFF for all securities, 1 to 6 for the stock
 * types, 501 to 512 for rankings, 7001 to 7104 for index families and boards, 7201 upward for the
 * industries of Industries(), 8001 to 8008 for groups ranked on the live market state, and 9801 to
 * 9813 for sectors. The file texts and the parameter block carry the market date as YYYYMMDD for
 * their sequence numbers.
 */
#include "rivezd/directory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rivez/coding.h"
#include "rivez/records.h"
#include "rivez/services.h"

namespace rivezd {
namespace {

// A code and a name; the sector, smart group, ranking and family tables all use it.
struct Sector {
  uint16_t code;
  const char* name;
};
constexpr Sector kSectors[] = {
    {9801, "大金融"}, {9802, "大消费"},   {9803, "新能源"},   {9804, "大健康"},   {9805, "科技"},
    {9806, "周期资源"}, {9807, "基建地产"}, {9808, "高端制造"}, {9809, "公用交运"}, {9810, "高价股"},
    {9811, "低价股"}, {9812, "大盘股"},   {9813, "双创板块"},
};
constexpr Sector kSmartGroups[] = {
    {8001, "涨幅前50"}, {8002, "跌幅前50"},   {8003, "成交额前50"}, {8004, "成交量前50"},
    {8005, "振幅前50"}, {8006, "涨停股"},     {8007, "跌停股"},     {8008, "换手率前50"},
};
constexpr Sector kRankings[] = {
    {501, "沪市委买总量"}, {502, "沪市委卖总量"}, {503, "深市委买总量"}, {504, "深市委卖总量"},
    {505, "沪市最大撤买"}, {506, "沪市最大撤卖"}, {507, "深市最大撤买"}, {508, "深市最大撤卖"},
    {509, "沪市撤买总量"}, {510, "沪市撤卖总量"}, {511, "深市撤买总量"}, {512, "深市撤卖总量"},
};
constexpr Sector kFamilies[] = {{7001, "上证系列指数"}, {7002, "深证系列指数"}, {7003, "沪深300成份"},
                                {7101, "上海主板"},     {7102, "科创板"},       {7103, "深圳主板"},
                                {7104, "创业板"}};

// Industries of each sector 9801-9809.
const std::vector<std::vector<std::string>>& SectorIndustries() {
  // Row i belongs to sector 9801 + i, so the order must follow the codes; a stock joins a sector
  // when its industry equals a listed name, and a name listed in two rows, as 建材 is, puts its
  // stocks in both sectors.
  static const std::vector<std::vector<std::string>> s = {
      {"银行", "证券", "保险"},
      {"食品饮料", "家用电器", "商贸零售", "美容护理", "纺织服饰", "轻工制造", "社会服务"},
      {"电力设备"},
      {"医药"},
      {"电子", "计算机", "通信", "传媒"},
      {"有色金属", "钢铁", "煤炭", "石油石化", "化工", "建材"},
      {"房地产", "建筑", "建材"},
      {"机械", "汽车", "国防军工"},
      {"电力", "公用事业", "交通运输", "环保"},
  };
  return s;
}

// Stocks in market order with indices left out; this is what Top sorts.
std::vector<const SecurityState*> Stocks(const Market& m) {
  std::vector<const SecurityState*> out;
  for (const auto& s : m.securities())
    if (!s.isIndex()) out.push_back(&s);
  return out;
}

// Zero when the last price or yesterday's close is missing, so such stocks tie at zero instead of
// dividing by zero.
double ChangeRatio(const SecurityState& s) { return s.last > 0 && s.yst > 0 ? double(s.last - s.yst) / s.yst : 0; }

// The first n stocks by key, largest first; ties by code order.
template <class Key>
std::vector<const SecurityState*> Top(std::vector<const SecurityState*> v, size_t n, Key key) {
  // Descending by key; the stable sort leaves equal keys in the order Stocks gave them. With fewer
  // than n stocks all are returned.
  std::stable_sort(v.begin(), v.end(), [&](const SecurityState* a, const SecurityState* b) { return key(*a) > key(*b); });
  if (v.size() > n) v.resize(n);
  return v;
}

void AppendLine(std::string& out, unsigned code, const std::string& name) {
  out += std::to_string(code);
  out += ',';
  out += name;
  out += '\n';
}

}  // namespace

// GroupMembers indexes this table by group number minus one, so group 1 is C0 and group 6 is D3:
// the order is part of the numbering.
const std::vector<StockType>& StockTypes() {
  static const std::vector<StockType> types = {
      {1, "C0", "1", "I", "上证指数类"}, {2, "C1", "1", "A", "上证A股"}, {3, "C7", "1", "K", "科创板"},
      {4, "D0", "2", "I", "深证指数类"}, {5, "D1", "2", "A", "深证A股"}, {6, "D3", "2", "C", "创业板"},
  };
  return types;
}

// Any board other than index, STAR and ChiNext takes its exchange's main type; GroupMembers
// compares the result with StockTypes by strcmp.
const char* TypeOf(const Security& s) {
  const bool sh = s.exchange == Exchange::kShanghai;
  switch (s.board) {
    case Board::kIndex: return sh ? "C0" : "D0";
    case Board::kStar: return "C7";
    case Board::kChiNext: return "D3";
    default: return sh ? "C1" : "D1";
  }
}

const char* TypeByExPosOf(const Security& s) {
  switch (s.board) {
    case Board::kIndex: return "I";
    case Board::kStar: return "K";
    case Board::kChiNext: return "C";
    default: return "A";
  }
}

// Industries are numbered by their position, 7201 for the first; IsKnownGroup accepts every code
// listed here.
std::vector<DirectoryEntry> Stk000Entries() {
  std::vector<DirectoryEntry> out;
  for (const auto& r : kRankings) out.push_back({r.code, r.name});
  for (const auto& f : kFamilies) out.push_back({f.code, f.name});
  const auto& industries = Industries();
  for (size_t i = 0; i < industries.size(); ++i) out.push_back({static_cast<uint16_t>(7201 + i), industries[i]});
  for (const auto& s : kSectors) out.push_back({s.code, s.name});
  return out;
}

std::vector<DirectoryEntry> Stk001Entries() {
  std::vector<DirectoryEntry> out;
  for (const auto& g : kSmartGroups) out.push_back({g.code, g.name});
  return out;
}

uint32_t StockTypeSequence(const Market& market) { return Yyyymmdd(market.date()); }

// Any other file type returns false with empty content.
bool DirectoryFile(const Market& market, uint32_t fileType, std::string& content) {
  const std::string date = std::to_string(Yyyymmdd(market.date()));
  content.clear();
  switch (fileType) {
    case rivez::kFileStkType: {
      // A first line "<sequence> stktype", then one line per type.
      content = std::to_string(StockTypeSequence(market)) + " stktype\n";
      char line[256];
      for (const auto& t : StockTypes()) {
        // GroupID Type UsedByProtocol Available ExPosID TypeByExPos (unused) RtNo Name
        std::snprintf(line, sizeof line, "%u %s 1 1 %s %s - %u %s\n", t.groupId, t.type, t.exPos, t.typeByExPos,
                      t.groupId, t.name);
        content += line;
      }
      return true;
    }
    case rivez::kFileStk000:
      content = date + "\n";
      for (const auto& e : Stk000Entries()) AppendLine(content, e.code, e.name);
      return true;
    case rivez::kFileStk001:
      content = date + "\n";
      for (const auto& e : Stk001Entries()) AppendLine(content, e.code, e.name);
      return true;
    case rivez::kFileStk002:
      content = date + "\n";
      for (const auto& s : market.securities()) {
        if (s.isIndex()) continue;
        // The first six characters drop the exchange letter: "600000K" gives the line
        // "600000,<name>,600000K".
        content += s.security->code.substr(0, 6) + "," + s.security->name + "," + s.security->code + "\n";
      }
      return true;
    case rivez::kFileStkVar:
      // No code has changed in the simulated market: the file holds its sequence number only.
      content = date + "\n";
      return true;
    default:
      return false;
  }
}

// Known means all (0xFFFF), a stock type 1 to 6, or any code of the stk000 or stk001 lists, which
// are rebuilt on each call.
bool IsKnownGroup(uint16_t group) {
  if (group == 0xFFFF) return true;
  if (group >= 1 && group <= 6) return true;
  for (const auto& e : Stk000Entries())
    if (e.code == group) return true;
  for (const auto& e : Stk001Entries())
    if (e.code == group) return true;
  return false;
}

std::vector<const SecurityState*> GroupMembers(const Market& m, uint16_t group) {
  std::vector<const SecurityState*> out;
  // select appends to out and returns a copy of it; each path calls it at most once, so out starts
  // empty.
  auto select = [&](auto pred) {
    for (const auto& s : m.securities())
      if (pred(s)) out.push_back(&s);
    return out;
  };
  if (group == 0xFFFF) return select([](const SecurityState&) { return true; });
  if (group >= 1 && group <= 6) {
    const char* type = StockTypes()[group - 1].type;
    return select([type](const SecurityState& s) { return std::strcmp(TypeOf(*s.security), type) == 0; });
  }
  switch (group) {
    case 7001: return select([](const SecurityState& s) { return s.isIndex() && s.security->exchange == Exchange::kShanghai; });
    case 7002: return select([](const SecurityState& s) { return s.isIndex() && s.security->exchange == Exchange::kShenzhen; });
    case 7003: {
      // The constituents are row indices into securities(); without 000300K in the market the
      // group is empty.
      const SecurityState* hs300 = m.Find("000300K");
      if (!hs300) return out;
      for (uint32_t row : hs300->constituents) out.push_back(&m.securities()[row]);
      return out;
    }
    case 7101: return select([](const SecurityState& s) { return s.security->board == Board::kMain && s.security->exchange == Exchange::kShanghai; });
    case 7102: return select([](const SecurityState& s) { return s.security->board == Board::kStar; });
    case 7103: return select([](const SecurityState& s) { return s.security->board == Board::kMain && s.security->exchange == Exchange::kShenzhen; });
    case 7104: return select([](const SecurityState& s) { return s.security->board == Board::kChiNext; });
    default: break;
  }
  const auto& industries = Industries();
  // Group 7205 takes industries[4]; indices are left out even when they carry an industry.
  if (group >= 7201 && group < 7201 + industries.size()) {
    const std::string& ind = industries[group - 7201];
    return select([&ind](const SecurityState& s) { return !s.isIndex() && s.security->industry == ind; });
  }
  if (group >= 9801 && group <= 9809) {
    const auto& list = SectorIndustries()[group - 9801];
    return select([&list](const SecurityState& s) {
      return !s.isIndex() && std::find(list.begin(), list.end(), s.security->industry) != list.end();
    });
  }
  switch (group) {
    // Prices are in 0.01: 9810 takes closes of 100.00 or more, 9811 closes below 5.00.
    case 9810: return select([](const SecurityState& s) { return !s.isIndex() && s.yst >= 10000; });
    case 9811: return select([](const SecurityState& s) { return !s.isIndex() && s.yst < 500; });
    // The 100 largest by float shares times yesterday's close.
    case 9812: return Top(Stocks(m), 100, [](const SecurityState& s) { return double(s.floatShares) * s.yst; });
    case 9813: return select([](const SecurityState& s) { return s.security->board == Board::kStar || s.security->board == Board::kChiNext; });
    case 8001: return Top(Stocks(m), 50, [](const SecurityState& s) { return ChangeRatio(s); });
    // The negated ratio puts the largest falls first.
    case 8002: return Top(Stocks(m), 50, [](const SecurityState& s) { return -ChangeRatio(s); });
    case 8003: return Top(Stocks(m), 50, [](const SecurityState& s) { return double(s.amountYuan); });
    case 8004: return Top(Stocks(m), 50, [](const SecurityState& s) { return double(s.vol); });
    case 8005: return Top(Stocks(m), 50, [](const SecurityState& s) { return s.yst > 0 ? double(s.high - s.low) / s.yst : 0; });
    // The limit groups compare the last price with the up and down limits; last > 0 leaves out
    // stocks with no last price.
    case 8006: return select([](const SecurityState& s) { return !s.isIndex() && s.last > 0 && s.last >= s.up; });
    case 8007: return select([](const SecurityState& s) { return !s.isIndex() && s.last > 0 && s.last <= s.dn; });
    case 8008: return Top(Stocks(m), 50, [](const SecurityState& s) { return s.floatShares ? double(s.vol) / s.floatShares : 0; });
    default: break;
  }
  // A group matched by none of the tests above gives an empty list.
  return out;
}

void EncodeParams(const Market& market, uint8_t* out) {
  // The block is zeroed first, so unset fields and the padding of the texts are zero.
  std::memset(out, 0, rivez::kParamsSize);
  const std::string date = std::to_string(Yyyymmdd(market.date()));
  rivez::StoreText(out + rivez::kPrmStknameSeq, rivez::kPrmStknameSeqSize, date.c_str());
  rivez::StoreText(out + rivez::kPrmStktypeSeq, rivez::kPrmStktypeSeqSize, std::to_string(StockTypeSequence(market)).c_str());
  rivez::Store32(out + rivez::kPrmSelfStockLimit, kSelfStockLimit);
  // One entry per market: number, name, its trading minutes, and kind 1 (open) or 2 (closed).
  const Phase phase = PhaseAt(market.now());
  // Before the open the kind is 0; lunch and the auctions count as open (1); only after the close
  // is it 2.
  const uint8_t kind = phase == Phase::kPreOpen ? 0 : phase == Phase::kClosed ? 2 : 1;
  const struct {
    uint8_t no;
    const char* name;
  } markets[] = {{1, "SSE"}, {2, "SZSE"}};
  rivez::Store32(out + rivez::kPrmMarketCount, 2);
  for (size_t i = 0; i < 2; ++i) {
    // Each market entry: byte 0 the number, bytes 1 to 12 the name, bytes 13 to 16 the trading
    // minutes, byte 17 the kind.
    uint8_t* e = out + rivez::kPrmMarkets + rivez::kPrmMarketSize * i;
    e[0] = markets[i].no;
    rivez::StoreText(e + 1, 12, markets[i].name);
    rivez::Store32(e + 13, kTradingMinutes);
    e[17] = kind;
  }
  std::memcpy(out + rivez::kPrmRtHost, kRtHostName, rivez::kPrmRtHostSize);
  // Every application version slot is set to 1.
  for (size_t i = 0; i < rivez::kPrmApVersionCount; ++i) rivez::Store16(out + rivez::kPrmApVersions + 2 * i, 1);
  rivez::StoreText(out + rivez::kPrmStk000Date, rivez::kPrmDateSize, date.c_str());
  rivez::StoreText(out + rivez::kPrmStk001Date, rivez::kPrmDateSize, date.c_str());
}

}  // namespace rivezd
