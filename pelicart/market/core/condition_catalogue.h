// The screening catalogue of the condition dialog: three categories (sections CONDITION1..3 of the
// language file: COUNT, defaults 8, 28 and 11, and keys "1".."COUNT" of "name<separator>SECTION"),
// each condition section naming its encoder (ENCODER, a letter A..V), its condition IDs
// (CONNAME1..4; 0 leaves an entry unused), the range LOW/HIGH, the field captions (TCOUNT, default
// 4, keys "1".."TCOUNT"), a hint (CLEW), the preset value (DEFAULT, "-100") and the range error
// prefix (MSG). Every key falls back to the built-in catalogue, so the dialog works on a language
// file without these sections.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/core/screening.h"

namespace pelicart::market {
// (section, key, fallback) -> text; LangText in the program.
using TextLookup = std::function<std::string(std::string_view, std::string_view, std::string_view)>;

struct ConditionDef {
  std::string name, section;
  const EncoderSpec* encoder = nullptr;
  ConditionInput input;               // ids, range and message; fields left empty
  std::vector<std::string> captions;  // one per entry
  std::string hint, preset;
};
struct ConditionCategory {
  std::string caption;
  int count = 0;  // COUNT as read
  std::vector<ConditionDef> conditions;
  std::vector<int> numbers;  // the key number ("1".."COUNT") of each condition
};
std::vector<ConditionCategory> LoadConditionCatalogue(const TextLookup& text);

// The category index of the group ID formula: the first category uses the first row of bases,
// the others the second (the formula has bases for two categories).
int GroupCategory(int category);
}  // namespace pelicart::market
