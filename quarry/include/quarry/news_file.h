// News as plain values, and the ".news" file that stores them.
//
// NewsSet is a news directory as values: the items in row order and, per stock code, the rows of
// the items that name it in link order. ParseNewsBlock reads one news text block (the format of
// quarry/news_dir.h) without touching the process-wide directory; ApplyNewsBlock files it into a
// set with the directory's rules (an item whose key is known is updated in place, a stock lists an
// item once). The history library builds per-stock news files with these.
//
// File layout, version 1 (all numbers little-endian, texts as a 32-bit byte count and the bytes):
//   0   8  magic "PCNEWS\0\1"
//   8   4  version (1)
//   12  4  item count N
//   16     N items: year, month, day, hour, minute, second (16-bit each), then the texts key,
//          source, type, nation, product type, document format, head, content
//          then a 32-bit stock count S and S entries: code, 32-bit row count R, R 32-bit rows
// Files are written atomically (platform::WriteFileAtomic). A load reads only within the file:
// a truncated file yields the items and stock entries that are complete, rows that name no item
// are dropped.
//
// Result codes: 0 success; 2 file missing; other system error numbers for files that cannot be
// read or written; 8 file too large (over 256 MiB); 13 not a news file or an unknown version;
// 38 truncated (what was complete is in the set); 87 null argument.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include "quarry/export.h"

namespace quarry {

struct NewsRecord {
  unsigned short dateTime[6] = {0, 0, 0, 0, 0, 0};  // year, month, day, hour, minute, second
  std::string key, source, type, nation, pdtType, docFmt, head, content;
  bool operator==(const NewsRecord&) const = default;
};

struct NewsSet {
  std::vector<NewsRecord> items;
  std::vector<std::pair<std::string, std::vector<uint32_t>>> stocks;  // code -> item rows, link order
  bool operator==(const NewsSet&) const = default;
  // Row of the item with that key, or -1.
  QUARRY_EXPORT int IndexOfKey(const std::string& key) const;
};

// One parsed news block. A field's has... flag tells whether the block carried it.
struct NewsBlock {
  bool hasKey = false;  // line 1 ended a first field
  std::string key;
  int headerFields = 0;        // how many of source, type, nation, pdtType, docFmt the block carried
  std::string attributes[5];   // source, type, nation, pdtType, docFmt ("NULL" already emptied)
  std::vector<std::string> stocks;  // stock codes of line 1, in order, empty fields skipped
  bool hasDateTime = false;    // line 2 was ended
  unsigned short dateTime[6] = {0, 0, 0, 0, 0, 0};
  bool hasHead = false;        // line 3 was ended
  std::string head;
  bool hasContent = false;     // content neither empty nor "NULL"
  std::string content;         // lines joined with CR, trimmed
};

QUARRY_EXPORT NewsBlock ParseNewsBlock(const char* text, size_t length);
// Files a block into a set; returns the item's row, or -1 when the block has no key.
QUARRY_EXPORT int ApplyNewsBlock(NewsSet& set, const NewsBlock& block);

QUARRY_EXPORT std::string EncodeNewsSet(const NewsSet& set);
QUARRY_EXPORT int DecodeNewsSet(const char* data, size_t size, NewsSet* out);
QUARRY_EXPORT int SaveNewsFile(const std::string& path, const NewsSet& set);
QUARRY_EXPORT int LoadNewsFile(const std::string& path, NewsSet* out);

// The process-wide news directory (CNewsDir) as values, and back. ReplaceNewsDir empties the
// directory and files the set's items and stock links in order (the notice is kept).
QUARRY_EXPORT NewsSet SnapshotNewsDir();
QUARRY_EXPORT void ReplaceNewsDir(const NewsSet& set);
QUARRY_EXPORT int SaveNewsDir(const std::string& path);
// On 0 or 38 the directory holds the file's (complete) content; on any other result it is unchanged.
QUARRY_EXPORT int LoadNewsDir(const std::string& path);

}  // namespace quarry
