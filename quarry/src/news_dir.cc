// The news directory: items by row, key, date-time and stock, and the titled-news notice.
#include <mutex>

#include "news_store.h"
#include "text_copy.h"

namespace quarry::news {
// The one news directory shared by every CNewsDir call and exported function, built on first use.
NewsDirData& Dir() {
  static NewsDirData data;
  return data;
}

// The indexes hold plain pointers into rows, so they are emptied before rows destroys the items.
void NewsDirData::Clear() {
  byDT.clear();
  filedAt.clear();
  byStock.clear();
  stockOrder.clear();
  rowByKey.clear();
  rows.clear();
}

namespace {
// Packs the six fields in year, month, day, hour, minute, second order, the same order ByDT uses.
DateTime DateTimeOf(const CNewsItem& item) {
  DateTime dt{};
  item.getDateTime(&dt[0], &dt[1], &dt[2], &dt[3], &dt[4], &dt[5]);
  return dt;
}
}  // namespace

// Looks up the key first, so importing a key again reuses its item and row. A new item is
// appended, so row numbers stay fixed until Clear. It is filed under whatever date-time a fresh
// item holds, and filedAt records that stamp so Refile can remove the entry later.
CNewsItem* NewsDirData::FindOrAdd(const std::string& key) {
  auto it = rowByKey.find(key);
  if (it != rowByKey.end()) return rows[it->second].get();
  auto item = std::make_unique<CNewsItem>();
  item->setKey(key);
  CNewsItem* p = item.get();
  rows.push_back(std::move(item));
  rowByKey[key] = rows.size() - 1;
  const DateTime dt = DateTimeOf(*p);
  // byDT keeps one item per date-time. A later item with the same stamp takes over the entry,
  // while the earlier item stays in rows and keeps its filedAt record.
  byDT[dt] = p;
  filedAt[p] = dt;
  return p;
}

// Moves an item's byDT entry to its current date-time; an unchanged stamp returns early.
void NewsDirData::Refile(CNewsItem* item) {
  const DateTime now = DateTimeOf(*item);
  auto at = filedAt.find(item);
  if (at != filedAt.end()) {
    if (at->second == now) return;
    auto old = byDT.find(at->second);
    // The old entry is erased only if it still names this item. Another item may have taken that
    // date-time since, and erasing the entry would drop that item from date-time lookup.
    if (old != byDT.end() && old->second == item) byDT.erase(old);
  }
  byDT[now] = item;
  filedAt[item] = now;
}

// A stock's list is created on its first link, and its name is appended to stockOrder, which so
// records first-seen order. A key already linked to that stock is ignored, so each item appears
// once per stock, in link order.
void NewsDirData::Link(const std::string& stock, CNewsItem* item) {
  auto it = byStock.find(stock);
  if (it == byStock.end()) {
    it = byStock.emplace(stock, StockNews{}).first;
    stockOrder.push_back(stock);
  }
  std::string key;
  item->getKey(key);
  if (it->second.byKey.count(key)) return;
  it->second.byKey.emplace(key, item);
  it->second.items.push_back(item);
}
}  // namespace quarry::news

namespace {
using quarry::news::DateTime;
using quarry::news::Dir;
using quarry::news::NewsDirData;
using TextGetter = unsigned long (CNewsItem::*)(char*, unsigned long) const;

// The row is the position in import order.
const CNewsItem* AtRow(NewsDirData& d, int row) {
  if (row < 0 || static_cast<size_t>(row) >= d.rows.size()) return nullptr;
  return d.rows[static_cast<size_t>(row)].get();
}
// A null key gives null; a found key resolves through its stored row number.
const CNewsItem* AtKey(NewsDirData& d, const char* key) {
  if (!key) return nullptr;
  auto it = d.rowByKey.find(std::string_view(key));
  return it == d.rowByKey.end() ? nullptr : d.rows[it->second].get();
}
// Matches all six fields exactly. When several items share a stamp, it finds whichever one last
// took the entry.
const CNewsItem* AtDT(NewsDirData& d, const DateTime& dt) {
  auto it = d.byDT.find(dt);
  return it == d.byDT.end() ? nullptr : it->second;
}
// The row counts within the stock's own list, not within the directory's rows.
const CNewsItem* AtStockRow(NewsDirData& d, const char* stock, int row) {
  if (!stock || row < 0) return nullptr;
  auto it = d.byStock.find(std::string_view(stock));
  if (it == d.byStock.end() || static_cast<size_t>(row) >= it->second.items.size()) return nullptr;
  return it->second.items[static_cast<size_t>(row)];
}

// A null buffer returns 0 before locking, and a missing item also gives 0.
template <class Find>
unsigned long Text(Find find, TextGetter getter, char* buf, unsigned long size) {
  if (!buf) return 0;
  NewsDirData& d = Dir();
  std::shared_lock lock(d.lock);
  const CNewsItem* item = find(d);
  return item ? (item->*getter)(buf, size) : 0;
}

// When the item is found, fills the non-null outputs and returns 1. Otherwise returns 0 and leaves
// every output untouched.
template <class Find>
int DT(Find find, unsigned short* y, unsigned short* mo, unsigned short* day, unsigned short* h, unsigned short* mi,
       unsigned short* s) {
  NewsDirData& d = Dir();
  std::shared_lock lock(d.lock);
  const CNewsItem* item = find(d);
  if (!item) return 0;
  item->getDateTime(y, mo, day, h, mi, s);
  return 1;
}

// The By* makers capture the key, so the lookup runs inside Text or DT under the shared lock.
// Pointer keys are read within the same call.
auto ByRow(int row) {
  return [row](NewsDirData& d) { return AtRow(d, row); };
}
auto ByKey(const char* key) {
  return [key](NewsDirData& d) { return AtKey(d, key); };
}
// Packs the six numbers once, in the order DateTimeOf uses.
auto ByDT(unsigned short y, unsigned short mo, unsigned short day, unsigned short h, unsigned short mi,
          unsigned short s) {
  return [dt = DateTime{y, mo, day, h, mi, s}](NewsDirData& d) { return AtDT(d, dt); };
}
auto ByStockRow(const char* stock, int row) {
  return [stock, row](NewsDirData& d) { return AtStockRow(d, stock, row); };
}

// field points to one string member of the directory, which is copied while the shared lock is
// held.
template <class Field>
unsigned long Notice(Field field, char* buf, unsigned long size) {
  if (!buf) return 0;
  NewsDirData& d = Dir();
  std::shared_lock lock(d.lock);
  return quarry::CopyOut(d.*field, buf, size);
}

// Lines of a notice: ended by LF (a CR before it dropped); an unterminated last line counts.
std::vector<std::string> Lines(const char* text, size_t length) {
  // Starts with one empty line, so the result is never empty and lines[0] always exists. Reading
  // stops at length or at the first NUL: "a\r\nb" gives "a" and "b", and "a\n" gives "a" and "".
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
    if (text[i] == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
  return lines;
}

// Strips spaces, tabs, CR and LF at both ends; an all-blank string gives "".
std::string Trimmed(const std::string& s) {
  const char* blanks = " \t\r\n";
  const size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}
}  // namespace

CNewsItem::~CNewsItem() = default;
// Each text getter hands its member to CopyOut.
unsigned long CNewsItem::getKey(char* buf, unsigned long size) const { return quarry::CopyOut(m_strKey, buf, size); }
unsigned long CNewsItem::getSource(char* buf, unsigned long size) const { return quarry::CopyOut(m_strSource, buf, size); }
unsigned long CNewsItem::getType(char* buf, unsigned long size) const { return quarry::CopyOut(m_strType, buf, size); }
unsigned long CNewsItem::getNation(char* buf, unsigned long size) const { return quarry::CopyOut(m_strNation, buf, size); }
unsigned long CNewsItem::getPdtType(char* buf, unsigned long size) const { return quarry::CopyOut(m_strPdtType, buf, size); }
unsigned long CNewsItem::getDocFmt(char* buf, unsigned long size) const { return quarry::CopyOut(m_strDocFmt, buf, size); }
unsigned long CNewsItem::getHead(char* buf, unsigned long size) const { return quarry::CopyOut(m_strHead, buf, size); }
unsigned long CNewsItem::getContent(char* buf, unsigned long size) const { return quarry::CopyOut(m_strContent, buf, size); }
// The reference form copies all six fields; the pointer form below skips any null output.
void CNewsItem::getDateTime(unsigned short& year, unsigned short& month, unsigned short& day, unsigned short& hour,
                            unsigned short& minute, unsigned short& second) const {
  year = m_nYear, month = m_nMonth, day = m_nDay, hour = m_nHour, minute = m_nMinute, second = m_nSecond;
}
void CNewsItem::getDateTime(unsigned short* year, unsigned short* month, unsigned short* day, unsigned short* hour,
                            unsigned short* minute, unsigned short* second) const {
  if (year) *year = m_nYear;
  if (month) *month = m_nMonth;
  if (day) *day = m_nDay;
  if (hour) *hour = m_nHour;
  if (minute) *minute = m_nMinute;
  if (second) *second = m_nSecond;
}
void CNewsItem::setDateTime(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
                            unsigned short minute, unsigned short second) {
  m_nYear = year, m_nMonth = month, m_nDay = day, m_nHour = hour, m_nMinute = minute, m_nSecond = second;
}

CNewsDir::~CNewsDir() = default;

// Null text, or a block with no key, returns null and changes nothing. The item for the key is
// found or added under the exclusive lock. Only the parts present in the block are then
// overwritten, so fields missing from a repeat import keep their earlier values. The returned item
// is owned by the directory and destroyed by removeAll.
CNewsItem* CNewsDir::import(const char* text, unsigned int length) {
  if (!text) return nullptr;
  const quarry::NewsBlock b = quarry::ParseNewsBlock(text, length);
  if (!b.hasKey) return nullptr;
  NewsDirData& d = Dir();
  std::unique_lock lock(d.lock);
  CNewsItem* item = d.FindOrAdd(b.key);
  // headerFields counts the leading attributes present: a count of 3 sets source, type and nation
  // and leaves product type and format as they were.
  if (b.headerFields > 0) item->setSource(b.attributes[0]);
  if (b.headerFields > 1) item->setType(b.attributes[1]);
  if (b.headerFields > 2) item->setNation(b.attributes[2]);
  if (b.headerFields > 3) item->setPdtType(b.attributes[3]);
  if (b.headerFields > 4) item->setDocFmt(b.attributes[4]);
  // One link per listed stock; Link ignores a repeat of the same stock and key.
  for (const std::string& stock : b.stocks) d.Link(stock, item);
  if (b.hasDateTime) {
    item->setDateTime(b.dateTime[0], b.dateTime[1], b.dateTime[2], b.dateTime[3], b.dateTime[4], b.dateTime[5]);
    // Refile runs only when the block carries a date-time, moving the item off the stamp it was
    // filed under.
    d.Refile(item);
  }
  if (b.hasHead) item->setHead(b.head);
  if (b.hasContent) item->setContent(b.content);
  return item;
}

void CNewsDir::importFENWATitle(const char* text, unsigned int length, unsigned int) {
  if (!text) return;
  const std::vector<std::string> lines = Lines(text, length);
  std::string fields[5];
  int field = 0;
  std::string cur;
  for (char c : lines[0]) {
    if (c != '.') {
      cur += c;
      continue;
    }
    if (field < 5) fields[field] = cur == "NULL" ? std::string() : cur;
    ++field;
    cur.clear();
  }
  std::string title = lines.size() > 1 ? lines[1] : std::string();
  std::string url = lines.size() > 2 ? lines[2] : std::string();
  std::string rest;
  for (size_t i = 3; i < lines.size(); ++i) {
    // A CR goes only between joined lines, none before the first.
    if (i > 3) rest += '\r';
    rest += lines[i];
  }
  rest = Trimmed(rest);
  if (!rest.empty()) title = rest;
  // Parsing is done before locking, so the lock is held only while the results are stored.
  NewsDirData& d = Dir();
  std::unique_lock lock(d.lock);
  d.teacherType = fields[3];
  d.memberLevel = fields[4];
  d.title = title;
  d.url = url;
}

// Drops every item and index. Clear does not touch the four notice values.
void CNewsDir::removeAll() {
  NewsDirData& d = Dir();
  std::unique_lock lock(d.lock);
  d.Clear();
}

// The number of distinct keys imported since the last removeAll.
unsigned int CNewsDir::getCount() {
  NewsDirData& d = Dir();
  std::shared_lock lock(d.lock);
  return static_cast<unsigned int>(d.rows.size());
}

// Returns the row number to use with the *AtRow getters, or -1 for a null or unknown key.
int CNewsDir::getIndexAtKey(const char* key) {
  if (!key) return -1;
  NewsDirData& d = Dir();
  std::shared_lock lock(d.lock);
  auto it = d.rowByKey.find(std::string_view(key));
  return it == d.rowByKey.end() ? -1 : static_cast<int>(it->second);
}

unsigned long CNewsDir::getKeyAtRow(int row, char* buf, unsigned long size) {
  return Text(ByRow(row), &CNewsItem::getKey, buf, size);
}
unsigned long CNewsDir::getSourceAtRow(int row, char* buf, unsigned long size) {
  return Text(ByRow(row), &CNewsItem::getSource, buf, size);
}
// Date-time lookups need an exact match on all six fields.
unsigned long CNewsDir::getSourceAtDT(unsigned short y, unsigned short mo, unsigned short day, unsigned short h,
                                  unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return Text(ByDT(y, mo, day, h, mi, s), &CNewsItem::getSource, buf, size);
}
unsigned long CNewsDir::getSourceAtKey(const char* key, char* buf, unsigned long size) {
  return Text(ByKey(key), &CNewsItem::getSource, buf, size);
}
// Overloads that take a stock name index that stock's own list, so the row is counted within it.
unsigned long CNewsDir::getSourceAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return Text(ByStockRow(stock, row), &CNewsItem::getSource, buf, size);
}
unsigned long CNewsDir::getTypeAtRow(int row, char* buf, unsigned long size) {
  return Text(ByRow(row), &CNewsItem::getType, buf, size);
}
unsigned long CNewsDir::getTypeAtDT(unsigned short y, unsigned short mo, unsigned short day, unsigned short h,
                                  unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return Text(ByDT(y, mo, day, h, mi, s), &CNewsItem::getType, buf, size);
}
unsigned long CNewsDir::getTypeAtKey(const char* key, char* buf, unsigned long size) {
  return Text(ByKey(key), &CNewsItem::getType, buf, size);
}
unsigned long CNewsDir::getTypeAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return Text(ByStockRow(stock, row), &CNewsItem::getType, buf, size);
}
unsigned long CNewsDir::getNationAtRow(int row, char* buf, unsigned long size) {
  return Text(ByRow(row), &CNewsItem::getNation, buf, size);
}
unsigned long CNewsDir::getNationAtDT(unsigned short y, unsigned short mo, unsigned short day, unsigned short h,
                                  unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return Text(ByDT(y, mo, day, h, mi, s), &CNewsItem::getNation, buf, size);
}
unsigned long CNewsDir::getNationAtKey(const char* key, char* buf, unsigned long size) {
  return Text(ByKey(key), &CNewsItem::getNation, buf, size);
}
unsigned long CNewsDir::getNationAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return Text(ByStockRow(stock, row), &CNewsItem::getNation, buf, size);
}
unsigned long CNewsDir::getPdtTypeAtRow(int row, char* buf, unsigned long size) {
  return Text(ByRow(row), &CNewsItem::getPdtType, buf, size);
}
unsigned long CNewsDir::getPdtTypeAtDT(unsigned short y, unsigned short mo, unsigned short day, unsigned short h,
                                  unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return Text(ByDT(y, mo, day, h, mi, s), &CNewsItem::getPdtType, buf, size);
}
unsigned long CNewsDir::getPdtTypeAtKey(const char* key, char* buf, unsigned long size) {
  return Text(ByKey(key), &CNewsItem::getPdtType, buf, size);
}
unsigned long CNewsDir::getPdtTypeAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return Text(ByStockRow(stock, row), &CNewsItem::getPdtType, buf, size);
}
unsigned long CNewsDir::getDocFmtAtRow(int row, char* buf, unsigned long size) {
  return Text(ByRow(row), &CNewsItem::getDocFmt, buf, size);
}
unsigned long CNewsDir::getDocFmtAtDT(unsigned short y, unsigned short mo, unsigned short day, unsigned short h,
                                  unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return Text(ByDT(y, mo, day, h, mi, s), &CNewsItem::getDocFmt, buf, size);
}
unsigned long CNewsDir::getDocFmtAtKey(const char* key, char* buf, unsigned long size) {
  return Text(ByKey(key), &CNewsItem::getDocFmt, buf, size);
}
unsigned long CNewsDir::getDocFmtAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return Text(ByStockRow(stock, row), &CNewsItem::getDocFmt, buf, size);
}
unsigned long CNewsDir::getHeadAtRow(int row, char* buf, unsigned long size) {
  return Text(ByRow(row), &CNewsItem::getHead, buf, size);
}
unsigned long CNewsDir::getHeadAtDT(unsigned short y, unsigned short mo, unsigned short day, unsigned short h,
                                  unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return Text(ByDT(y, mo, day, h, mi, s), &CNewsItem::getHead, buf, size);
}
unsigned long CNewsDir::getHeadAtKey(const char* key, char* buf, unsigned long size) {
  return Text(ByKey(key), &CNewsItem::getHead, buf, size);
}
unsigned long CNewsDir::getHeadAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return Text(ByStockRow(stock, row), &CNewsItem::getHead, buf, size);
}
unsigned long CNewsDir::getContentAtRow(int row, char* buf, unsigned long size) {
  return Text(ByRow(row), &CNewsItem::getContent, buf, size);
}
unsigned long CNewsDir::getContentAtDT(unsigned short y, unsigned short mo, unsigned short day, unsigned short h,
                                  unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return Text(ByDT(y, mo, day, h, mi, s), &CNewsItem::getContent, buf, size);
}
unsigned long CNewsDir::getContentAtKey(const char* key, char* buf, unsigned long size) {
  return Text(ByKey(key), &CNewsItem::getContent, buf, size);
}
unsigned long CNewsDir::getContentAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return Text(ByStockRow(stock, row), &CNewsItem::getContent, buf, size);
}
// DT lookups return 1 and fill the outputs on success, and 0 otherwise.
int CNewsDir::getDTAtRow(int row, unsigned short* y, unsigned short* mo, unsigned short* day, unsigned short* h,
                         unsigned short* mi, unsigned short* s) {
  return DT(ByRow(row), y, mo, day, h, mi, s);
}
int CNewsDir::getDTAtKey(const char* key, unsigned short* y, unsigned short* mo, unsigned short* day,
                         unsigned short* h, unsigned short* mi, unsigned short* s) {
  return DT(ByKey(key), y, mo, day, h, mi, s);
}
// 0 for a null or unknown stock; otherwise the number of items linked to that stock.
unsigned int CNewsDir::getCountOfStkNews(const char* stock) {
  if (!stock) return 0;
  NewsDirData& d = Dir();
  std::shared_lock lock(d.lock);
  auto it = d.byStock.find(std::string_view(stock));
  return it == d.byStock.end() ? 0 : static_cast<unsigned int>(it->second.items.size());
}
unsigned long CNewsDir::getKeyAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return Text(ByStockRow(stock, row), &CNewsItem::getKey, buf, size);
}
int CNewsDir::getDTAtRow(const char* stock, int row, unsigned short* y, unsigned short* mo, unsigned short* day,
                         unsigned short* h, unsigned short* mi, unsigned short* s) {
  return DT(ByStockRow(stock, row), y, mo, day, h, mi, s);
}
// Notice getters return the values stored by the last importFENWATitle.
unsigned long CNewsDir::getFenwaNewsTeacherType(char* buf, unsigned long size) {
  return Notice(&NewsDirData::teacherType, buf, size);
}
unsigned long CNewsDir::getFenwaNewsMemberLevel(char* buf, unsigned long size) {
  return Notice(&NewsDirData::memberLevel, buf, size);
}
unsigned long CNewsDir::getFenwaNewsURL(char* buf, unsigned long size) { return Notice(&NewsDirData::url, buf, size); }
unsigned long CNewsDir::getFenwaTitle(char* buf, unsigned long size) { return Notice(&NewsDirData::title, buf, size); }

extern "C" {
// The exported C entry points forward to CNewsDir; the count is widened to unsigned long.
unsigned long RdmGetNewsCount() { return CNewsDir::getCount(); }
int RdmGetNewsDateTimeAtRow(int row, unsigned short* y, unsigned short* mo, unsigned short* d, unsigned short* h,
                            unsigned short* mi, unsigned short* s) {
  return CNewsDir::getDTAtRow(row, y, mo, d, h, mi, s);
}
int RdmGetNewsDateTimeAtKey(const char* key, unsigned short* y, unsigned short* mo, unsigned short* d,
                            unsigned short* h, unsigned short* mi, unsigned short* s) {
  return CNewsDir::getDTAtKey(key, y, mo, d, h, mi, s);
}
unsigned long RdmGetNewsKeyAtRow(int row, char* buf, unsigned long size) { return CNewsDir::getKeyAtRow(row, buf, size); }
unsigned long RdmGetNewsSourceAtRow(int row, char* buf, unsigned long size) {
  return CNewsDir::getSourceAtRow(row, buf, size);
}
unsigned long RdmGetNewsSourceAtDT(unsigned short y, unsigned short mo, unsigned short d, unsigned short h,
                               unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return CNewsDir::getSourceAtDT(y, mo, d, h, mi, s, buf, size);
}
unsigned long RdmGetNewsSourceAtKey(const char* key, char* buf, unsigned long size) {
  return CNewsDir::getSourceAtKey(key, buf, size);
}
unsigned long RdmGetNewsTypeAtRow(int row, char* buf, unsigned long size) {
  return CNewsDir::getTypeAtRow(row, buf, size);
}
unsigned long RdmGetNewsTypeAtDT(unsigned short y, unsigned short mo, unsigned short d, unsigned short h,
                               unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return CNewsDir::getTypeAtDT(y, mo, d, h, mi, s, buf, size);
}
unsigned long RdmGetNewsTypeAtKey(const char* key, char* buf, unsigned long size) {
  return CNewsDir::getTypeAtKey(key, buf, size);
}
unsigned long RdmGetNewsNationAtRow(int row, char* buf, unsigned long size) {
  return CNewsDir::getNationAtRow(row, buf, size);
}
unsigned long RdmGetNewsNationAtDT(unsigned short y, unsigned short mo, unsigned short d, unsigned short h,
                               unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return CNewsDir::getNationAtDT(y, mo, d, h, mi, s, buf, size);
}
unsigned long RdmGetNewsNationAtKey(const char* key, char* buf, unsigned long size) {
  return CNewsDir::getNationAtKey(key, buf, size);
}
unsigned long RdmGetNewsPdtTypeAtRow(int row, char* buf, unsigned long size) {
  return CNewsDir::getPdtTypeAtRow(row, buf, size);
}
unsigned long RdmGetNewsPdtTypeAtDT(unsigned short y, unsigned short mo, unsigned short d, unsigned short h,
                               unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return CNewsDir::getPdtTypeAtDT(y, mo, d, h, mi, s, buf, size);
}
unsigned long RdmGetNewsPdtTypeAtKey(const char* key, char* buf, unsigned long size) {
  return CNewsDir::getPdtTypeAtKey(key, buf, size);
}
unsigned long RdmGetNewsDocFmtAtRow(int row, char* buf, unsigned long size) {
  return CNewsDir::getDocFmtAtRow(row, buf, size);
}
unsigned long RdmGetNewsDocFmtAtDT(unsigned short y, unsigned short mo, unsigned short d, unsigned short h,
                               unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return CNewsDir::getDocFmtAtDT(y, mo, d, h, mi, s, buf, size);
}
unsigned long RdmGetNewsDocFmtAtKey(const char* key, char* buf, unsigned long size) {
  return CNewsDir::getDocFmtAtKey(key, buf, size);
}
unsigned long RdmGetNewsHeadAtRow(int row, char* buf, unsigned long size) {
  return CNewsDir::getHeadAtRow(row, buf, size);
}
unsigned long RdmGetNewsHeadAtDT(unsigned short y, unsigned short mo, unsigned short d, unsigned short h,
                               unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return CNewsDir::getHeadAtDT(y, mo, d, h, mi, s, buf, size);
}
unsigned long RdmGetNewsHeadAtKey(const char* key, char* buf, unsigned long size) {
  return CNewsDir::getHeadAtKey(key, buf, size);
}
unsigned long RdmGetNewsContentAtRow(int row, char* buf, unsigned long size) {
  return CNewsDir::getContentAtRow(row, buf, size);
}
unsigned long RdmGetNewsContentAtDT(unsigned short y, unsigned short mo, unsigned short d, unsigned short h,
                               unsigned short mi, unsigned short s, char* buf, unsigned long size) {
  return CNewsDir::getContentAtDT(y, mo, d, h, mi, s, buf, size);
}
unsigned long RdmGetNewsContentAtKey(const char* key, char* buf, unsigned long size) {
  return CNewsDir::getContentAtKey(key, buf, size);
}
// The per-stock exports use the overloads that take a stock name.
unsigned long RdmGetCountOfStkNews(const char* stock) { return CNewsDir::getCountOfStkNews(stock); }
int RdmGetDateTimeOfStkNewsAtRow(const char* stock, int row, unsigned short* y, unsigned short* mo, unsigned short* d,
                                 unsigned short* h, unsigned short* mi, unsigned short* s) {
  return CNewsDir::getDTAtRow(stock, row, y, mo, d, h, mi, s);
}
unsigned long RdmGetKeyOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return CNewsDir::getKeyAtRow(stock, row, buf, size);
}
unsigned long RdmGetSourceOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return CNewsDir::getSourceAtRow(stock, row, buf, size);
}
unsigned long RdmGetTypeOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return CNewsDir::getTypeAtRow(stock, row, buf, size);
}
unsigned long RdmGetNationOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return CNewsDir::getNationAtRow(stock, row, buf, size);
}
unsigned long RdmGetPdtTypeOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return CNewsDir::getPdtTypeAtRow(stock, row, buf, size);
}
unsigned long RdmGetDocFmtOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return CNewsDir::getDocFmtAtRow(stock, row, buf, size);
}
unsigned long RdmGetHeadOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return CNewsDir::getHeadAtRow(stock, row, buf, size);
}
unsigned long RdmGetContentOfStkNewsAtRow(const char* stock, int row, char* buf, unsigned long size) {
  return CNewsDir::getContentAtRow(stock, row, buf, size);
}
// Notice exports, each copying one value stored by importFENWATitle.
unsigned long RdmGetFenwaNewsTeacherType(char* buf, unsigned long size) {
  return CNewsDir::getFenwaNewsTeacherType(buf, size);
}
unsigned long RdmGetFenwaNewsMemberLevel(char* buf, unsigned long size) {
  return CNewsDir::getFenwaNewsMemberLevel(buf, size);
}
unsigned long RdmGetFenwaLastNewsURL(char* buf, unsigned long size) { return CNewsDir::getFenwaNewsURL(buf, size); }
unsigned long RdmGetFenwaLastNewsTitle(char* buf, unsigned long size) { return CNewsDir::getFenwaTitle(buf, size); }
}  // extern "C"
