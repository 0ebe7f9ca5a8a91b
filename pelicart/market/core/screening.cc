/*
 * Turns a catalogue condition and the dialog's edit fields into the entries of a screening query,
 * and reads the reply. FindEncoder picks a row of the static encoder table. EncodeCondition merges
 * that row with the ConditionInput, reading plain fields with FieldInteger and range fields with
 * FieldDecimal or FieldInteger. ScreeningGroupId gives the query's group ID, and
 * DecodeScreenResult and FirstScreenStock read the answer.
 */
#include "screening.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "info/core/utf8_text.h"

namespace pelicart::market {
namespace {
// Row fields: letter, default IDs, range entry index, LOW, HIGH and integer range. For D the
// fourth entry is the range entry, 1..100; rows with -1 check nothing.
const std::vector<EncoderSpec>& Encoders() {
  static const std::vector<EncoderSpec> table = {
      {'A', {2011, 2012}, 1, 1, 99, false},
      {'B', {2021, 2022}, -1, 0, 0, false},
      {'C', {2031, 2032}, -1, 0, 0, false},
      {'D', {2041, 2042, 2043, 2044}, 3, 1, 100, false},
      {'E', {2051, 2052, 2053, 2054}, 3, 1, 99, false},
      {'F', {2061, 2066}, -1, 0, 0, false},
      {'G', {2071, 2072, 2073}, -1, 0, 0, false},
      {'H', {2081, 2082}, -1, 0, 0, false},
      {'I', {2091, 2092}, 1, 1, 99, false},
      {'J', {2101, 2102}, 1, 1, 99, false},
      {'K', {2111, 2112, 2113}, -1, 0, 0, false},
      {'L', {2121, 2122}, 1, 1, 99, false},
      {'M', {2131, 2132}, 1, 1, 99, false},
      {'N', {2141, 2142}, 1, 1, 99, false},
      {'O', {2151}, -1, 0, 0, false},
      {'P', {2161}, 0, 1, 99, true},
      {'Q', {1011, 1012}, -1, 0, 0, false},
      {'R', {1021, 1022}, -1, 0, 0, false},
      {'S', {1051}, -1, 0, 0, false},
      {'T', {1061}, -1, 0, 0, false},
      {'U', {1071, 1072, 1073}, 2, 1, 99, true},
      {'V', {1081, 1082, 1083}, 2, 1, 99, true},
  };
  return table;
}

// The decimal in the first 16 bytes of the field (strtod reading; nothing readable is 0).
double FieldDecimal(std::string_view text) {
  // The copy ends the text at 16 bytes for strtod: "12.345abc" gives 12.345, while "inf" or "nan"
  // give values that EncodeCondition rejects.
  const std::string head(text.substr(0, 16));
  return std::strtod(head.c_str(), nullptr);
}
}  // namespace

const EncoderSpec* FindEncoder(char letter) {
  for (const EncoderSpec& e : Encoders())
    if (e.letter == letter) return &e;
  return nullptr;
}

// "  -42abc" gives -42, and "" or "+" give 0. A long digit run stops once past 2^32 and is
// clamped, so "99999999999" gives INT32_MAX.
int32_t FieldInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > int64_t{1} << 32) break;  // far past either limit
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

Encoded EncodeCondition(const EncoderSpec& spec, const ConditionInput& input) {
  Encoded out;
  const int low = input.low.value_or(spec.low), high = input.high.value_or(spec.high);
  for (size_t i = 0; i < spec.ids.size() && i < out.entries.size(); ++i) {
    const std::string_view field = i < input.fields.size() ? std::string_view(input.fields[i]) : std::string_view();
    tagRIVEZ_TSDCOND& e = out.entries[i];
    // An ID given in the input, 0 included, wins over the encoder's.
    e.first = i < input.ids.size() && input.ids[i] ? *input.ids[i] : spec.ids[i];
    int64_t value;
    // count still advances past this entry, so later entries keep their positions.
    if (e.first == 0) {
      value = 0;  // an unused entry: nothing to check or send
    } else if (static_cast<int>(i) != spec.rangeEntry) {
      value = FieldInteger(field);
    } else {
      // A value that is not a finite number, or whose scaled form does not fit, is out of range.
      const double x = spec.integerRange ? FieldInteger(field) : FieldDecimal(field);
      // The test is written as !(in range) so that a NaN, for which every comparison is false,
      // fails. For encoder A with field "5.678", whole 5 lies in 1..99 and 567 is sent; "0.5"
      // gives whole 0 and the error.
      const double whole = std::isfinite(x) ? std::trunc(x) : std::numeric_limits<double>::quiet_NaN();
      const double sent = spec.integerRange ? whole : std::trunc(x * 100);
      // Wider LOW/HIGH make the second test matter: x = 3e7 passes a range up to 5e7, but its
      // scaled form 3e9 does not fit.
      if (!(whole >= low && whole <= high) || !(std::fabs(sent) <= std::numeric_limits<int32_t>::max())) {
        out.error = input.msg + std::to_string(low) + " ~ " + std::to_string(high) + "!";
        out.count = 0;
        return out;
      }
      value = static_cast<int64_t>(sent);
    }
    // Negative values go out as two's complement: -1 is sent as 0xFFFFFFFF.
    e.value = static_cast<uint32_t>(static_cast<int32_t>(value));
    out.count = static_cast<int>(i) + 1;
  }
  return out;
}

// Category 1, area 2, condition 7 give index 5 and 33000 + 7 = 33007; category 2 gives an index of
// 6 or more and no ID.
std::optional<int> ScreeningGroupId(int category, int area, int condition) {
  static constexpr int kBase[] = {11000, 12000, 13000, 31000, 32000, 33000};
  if (category < 0 || area < 0 || area > 2 || condition < 0 || condition > 999) return std::nullopt;
  const int index = 3 * category + area;
  if (index >= static_cast<int>(std::size(kBase))) return std::nullopt;
  return kBase[index] + condition;
}

std::vector<std::string> DecodeScreenResult(std::string_view data) {
  std::vector<std::string> out;
  // Stops at the last whole 16-byte code or at 5000 codes, whichever comes first.
  for (size_t at = 0; at + kScreenCodeSize <= data.size() && out.size() < kMaxScreenCodes; at += kScreenCodeSize)
    out.push_back(info::FieldText(data.substr(at, kScreenCodeSize)));
  return out;
}

std::string FirstScreenStock(const std::vector<std::string>& codes) {
  return codes.empty() || codes.front().empty() ? "600000K" : codes.front();
}

std::string ScreenStatusKey(int status) {
  switch (status) {
    case 0: return "";
    case 2007: return "ERRMSG3";
    case 2011: return "ERR_OUTOFMEMORY!!";
    case 2012: return "ERRMSG5";
    default: return "ERRMSG1";
  }
}

std::optional<CatalogueEntry> ParseCatalogueEntry(std::string_view value) {
  size_t start = value.size();
  const auto word = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  while (start > 0 && word(value[start - 1])) --start;
  if (start == value.size() || start < 2) return std::nullopt;  // needs a name, a separator, a section
  return CatalogueEntry{info::ValidUtf8(value.substr(0, start - 1)), std::string(value.substr(start))};
}
}  // namespace pelicart::market
