// The sources a quote list can show and the stocks of each: the exchanges' stock types (from the
// store's type table), industries (lines 7000 .. 7999 of sys/stk000.dat), smart groups
// (sys/stk001.dat) and the user's self groups (the frame's groups, added by the view). Menu
// command numbers: self groups 10300 + i, Shanghai types 10400 + i, Shenzhen types 10500 + i,
// other exchange types 10600 + i, smart groups 10700 + i (at most 99: 10799 is the screening
// result, see shell/core/user_info.h), industries 10800 + i (at most 1,001).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pelicart::quotes {

enum class SourceKind { kSelfGroup, kSseType, kSzseType, kExchangeType, kSmart, kIndustry };

struct SourceItem {
  SourceKind kind = SourceKind::kSseType;
  int command = 0;
  std::string name;  // UTF-8
  std::string key;   // type code, or the group number as decimal text
};

int FirstCommand(SourceKind kind);
int CommandLimit(SourceKind kind);  // one past the last command

// The available stock types of the store, grouped by the first letter of the type code:
// "C"/"c" Shanghai, "D"/"d" Shenzhen, "s" .. "y" other exchanges.
std::vector<SourceItem> StockTypeItems();
// Lines "code,name" (or "code name") whose code, as text, lies between `low` and `high`; the
// first line (the file's date) is passed over.
std::vector<SourceItem> ParseGroupLines(std::string_view text, SourceKind kind, std::string_view low,
                                        std::string_view high);
// From the application home's sys/stk000.dat (industries) and sys/stk001.dat (smart groups);
// false when the file is missing.
bool IndustryItems(std::vector<SourceItem>& out);
bool SmartItems(std::vector<SourceItem>& out);

// The codes of the stock table with that type code, in table order.
std::vector<std::string> StocksOfType(const std::string& typeCode);
// The codes of a group reply: 16-byte NUL-padded codes (a trailing partial record is ignored).
std::vector<std::string> CodesOfGroupReply(const unsigned char* reply, unsigned long length);

}  // namespace pelicart::quotes
