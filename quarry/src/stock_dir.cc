// The stock directory: masters in row order and three look-ups (code, name, number).
#include "quarry/stock_dir.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "rivez/coding.h"
#include "quarry/records.h"
#include "str_map.h"
#include "text_copy.h"

namespace {
// Holds the directory behind one shared mutex: readers take it shared, while import, add and
// remove take it exclusive. rows owns every master, and the three look-ups hold raw pointers into
// it, so an entry stays valid only while its row does.
struct StockDirData {
  std::shared_mutex lock;
  std::vector<std::unique_ptr<CStockMaster>> rows;
  quarry::TextMap<CStockMaster*> byId;
  quarry::TextMap<CStockMaster*> byName;
  std::unordered_map<unsigned short, CStockMaster*> byNo;
};

// Built on first call; that first construction is thread-safe since C++11.
StockDirData& Dir() {
  static StockDirData data;
  return data;
}

// Erases the entry only while it still names owner, so a key that has since passed to another
// master keeps its entry.
template <class Map, class Key>
void EraseIfOwner(Map& map, const Key& key, const CStockMaster* owner) {
  auto it = map.find(key);
  if (it != map.end() && it->second == owner) map.erase(it);
}

// Files a master; the caller holds the write lock.
void AddLocked(StockDirData& d, std::unique_ptr<CStockMaster> master) {
  // The code look-up keeps each code on one master, but the name and number look-ups go to the
  // latest master filed under them. Example: A (code 1, name X), then B (code 2, name X), leaves
  // byName["X"] on B. Re-filing code 1 with name Y then leaves X on B, because EraseIfOwner sees
  // that X no longer names A.
  std::string id, name;
  master->getID(id);
  master->getName(name);
  auto it = d.byId.find(id);
  if (it == d.byId.end()) {
    CStockMaster* m = master.get();
    d.rows.push_back(std::move(master));
    d.byId.emplace(id, m);
    d.byName[name] = m;
    d.byNo[m->getNo()] = m;
    return;
  }
  // Known code: the existing master takes the new fields and keeps its row. Its name and number
  // look-ups follow the new values.
  CStockMaster* m = it->second;
  std::string oldName;
  m->getName(oldName);
  EraseIfOwner(d.byName, oldName, m);
  // Runs before the copy, so it removes the entry for the old number.
  EraseIfOwner(d.byNo, m->getNo(), m);
  *m = *master;
  // After the copy, m carries the new name and number, so these entries file it under them. The
  // passed master is destroyed when its unique_ptr leaves scope.
  d.byName[name] = m;
  d.byNo[m->getNo()] = m;
}

// Each finder returns null for an out-of-range row, a null key or an unknown key. The caller holds
// the lock while using the result.
const CStockMaster* AtRow(StockDirData& d, int row) {
  if (row < 0 || static_cast<size_t>(row) >= d.rows.size()) return nullptr;
  return d.rows[static_cast<size_t>(row)].get();
}
const CStockMaster* AtNo(StockDirData& d, unsigned short no) {
  auto it = d.byNo.find(no);
  return it == d.byNo.end() ? nullptr : it->second;
}
const CStockMaster* AtID(StockDirData& d, const char* id) {
  if (!id) return nullptr;
  auto it = d.byId.find(std::string_view(id));
  return it == d.byId.end() ? nullptr : it->second;
}
const CStockMaster* AtName(StockDirData& d, const char* name) {
  if (!name) return nullptr;
  auto it = d.byName.find(std::string_view(name));
  return it == d.byName.end() ? nullptr : it->second;
}

// Reads one string field of the master found by `find`, under the read lock.
template <class Find, class Getter>
unsigned long GetText(Find find, Getter getter, char* buf, unsigned long size) {
  // A null buffer returns 0 before any lock or look-up. The copy runs under the shared lock, so a
  // writer can't replace or free the master mid-copy. An unknown key returns 0.
  if (!buf) return 0;
  StockDirData& d = Dir();
  std::shared_lock lock(d.lock);
  const CStockMaster* m = find(d);
  return m ? (m->*getter)(buf, size) : 0;
}

using TextGetter = unsigned long (CStockMaster::*)(char*, unsigned long) const;

// Drops trailing spaces only: "A1  " becomes "A1", leading blanks stay, and an all-blank field
// becomes empty.
std::string RightTrimBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

CStockMaster::~CStockMaster() = default;

// Each text getter returns what CopyOut returns for its field.
unsigned long CStockMaster::getID(char* buf, unsigned long size) const { return quarry::CopyOut(m_strID, buf, size); }
unsigned long CStockMaster::getName(char* buf, unsigned long size) const { return quarry::CopyOut(m_strName, buf, size); }
unsigned long CStockMaster::getExtName(char* buf, unsigned long size) const {
  return quarry::CopyOut(m_strExtName, buf, size);
}
unsigned long CStockMaster::getExPosition(char* buf, unsigned long size) const {
  return quarry::CopyOut(m_strExPosition, buf, size);
}
unsigned long CStockMaster::getCatg(char* buf, unsigned long size) const { return quarry::CopyOut(m_strCatg, buf, size); }
unsigned long CStockMaster::getType(char* buf, unsigned long size) const { return quarry::CopyOut(m_strType, buf, size); }
unsigned long CStockMaster::getTypeByExPos(char* buf, unsigned long size) const {
  return quarry::CopyOut(m_strTypeByExPos, buf, size);
}
// This overload writes all three outputs; the pointer overload below skips any null pointer.
void CStockMaster::getListDate(int& year, int& month, int& day) const {
  year = m_nListYear, month = m_nListMonth, day = m_nListDay;
}
void CStockMaster::getListDate(int* year, int* month, int* day) const {
  if (year) *year = m_nListYear;
  if (month) *month = m_nListMonth;
  if (day) *day = m_nListDay;
}

CStockDir::~CStockDir() = default;

// Replaces the whole directory under the exclusive lock, so readers see either the old directory
// or the full new one. A null pointer returns the nonzero constant below and leaves the directory
// untouched. Otherwise the result is 0, even when length is under one record and the directory
// ends up empty.
int CStockDir::import(const void* records, unsigned long length) {
  if (records == nullptr) return static_cast<int>(0x80004003u);
  namespace f = quarry::tsd04;
  StockDirData& d = Dir();
  std::unique_lock lock(d.lock);
  d.rows.clear();
  d.byId.clear();
  d.byName.clear();
  d.byNo.clear();
  const auto* p = static_cast<const unsigned char*>(records);
  const unsigned long count = length / f::kSize;  // a trailing partial record is dropped
  for (unsigned long i = 0; i < count; ++i, p += f::kSize) {
    auto m = std::make_unique<CStockMaster>();
    // Keeps the low 16 bits of the 32-bit number field.
    m->setNo(static_cast<unsigned short>(rivez::Load32(p + f::kNo) & 0xFFFF));
    m->setCatg(rivez::FieldText(p + f::kCatg, f::kCatgLen));
    m->setExPosition(rivez::FieldText(p + f::kExPosition, f::kExPositionLen));
    m->setType(rivez::FieldText(p + f::kType, f::kTypeLen));
    m->setTypeByExPos(rivez::FieldText(p + f::kTypeByExPos, f::kTypeByExPosLen));
    m->setExtName(rivez::FieldText(p + f::kExtName, f::kExtNameLen));
    m->setName(rivez::FieldText(p + f::kName, f::kNameLen));
    // Only the code is trimmed, so look-ups by code match without padding, while the other text
    // fields keep whatever FieldText returns.
    m->setID(RightTrimBlanks(rivez::FieldText(p + f::kID, f::kIDLen)));
    // A code repeated within the records updates the earlier master in place, so the row count can
    // end up below count.
    AddLocked(d, std::move(m));
  }
  return 0;
}

// Takes ownership of master. A new code becomes a row; a known code has its fields copied into the
// existing master, and this object is deleted before the call returns. The caller must not use or
// delete it afterwards. A null pointer does nothing.
void CStockDir::addStock(CStockMaster* master) {
  if (!master) return;
  StockDirData& d = Dir();
  std::unique_lock lock(d.lock);
  AddLocked(d, std::unique_ptr<CStockMaster>(master));
}

// Clears everything under the exclusive lock, freeing every master.
void CStockDir::removeAll() {
  StockDirData& d = Dir();
  std::unique_lock lock(d.lock);
  d.byId.clear();
  d.byName.clear();
  d.byNo.clear();
  d.rows.clear();
}

// Counts rows under the shared lock. Duplicate codes never add rows, so this is the number of
// distinct codes.
unsigned long CStockDir::getCount() {
  StockDirData& d = Dir();
  std::shared_lock lock(d.lock);
  return static_cast<unsigned long>(d.rows.size());
}


namespace {
// Fixes the getter type to TextGetter, so the member-pointer constants below fit every field.
template <class Find>
unsigned long Field(Find find, TextGetter getter, char* buf, unsigned long size) {
  return GetText(find, getter, buf, size);
}
// Each By* returns a finder that GetText and the helpers below call while holding the lock. ByID
// and ByName keep the caller's raw pointer, which must stay valid until the call returns.
auto ByRow(int row) {
  return [row](StockDirData& d) { return AtRow(d, row); };
}
auto ByNo(unsigned short no) {
  return [no](StockDirData& d) { return AtNo(d, no); };
}
auto ByID(const char* id) {
  return [id](StockDirData& d) { return AtID(d, id); };
}
auto ByName(const char* name) {
  return [name](StockDirData& d) { return AtName(d, name); };
}
// Returns 0 when nothing is found, the same as a master whose number is 0.
template <class Find>
unsigned short NoOf(Find find) {
  StockDirData& d = Dir();
  std::shared_lock lock(d.lock);
  const CStockMaster* m = find(d);
  return m ? m->getNo() : 0;
}
// Leaves the outputs untouched when nothing is found, so callers need to preset them.
template <class Find>
void ListDateOf(Find find, int* year, int* month, int* day) {
  StockDirData& d = Dir();
  std::shared_lock lock(d.lock);
  if (const CStockMaster* m = find(d)) m->getListDate(year, month, day);
}
// Copies the whole master under the shared lock; out is unchanged when false is returned.
template <class Find>
bool CopyOf(Find find, CStockMaster& out) {
  StockDirData& d = Dir();
  std::shared_lock lock(d.lock);
  const CStockMaster* m = find(d);
  if (!m) return false;
  out = *m;
  return true;
}
constexpr TextGetter kID = &CStockMaster::getID;
constexpr TextGetter kName = &CStockMaster::getName;
constexpr TextGetter kExtName = &CStockMaster::getExtName;
constexpr TextGetter kExPosition = &CStockMaster::getExPosition;
constexpr TextGetter kCatg = &CStockMaster::getCatg;
constexpr TextGetter kType = &CStockMaster::getType;
constexpr TextGetter kTypeByExPos = &CStockMaster::getTypeByExPos;
}  // namespace

// Every getXAtY method pairs one finder with one field getter. Each returns 0 for a null buffer or
// an unknown key.
unsigned long CStockDir::getIDAtRow(int row, char* buf, unsigned long size) { return Field(ByRow(row), kID, buf, size); }
unsigned long CStockDir::getIDAtNo(unsigned short no, char* buf, unsigned long size) {
  return Field(ByNo(no), kID, buf, size);
}
unsigned long CStockDir::getIDAtName(const char* name, char* buf, unsigned long size) {
  return Field(ByName(name), kID, buf, size);
}
unsigned long CStockDir::getNameAtRow(int row, char* buf, unsigned long size) {
  return Field(ByRow(row), kName, buf, size);
}
unsigned long CStockDir::getNameAtNo(unsigned short no, char* buf, unsigned long size) {
  return Field(ByNo(no), kName, buf, size);
}
unsigned long CStockDir::getNameAtID(const char* id, char* buf, unsigned long size) {
  return Field(ByID(id), kName, buf, size);
}
unsigned long CStockDir::getExtNameAtRow(int row, char* buf, unsigned long size) {
  return Field(ByRow(row), kExtName, buf, size);
}
unsigned long CStockDir::getExtNameAtNo(unsigned short no, char* buf, unsigned long size) {
  return Field(ByNo(no), kExtName, buf, size);
}
unsigned long CStockDir::getExtNameAtID(const char* id, char* buf, unsigned long size) {
  return Field(ByID(id), kExtName, buf, size);
}
unsigned long CStockDir::getExtNameAtName(const char* name, char* buf, unsigned long size) {
  return Field(ByName(name), kExtName, buf, size);
}
unsigned long CStockDir::getExPositionAtRow(int row, char* buf, unsigned long size) {
  return Field(ByRow(row), kExPosition, buf, size);
}
unsigned long CStockDir::getExPositionAtNo(unsigned short no, char* buf, unsigned long size) {
  return Field(ByNo(no), kExPosition, buf, size);
}
unsigned long CStockDir::getExPositionAtID(const char* id, char* buf, unsigned long size) {
  return Field(ByID(id), kExPosition, buf, size);
}
unsigned long CStockDir::getExPositionAtName(const char* name, char* buf, unsigned long size) {
  return Field(ByName(name), kExPosition, buf, size);
}
unsigned long CStockDir::getCatgAtRow(int row, char* buf, unsigned long size) {
  return Field(ByRow(row), kCatg, buf, size);
}
unsigned long CStockDir::getCatgAtNo(unsigned short no, char* buf, unsigned long size) {
  return Field(ByNo(no), kCatg, buf, size);
}
unsigned long CStockDir::getCatgAtID(const char* id, char* buf, unsigned long size) {
  return Field(ByID(id), kCatg, buf, size);
}
unsigned long CStockDir::getCatgAtName(const char* name, char* buf, unsigned long size) {
  return Field(ByName(name), kCatg, buf, size);
}
unsigned long CStockDir::getTypeAtRow(int row, char* buf, unsigned long size) {
  return Field(ByRow(row), kType, buf, size);
}
unsigned long CStockDir::getTypeAtNo(unsigned short no, char* buf, unsigned long size) {
  return Field(ByNo(no), kType, buf, size);
}
unsigned long CStockDir::getTypeAtID(const char* id, char* buf, unsigned long size) {
  return Field(ByID(id), kType, buf, size);
}
unsigned long CStockDir::getTypeAtName(const char* name, char* buf, unsigned long size) {
  return Field(ByName(name), kType, buf, size);
}
unsigned long CStockDir::getTypeByExPosAtRow(int row, char* buf, unsigned long size) {
  return Field(ByRow(row), kTypeByExPos, buf, size);
}
unsigned long CStockDir::getTypeByExPosAtNo(unsigned short no, char* buf, unsigned long size) {
  return Field(ByNo(no), kTypeByExPos, buf, size);
}
unsigned long CStockDir::getTypeByExPosAtID(const char* id, char* buf, unsigned long size) {
  return Field(ByID(id), kTypeByExPos, buf, size);
}
unsigned long CStockDir::getTypeByExPosAtName(const char* name, char* buf, unsigned long size) {
  return Field(ByName(name), kTypeByExPos, buf, size);
}

// getNoAtRow, getNoAtID and getNoAtName differ only in the finder, and none can report a miss
// except by returning 0.
unsigned short CStockDir::getNoAtRow(int row) { return NoOf(ByRow(row)); }
unsigned short CStockDir::getNoAtID(const char* id) { return NoOf(ByID(id)); }
unsigned short CStockDir::getNoAtName(const char* name) { return NoOf(ByName(name)); }
void CStockDir::getListDateAtRow(int row, int* year, int* month, int* day) { ListDateOf(ByRow(row), year, month, day); }
void CStockDir::getListDateAtNo(unsigned short no, int* year, int* month, int* day) {
  ListDateOf(ByNo(no), year, month, day);
}
void CStockDir::getListDateAtID(const char* id, int* year, int* month, int* day) {
  ListDateOf(ByID(id), year, month, day);
}
void CStockDir::getListDateAtName(const char* name, int* year, int* month, int* day) {
  ListDateOf(ByName(name), year, month, day);
}
// The copy stays usable after the directory changes, unlike a master reached through the look-ups.
bool CStockDir::copyMasterAtRow(int row, CStockMaster& out) { return CopyOf(ByRow(row), out); }
bool CStockDir::copyMasterAtID(const char* id, CStockMaster& out) { return CopyOf(ByID(id), out); }
