// Ranking and screening replies and the directory file are any bytes: the readers stay inside the
// data, keep their bounds and give valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "info/core/utf8_text.h"
#include "market/core/ranking.h"
#include "market/core/screening.h"

// Feeds the same bytes to every reader in turn and aborts on any broken expectation, so the fuzzer
// reports it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace pelicart::market;
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  const auto valid = [](std::string_view s) { return pelicart::info::ValidUtf8(s) == s; };
  const auto records = DecodeRankings(data);
  // Only whole records are decoded; e.g. with a record size of 68, 150 bytes must give exactly 2.
  if (records.size() != size / kRankingRecordSize) std::abort();
  for (const auto& r : records)
    for (int group = 500; group <= 513; ++group)
      for (const Cell& c : RankingRow(group, r, {"亿", "万"}))
        if (!valid(c.text)) std::abort();
  // Every entry accepted from the list must have a group in 500..599 and a valid UTF-8 name.
  for (const RankingEntry& e : ParseRankingList(data))
    if (e.group < 500 || e.group > 599 || !valid(e.name)) std::abort();
  const auto codes = DecodeScreenResult(data);
  if (codes.size() > kMaxScreenCodes) std::abort();
  if (auto entry = ParseCatalogueEntry(data); entry && (!valid(entry->name) || entry->section.empty())) std::abort();
  ConditionInput input;
  // The input is split into two halves that serve as the two condition fields. Each encoder from A
  // to V must either give at most 5 items or report an error with none.
  input.fields = {std::string(data.substr(0, size / 2)), std::string(data.substr(size / 2))};
  for (char letter = 'A'; letter <= 'V'; ++letter) {
    const Encoded e = EncodeCondition(*FindEncoder(letter), input);
    if (e.count > 5 || (!e.error.empty() && e.count != 0)) std::abort();
  }
  return 0;
}
