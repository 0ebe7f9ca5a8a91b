// Reading the simulator's state dump and comparing the client's store with it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

// Quote fields the dump and the store both carry.
enum class Field { kLast, kHigh, kLow, kOpen, kYst, kVolume, kAmount, kBid, kAsk, kTime };

// The dump's "sequence" of the feed with that registration id; 0 when it has none.
uint32_t FeedSequence(const nlohmann::json& dump, uint32_t id);
// Codes of every security in the dump.
std::vector<std::string> DumpCodes(const nlohmann::json& dump);
// Differences between the store and the dump for every security of the dump (a missing stock
// counts as one), as readable lines, at most `limit` of them; empty when they agree.
std::vector<std::string> CompareStore(const nlohmann::json& dump, const std::vector<Field>& fields,
                                      size_t limit = 10);

}  // namespace e2e
