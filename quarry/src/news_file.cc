// The .news file: a news set in one versioned binary file, and the directory as a set.
#include "quarry/news_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "rivez/coding.h"
#include "news_store.h"
#include "platform/home.h"
#include "rivez/results.h"

namespace quarry {
namespace {
constexpr char kMagic[8] = {'P', 'C', 'N', 'E', 'W', 'S', '\0', '\1'};
constexpr uint32_t kVersion = 1;
constexpr size_t kMaxFile = 256u << 20;
constexpr int kTooLarge = static_cast<int>(rivez::kErrOutOfMemory);
constexpr int kBadArgument = static_cast<int>(rivez::kErrBadArgument);
// LoadNewsDir handles kTruncated differently from the other codes: the records decoded before the
// cut are still applied.
constexpr int kBadFormat = 13, kTruncated = 38;

void PutU32(std::string& out, uint32_t v) {
  unsigned char b[4];
  rivez::Store32LE(b, v);
  out.append(reinterpret_cast<const char*>(b), 4);
}
void PutU16(std::string& out, uint16_t v) {
  unsigned char b[2];
  rivez::Store16LE(b, v);
  out.append(reinterpret_cast<const char*>(b), 2);
}
// A string is written as its byte length in four little-endian bytes, then the raw bytes. This is
// the form Reader::Text expects.
void PutText(std::string& out, const std::string& s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out += s;
}

// A cursor over the file's bytes that never reads past the end.
class Reader {
 public:
  Reader(const char* data, size_t size) : p_(reinterpret_cast<const unsigned char*>(data)), left_(size) {}
  bool U32(uint32_t& v) {
    if (left_ < 4) return false;
    v = rivez::Load32LE(p_);
    Skip(4);
    return true;
  }
  bool U16(uint16_t& v) {
    if (left_ < 2) return false;
    v = rivez::Load16LE(p_);
    Skip(2);
    return true;
  }
  // The four-byte prefix is consumed first. Then the read fails if fewer than that many bytes
  // remain, so a corrupt length cannot reach past the buffer.
  bool Text(std::string& s) {
    uint32_t n;
    if (!U32(n) || n > left_) return false;
    s.assign(reinterpret_cast<const char*>(p_), n);
    Skip(n);
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (n > left_) return false;
    std::memcpy(out, p_, n);
    Skip(n);
    return true;
  }
  size_t left() const { return left_; }

 private:
  void Skip(size_t n) { p_ += n, left_ -= n; }
  const unsigned char* p_;
  size_t left_;
};

// The field order must match EncodeNewsSet: six 16-bit date-time parts, then the eight strings
// from key through content.
bool ReadRecord(Reader& in, NewsRecord& r) {
  for (auto& v : r.dateTime)
    if (!in.U16(v)) return false;
  for (std::string* s : {&r.key, &r.source, &r.type, &r.nation, &r.pdtType, &r.docFmt, &r.head, &r.content})
    if (!in.Text(*s)) return false;
  return true;
}
}  // namespace

// The layout, all little-endian, is: magic, version, item count, the items, stock count, then for
// each stock its code, its row count and its row indices into items.
std::string EncodeNewsSet(const NewsSet& set) {
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, kVersion);
  PutU32(out, static_cast<uint32_t>(set.items.size()));
  for (const NewsRecord& r : set.items) {
    for (uint16_t v : r.dateTime) PutU16(out, v);
    for (const std::string* s : {&r.key, &r.source, &r.type, &r.nation, &r.pdtType, &r.docFmt, &r.head, &r.content})
      PutText(out, *s);
  }
  PutU32(out, static_cast<uint32_t>(set.stocks.size()));
  for (const auto& [code, rows] : set.stocks) {
    PutText(out, code);
    PutU32(out, static_cast<uint32_t>(rows.size()));
    for (uint32_t row : rows) PutU32(out, row);
  }
  return out;
}

// *out is filled as decoding goes. On kTruncated it holds every record and stock read before the
// cut. On a magic or version mismatch it stays empty.
int DecodeNewsSet(const char* data, size_t size, NewsSet* out) {
  if (!out || (!data && size)) return kBadArgument;
  *out = NewsSet{};
  Reader in(data, size);
  char magic[sizeof kMagic];
  uint32_t version = 0, count = 0;
  if (!in.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return kBadFormat;
  if (!in.U32(version)) return kTruncated;
  if (version != kVersion) return kBadFormat;
  if (!in.U32(count)) return kTruncated;
  for (uint32_t i = 0; i < count; ++i) {
    NewsRecord r;
    if (!ReadRecord(in, r)) return kTruncated;
    out->items.push_back(std::move(r));
  }
  uint32_t stocks = 0;
  if (!in.U32(stocks)) return kTruncated;
  for (uint32_t i = 0; i < stocks; ++i) {
    std::string code;
    uint32_t n = 0;
    if (!in.Text(code) || !in.U32(n)) return kTruncated;
    std::vector<uint32_t> rows;
    bool complete = true;
    // Every index is read so the cursor stays aligned. Indices at or past the item count are
    // dropped, so a stock never points outside items. A list cut short discards that whole stock.
    for (uint32_t k = 0; k < n; ++k) {
      uint32_t row;
      if (!in.U32(row)) {
        complete = false;
        break;
      }
      if (row < out->items.size()) rows.push_back(row);
    }
    if (!complete) return kTruncated;
    out->stocks.emplace_back(std::move(code), std::move(rows));
  }
  return 0;
}

int SaveNewsFile(const std::string& path, const NewsSet& set) {
  if (path.empty()) return kBadArgument;
  // errno is cleared first so a nonzero value after a failed write comes from that write. If errno
  // is still zero, EIO is returned.
  errno = 0;
  if (platform::WriteFileAtomic(path, EncodeNewsSet(set))) return 0;
  return errno ? errno : EIO;
}

int LoadNewsFile(const std::string& path, NewsSet* out) {
  if (!out || path.empty()) return kBadArgument;
  *out = NewsSet{};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno ? errno : ENOENT;
  // The size is checked before reading and again after, because the file can change between the
  // stat and the read.
  if (static_cast<unsigned long long>(st.st_size) > kMaxFile) return kTooLarge;
  std::string data;
  errno = 0;
  if (!platform::ReadFile(path, data)) return errno ? errno : EIO;
  if (data.size() > kMaxFile) return kTooLarge;
  return DecodeNewsSet(data.data(), data.size(), out);
}

// This runs under a shared lock. Items are taken in directory row order, and rowOf maps each item
// to its index so the stock lists, walked in stockOrder, can be written as indices.
NewsSet SnapshotNewsDir() {
  news::NewsDirData& d = news::Dir();
  std::shared_lock lock(d.lock);
  NewsSet set;
  std::map<const CNewsItem*, uint32_t> rowOf;
  for (const auto& item : d.rows) {
    NewsRecord r;
    item->getDateTime(&r.dateTime[0], &r.dateTime[1], &r.dateTime[2], &r.dateTime[3], &r.dateTime[4], &r.dateTime[5]);
    item->getKey(r.key);
    item->getSource(r.source);
    item->getType(r.type);
    item->getNation(r.nation);
    item->getPdtType(r.pdtType);
    item->getDocFmt(r.docFmt);
    item->getHead(r.head);
    item->getContent(r.content);
    rowOf[item.get()] = static_cast<uint32_t>(set.items.size());
    set.items.push_back(std::move(r));
  }
  for (const std::string& code : d.stockOrder) {
    auto it = d.byStock.find(code);
    if (it == d.byStock.end()) continue;
    std::vector<uint32_t> rows;
    for (const CNewsItem* item : it->second.items) rows.push_back(rowOf[item]);
    set.stocks.emplace_back(code, std::move(rows));
  }
  return set;
}

// The write lock is held for the whole rebuild. All fields are set before Refile so the item is
// filed under its new date-time. items gets one entry per record, even when a key repeats, so row
// indices from the set still line up.
void ReplaceNewsDir(const NewsSet& set) {
  news::NewsDirData& d = news::Dir();
  std::unique_lock lock(d.lock);
  d.Clear();
  std::vector<CNewsItem*> items;
  for (const NewsRecord& r : set.items) {
    CNewsItem* item = d.FindOrAdd(r.key);  // a repeated key updates the earlier item
    item->setSource(r.source);
    item->setType(r.type);
    item->setNation(r.nation);
    item->setPdtType(r.pdtType);
    item->setDocFmt(r.docFmt);
    item->setHead(r.head);
    item->setContent(r.content);
    item->setDateTime(r.dateTime[0], r.dateTime[1], r.dateTime[2], r.dateTime[3], r.dateTime[4], r.dateTime[5]);
    d.Refile(item);
    items.push_back(item);
  }
  // Links are made only after every item exists. Out-of-range rows are skipped, and link order
  // follows the set's stock and row order.
  for (const auto& [code, rows] : set.stocks)
    for (uint32_t row : rows)
      if (row < items.size()) d.Link(code, items[row]);
}

int SaveNewsDir(const std::string& path) { return SaveNewsFile(path, SnapshotNewsDir()); }

// A truncated file still replaces the directory with what was read before the cut. Any other error
// leaves the directory untouched.
int LoadNewsDir(const std::string& path) {
  NewsSet set;
  const int rc = LoadNewsFile(path, &set);
  if (rc == 0 || rc == kTruncated) ReplaceNewsDir(set);
  return rc;
}
}  // namespace quarry
