// Look-ups over the stock name, code-change and stock type text files.
#include "quarry/stock_files.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "quarry/env_var.h"
#include "text_copy.h"
#include "text_file.h"

namespace {
using PathGetter = unsigned long (*)(char*, unsigned long);

std::string PathOf(PathGetter getter) {
  char buf[4096];
  return getter(buf, sizeof buf) ? std::string(buf) : std::string();
}

constexpr int kNameTokens = 13;
constexpr int kCatgToken = 3, kIdToken = 5, kNameToken = 7, kStatusToken = 12;

// Calls visit(tokens) for each record of the stock name file until it returns false.
// False when the file cannot be read.
bool ForEachStockName(const std::function<bool(const std::string*)>& visit) {
  std::string text;
  // A nonzero result from ReadTextFile counts as a read failure, so visit is never called and
  // callers get false.
  if (quarry::ReadTextFile(PathOf(RegEnvVar_GetStknameFile).c_str(), text)) return false;
  quarry::TokenReader in(text);
  // The first line of the stock name file is a header and is not a record.
  in.SkipLine();
  std::string t[kNameTokens];
  // NextRecord refills the same 13 strings for each record, so visit must not keep the pointer
  // past its call. The loop ends when NextRecord reports no further record or when visit returns
  // false.
  while (in.NextRecord(t, kNameTokens))
    if (!visit(t)) break;
  return true;
}

// A status token that starts with "9999" marks the stock as disabled. A shorter or empty token
// never matches: "999" compares unequal to "9999", so it counts as enabled.
bool Enabled(const std::string* t) { return t[kStatusToken].compare(0, 4, "9999") != 0; }

// Records of the stock type file (header line, nine tokens); visit(tokens) until it returns false.
void ForEachStockType(const std::function<bool(const std::string*)>& visit) {
  std::string text;
  // An unreadable type file ends the walk without calling visit, so every caller takes the
  // not-found path.
  if (quarry::ReadTextFile(PathOf(RegEnvVar_GetStktypeFile).c_str(), text)) return;
  quarry::TokenReader in(text);
  in.SkipLine();
  // Type records have nine tokens. Callers read token 1 as the category id and token 8 as its
  // name.
  std::string t[9];
  while (in.NextRecord(t, 9))
    if (!visit(t)) break;
}

// With ids null, only the matching stocks are counted, up to 0xFFFF. Otherwise *count is the
// capacity of ids in 16-byte slots. Each slot gets up to 15 bytes of code and is zero-filled, so
// it always ends in NUL. Example: *count 2 and three enabled matches fill two slots, stop at the
// third match and leave *count at 2.
void Enumerate(const char* catg, char* ids, unsigned short* count) {
  if (!count) return;
  const unsigned limit = ids ? *count : 0xFFFFu;
  unsigned n = 0;
  ForEachStockName([&](const std::string* t) {
    // Disabled records, and records of another category when catg is given, are skipped without
    // using a slot.
    if (!Enabled(t) || (catg && t[kCatgToken] != catg)) return true;
    // This check runs after the filter, so a full array ends the walk only at the next matching
    // record.
    if (n >= limit) return false;
    if (ids) {
      char* slot = ids + 16 * static_cast<size_t>(n);
      std::memset(slot, 0, 16);
      std::memcpy(slot, t[kIdToken].data(), t[kIdToken].size() < 15 ? t[kIdToken].size() : 15);
    }
    ++n;
    return true;
  });
  *count = static_cast<unsigned short>(n);
}

// Copies at most 11 characters and terminates them, so dst must hold 12 bytes.
void CopyCode(char* dst, const std::string& code) {
  const size_t n = code.size() < 11 ? code.size() : 11;
  std::memcpy(dst, code.data(), n);
  dst[n] = '\0';
}
}  // namespace

extern "C" {
long RdmGetStkFileSeqNo(const char* path) {
  std::string text;
  // Unreadable file gives 0.
  if (quarry::ReadTextFile(path, text)) return 0;
  quarry::TokenReader in(text);
  std::string first;
  // The file's first token is taken as a decimal number. strtol gives 0 for non-numeric text, and
  // an empty file also gives 0.
  return in.Next(first) ? std::strtol(first.c_str(), nullptr, 10) : 0;
}

// Returns 1 if any record has the code, enabled or not. The visitor returns !found, so the walk
// stops at the first match.
int RdmIsStockOnExistent(const char* id) {
  if (!id) return 0;
  int found = 0;
  ForEachStockName([&](const std::string* t) {
    if (t[kIdToken] == id) found = 1;
    return !found;
  });
  return found;
}

// A stock counts as disabled unless some enabled record has the code. A null id, an unreadable
// file and an unknown code all give 1. The walk goes on past disabled duplicates, so a later
// enabled record with the same code still gives 0.
int RdmIsStockDisabled(const char* id) {
  if (!id) return 1;
  int disabled = 1;
  ForEachStockName([&](const std::string* t) {
    if (t[kIdToken] == id && Enabled(t)) disabled = 0;
    return disabled != 0;
  });
  return disabled;
}

void RdmEnumEnableStock(char* ids, unsigned short* count) { Enumerate(nullptr, ids, count); }

void RdmEnumStockByCatgID(const char* catg, char* ids, unsigned short* count) {
  // A null category reports zero stocks instead of enumerating every category.
  if (!catg) {
    if (count) *count = 0;
    return;
  }
  Enumerate(catg, ids, count);
}

// Uses the first record with the code. *len goes in as the capacity handed to CopyOut and comes
// back as CopyOut's result. When nothing matches, *len is left as it was.
int RdmGetStockNameByStkID(const char* id, char* name, unsigned long* len) {
  if (!id || !name || !len) return 0;
  int found = 0;
  ForEachStockName([&](const std::string* t) {
    if (t[kIdToken] != id) return true;
    *len = quarry::CopyOut(t[kNameToken], name, *len);
    found = 1;
    return false;
  });
  return found;
}

int RdmIsStkIDVar(char* id, char* other) {
  if (!id) return 0;
  std::string text;
  // The var file has no header line. Its first token is a sequence number, followed by records of
  // three tokens.
  if (quarry::ReadTextFile(PathOf(RegEnvVar_GetStkvarFile).c_str(), text)) return 0;
  const std::string key(id);
  quarry::TokenReader in(text);
  std::string t[3];
  if (!in.Next(t[0])) return 0;  // sequence number
  while (in.NextRecord(t, 3)) {
    // Both codes are cut to 11 characters before comparison, so a key longer than 11 characters
    // never matches.
    if (t[1].size() > 11) t[1].resize(11);
    if (t[2].size() > 11) t[2].resize(11);
    if (key != t[1] && key != t[2]) continue;
    // Whichever token matched, id is overwritten with the first code of the pair. Example: key "B"
    // in record (x, "A", "B") leaves "A" in id and "B" in other. id must be writable and hold 12
    // bytes.
    CopyCode(id, t[1]);
    if (other) CopyCode(other, t[2]);
    return 1;
  }
  return 0;
}

int RdmGetCatgName(const char* catg, char* name, unsigned long* len) {
  if (!len) return 0;
  int found = 0;
  if (catg && name) {
    ForEachStockType([&](const std::string* t) {
      if (t[1] != catg) return true;
      *len = quarry::CopyOut(t[8], name, *len);
      found = 1;
      return false;
    });
  }
  // Unlike the stock-name lookup, a miss or a null argument sets *len to 0.
  if (!found) *len = 0;
  return found;
}

int RdmGetCatgID(int row, char* id, unsigned long* len) {
  if (!len) return 0;
  int found = 0;
  if (row >= 0 && id) {
    int i = 0;
    ForEachStockType([&](const std::string* t) {
      // i counts every record after the header, so row 0 is the first type record.
      if (i++ != row) return true;
      *len = quarry::CopyOut(t[1], id, *len);
      found = 1;
      return false;
    });
  }
  if (!found) *len = 0;
  return found;
}
}  // extern "C"
