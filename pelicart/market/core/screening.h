// Server-side screening: a condition is encoded as up to five (condition ID, value) entries and
// sent with the group query (kind 5). Each condition section of the catalogue is served by one of
// the encoders A..V, which know the default IDs and which entry carries the range parameter:
// - a plain entry takes its field as an integer (leading blanks, optional sign, digits);
// - a range entry parses its field as a decimal x (at most 16 bytes), needs LOW <= trunc(x) <= HIGH
//   and sends trunc(x * 100); integer range entries (P, U, V) compare and send the integer itself.
// An entry whose ID is 0 is unused (sent as 0, never checked). Out of range gives "<MSG><LOW> ~ <HIGH>!" and nothing is sent.
// The group ID is B[3c + a] + n with B = 11000 12000 13000 31000 32000 33000 (c the category
// index, a the area choice 0..2, n the condition number); other (c, a) have no group ID.
// The reply is a list of 16-byte stock codes, at most 5000 of them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rivez/records.h"

namespace pelicart::market {
struct EncoderSpec {
  char letter = 'A';
  std::vector<uint16_t> ids;  // default condition IDs, one entry each
  int rangeEntry = -1;        // index of the range entry, -1 for none
  int low = 0, high = 0;      // default range
  bool integerRange = false;  // compared and sent without scaling
};
// The encoder of a letter 'A'..'V', or nullptr.
const EncoderSpec* FindEncoder(char letter);

// What the condition section and the dialog supply. Empty ids/low/high take the encoder defaults.
struct ConditionInput {
  std::vector<std::optional<uint16_t>> ids;  // CONNAME1..4 when present
  std::optional<int> low, high;
  std::string msg;                  // MSG of the section
  std::vector<std::string> fields;  // one edit field per entry (missing fields read as "")
};
struct Encoded {
  std::array<tagRIVEZ_TSDCOND, 5> entries{};
  int count = 0;
  std::string error;  // non-empty: the range error, nothing to send
};
Encoded EncodeCondition(const EncoderSpec& spec, const ConditionInput& input);

// Integer reading as the edit fields are read: leading blanks, sign, digits, clamped to 32 bits.
int32_t FieldInteger(std::string_view text);

std::optional<int> ScreeningGroupId(int category, int area, int condition);

inline constexpr size_t kScreenCodeSize = 16, kMaxScreenCodes = 5000;
std::vector<std::string> DecodeScreenResult(std::string_view data);
// The stock the quote list shows first: the first code, or "600000K" when there is none.
std::string FirstScreenStock(const std::vector<std::string>& codes);

// What a query status means to the dialog: "" for success, else the CONDITION key of its message
// (ERRMSG3 for 2007, ERRMSG5 for 2012, "ERR_OUTOFMEMORY!!" for 2011 as a literal, ERRMSG1 otherwise).
std::string ScreenStatusKey(int status);

// One condition of a category section: "name<separator>SECTION" where the section name is the
// trailing run of letters, digits and '_' and the separator the one character before it.
struct CatalogueEntry {
  std::string name, section;
};
std::optional<CatalogueEntry> ParseCatalogueEntry(std::string_view value);
}  // namespace pelicart::market
