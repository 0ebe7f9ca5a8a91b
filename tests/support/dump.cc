/*
 * Reads the simulator's JSON dump and checks the client's quote store against it. Info pairs each
 * Field with its dump key and the store getter that reads it by handle; CompareStore walks the
 * dump's stocks, looks each code up in the store and reports mismatches as readable lines.
 * FeedSequence and DumpCodes only read the dump and give 0 or an empty list when it lacks the key
 * they need.
 */
#include "support/dump.h"

#include "quarry/quarry.h"

namespace e2e {
namespace {

struct FieldInfo {
  const char* key;
  long (*read)(int);
};

FieldInfo Info(Field f) {
  switch (f) {
    case Field::kLast: return {"last", &RdmGetStockLast};
    case Field::kHigh: return {"high", &RdmGetStockHigh};
    case Field::kLow: return {"low", &RdmGetStockLow};
    case Field::kOpen: return {"open", &RdmGetStockOpen};
    case Field::kYst: return {"yst", &RdmGetStockYst};
    case Field::kVolume: return {"volume", &RdmGetStockVol};
    case Field::kAmount: return {"amount", &RdmGetStockAmt};
    case Field::kBid: return {"bid", &RdmGetStockBid};
    case Field::kAsk: return {"ask", &RdmGetStockAsked};
    case Field::kTime: return {"time", &RdmGetStockLastTime};
  }
  return {"", nullptr};
}

}  // namespace

uint32_t FeedSequence(const nlohmann::json& dump, uint32_t id) {
  if (!dump.is_object() || !dump.contains("feeds")) return 0;
  for (const auto& f : dump["feeds"])
    if (f.value("id", 0u) == id) return f.value("sequence", 0u);
  return 0;
}

std::vector<std::string> DumpCodes(const nlohmann::json& dump) {
  std::vector<std::string> codes;
  if (!dump.is_object() || !dump.contains("stocks")) return codes;
  for (const auto& s : dump["stocks"]) codes.push_back(s.value("code", ""));
  return codes;
}

std::vector<std::string> CompareStore(const nlohmann::json& dump, const std::vector<Field>& fields, size_t limit) {
  std::vector<std::string> diffs;
  if (!dump.is_object() || !dump.contains("stocks")) return {"no dump"};
  for (const auto& s : dump["stocks"]) {
    // Each stock adds at most one line, since the field loop stops at its first difference, so the
    // result never holds more than limit lines.
    if (diffs.size() >= limit) break;
    const std::string code = s.value("code", "");
    const int handle = RdmGetStockCtxByID(code.c_str());
    // A handle of -1 marks a code the store lacks, counted as one difference.
    if (handle == -1) {
      diffs.push_back(code + " is not in the store");
      continue;
    }
    for (Field f : fields) {
      const FieldInfo info = Info(f);
      // A field absent from the dump reads as 0, so it matches a store value of 0.
      const long want = s.value(info.key, 0L);
      const long got = info.read(handle);
      if (got != want) {
        // For example "600000K last: store 1230, simulator 1234".
        diffs.push_back(code + " " + info.key + ": store " + std::to_string(got) + ", simulator " + std::to_string(want));
        break;
      }
    }
  }
  return diffs;
}

}  // namespace e2e
