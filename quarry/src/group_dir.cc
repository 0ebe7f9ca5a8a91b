// The group directory, read from the stock type file.
#include "quarry/group_dir.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "str_map.h"
#include "text_copy.h"
#include "text_file.h"

namespace {
// rows owns every master in file order. byName and byGroupID hold plain pointers into rows, so all
// three are replaced or cleared together under the exclusive lock.
struct GroupDirData {
  std::shared_mutex lock;
  std::vector<std::unique_ptr<CGroupMaster>> rows;
  quarry::TextMap<CGroupMaster*> byName;
  std::unordered_map<unsigned short, CGroupMaster*> byGroupID;
};

// One directory shared by every CGroupDir call, built on first use.
GroupDirData& Dir() {
  static GroupDirData data;
  return data;
}

// The index is a position in file order; a negative or past-the-end index gives null.
const CGroupMaster* AtIndex(GroupDirData& d, int index) {
  if (index < 0 || static_cast<size_t>(index) >= d.rows.size()) return nullptr;
  return d.rows[static_cast<size_t>(index)].get();
}
const CGroupMaster* AtName(GroupDirData& d, const char* name) {
  if (!name) return nullptr;
  auto it = d.byName.find(std::string_view(name));
  return it == d.byName.end() ? nullptr : it->second;
}
const CGroupMaster* AtGroupID(GroupDirData& d, unsigned short id) {
  auto it = d.byGroupID.find(id);
  return it == d.byGroupID.end() ? nullptr : it->second;
}
// The By* makers defer the lookup, so Text and Number run it only after taking the shared lock.
// ByName keeps the caller's pointer, which is read within the same call.
auto ByIndex(int index) {
  return [index](GroupDirData& d) { return AtIndex(d, index); };
}
auto ByName(const char* name) {
  return [name](GroupDirData& d) { return AtName(d, name); };
}
auto ByGroupID(unsigned short id) {
  return [id](GroupDirData& d) { return AtGroupID(d, id); };
}

using TextGetter = unsigned long (CGroupMaster::*)(char*, unsigned long) const;
// A null buffer returns 0 without locking, and an unknown key also gives 0.
template <class Find>
unsigned long Text(Find find, TextGetter getter, char* buf, unsigned long size) {
  if (!buf) return 0;
  GroupDirData& d = Dir();
  std::shared_lock lock(d.lock);
  const CGroupMaster* m = find(d);
  return m ? (m->*getter)(buf, size) : 0;
}
// A number of the group found by `find`, 0 for an unknown key.
template <class R, class Find, class Get>
R Number(Find find, Get get) {
  GroupDirData& d = Dir();
  std::shared_lock lock(d.lock);
  const CGroupMaster* m = find(d);
  return m ? static_cast<R>(get(*m)) : R{0};
}
// Adapters that let Number read one field of a found master.
unsigned short GroupIDOf(const CGroupMaster& m) { return m.getGroupID(); }
unsigned short RtNoOf(const CGroupMaster& m) { return m.getRtNo(); }
int UsedOf(const CGroupMaster& m) { return m.isUsedByProtocol(); }
int AvailableOf(const CGroupMaster& m) { return m.isAvailable(); }

// Non-numeric text yields 0. Callers then narrow the result, so "70000" stored as an unsigned
// short becomes 4464.
long Decimal(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }
}  // namespace

CGroupMaster::~CGroupMaster() = default;
unsigned long CGroupMaster::getName(char* buf, unsigned long size) const { return quarry::CopyOut(m_strName, buf, size); }
unsigned long CGroupMaster::getType(char* buf, unsigned long size) const { return quarry::CopyOut(m_strType, buf, size); }
unsigned long CGroupMaster::getTypeByExPos(char* buf, unsigned long size) const {
  return quarry::CopyOut(m_strTypeByExPos, buf, size);
}
unsigned long CGroupMaster::getExPosID(char* buf, unsigned long size) const {
  return quarry::CopyOut(m_strExPosID, buf, size);
}

CGroupDir::~CGroupDir() = default;

// A read error code is returned at once, and the current directory stays as it was. The whole file
// is parsed into a local vector before locking, so readers are blocked only while the tables are
// swapped. A successful import returns 0 and replaces every row.
int CGroupDir::import(const char* path) {
  std::string text;
  if (int err = quarry::ReadTextFile(path, text)) return err;
  std::vector<std::unique_ptr<CGroupMaster>> rows;
  quarry::TokenReader in(text);
  in.SkipLine();  // header: the sequence number and whatever follows it
  std::string t[9];
  // Each record fills nine tokens in column order: t[0] is the group ID and t[8] the name.
  while (in.NextRecord(t, 9)) {
    auto m = std::make_unique<CGroupMaster>();
    m->setGroupID(static_cast<unsigned short>(Decimal(t[0])));
    m->setType(t[1]);
    m->setUsedByProtocol(static_cast<int>(Decimal(t[2])));
    m->setAvailable(static_cast<int>(Decimal(t[3])));
    m->setExPosID(t[4]);
    m->setTypeByExPos(t[5]);
    m->setRtNo(static_cast<unsigned short>(Decimal(t[7])));
    m->setName(t[8]);
    rows.push_back(std::move(m));
  }
  GroupDirData& d = Dir();
  std::unique_lock lock(d.lock);
  // The indexes are cleared before rows is replaced, so they never point at the masters being
  // destroyed.
  d.byName.clear();
  d.byGroupID.clear();
  d.rows = std::move(rows);
  for (auto& m : d.rows) {
    std::string name;
    m->getName(name);
    // With a duplicate name or group ID, the later row wins in that index, while both rows stay
    // reachable by position.
    d.byName[name] = m.get();
    d.byGroupID[m->getGroupID()] = m.get();
  }
  return 0;
}

void CGroupDir::removeAll() {
  GroupDirData& d = Dir();
  std::unique_lock lock(d.lock);
  d.byName.clear();
  d.byGroupID.clear();
  d.rows.clear();
}

unsigned long CGroupDir::getCount() {
  GroupDirData& d = Dir();
  std::shared_lock lock(d.lock);
  return static_cast<unsigned long>(d.rows.size());
}

// Copies under the shared lock, so the caller's copy outlives a later import or removeAll. Returns
// false for a bad index.
bool CGroupDir::copyMasterAtIndex(int index, CGroupMaster& out) {
  GroupDirData& d = Dir();
  std::shared_lock lock(d.lock);
  const CGroupMaster* m = AtIndex(d, index);
  if (!m) return false;
  out = *m;
  return true;
}

unsigned long CGroupDir::getNameAtIndex(int index, char* buf, unsigned long size) {
  return Text(ByIndex(index), &CGroupMaster::getName, buf, size);
}
unsigned long CGroupDir::getNameAtGroupID(unsigned short id, char* buf, unsigned long size) {
  return Text(ByGroupID(id), &CGroupMaster::getName, buf, size);
}
// Numeric getters return 0 for an unknown key, which cannot be told apart from a stored 0.
unsigned short CGroupDir::getGroupIDAtIndex(int index) { return Number<unsigned short>(ByIndex(index), GroupIDOf); }
unsigned short CGroupDir::getGroupIDAtName(const char* name) { return Number<unsigned short>(ByName(name), GroupIDOf); }
unsigned long CGroupDir::getTypeAtIndex(int index, char* buf, unsigned long size) {
  return Text(ByIndex(index), &CGroupMaster::getType, buf, size);
}
unsigned long CGroupDir::getTypeAtName(const char* name, char* buf, unsigned long size) {
  return Text(ByName(name), &CGroupMaster::getType, buf, size);
}
unsigned long CGroupDir::getTypeAtGroupID(unsigned short id, char* buf, unsigned long size) {
  return Text(ByGroupID(id), &CGroupMaster::getType, buf, size);
}
unsigned long CGroupDir::getTypeByExPosAtIndex(int index, char* buf, unsigned long size) {
  return Text(ByIndex(index), &CGroupMaster::getTypeByExPos, buf, size);
}
unsigned long CGroupDir::getTypeByExPosAtName(const char* name, char* buf, unsigned long size) {
  return Text(ByName(name), &CGroupMaster::getTypeByExPos, buf, size);
}
unsigned long CGroupDir::getTypeByExPosAtGroupID(unsigned short id, char* buf, unsigned long size) {
  return Text(ByGroupID(id), &CGroupMaster::getTypeByExPos, buf, size);
}
unsigned long CGroupDir::getExPosIDAtIndex(int index, char* buf, unsigned long size) {
  return Text(ByIndex(index), &CGroupMaster::getExPosID, buf, size);
}
unsigned long CGroupDir::getExPosIDAtName(const char* name, char* buf, unsigned long size) {
  return Text(ByName(name), &CGroupMaster::getExPosID, buf, size);
}
unsigned long CGroupDir::getExPosIDAtGroupID(unsigned short id, char* buf, unsigned long size) {
  return Text(ByGroupID(id), &CGroupMaster::getExPosID, buf, size);
}
unsigned short CGroupDir::getRtNoAtIndex(int index) { return Number<unsigned short>(ByIndex(index), RtNoOf); }
unsigned short CGroupDir::getRtNoAtName(const char* name) { return Number<unsigned short>(ByName(name), RtNoOf); }
unsigned short CGroupDir::getRtNoAtGroupID(unsigned short id) { return Number<unsigned short>(ByGroupID(id), RtNoOf); }
int CGroupDir::isUsedByProtocolAtIndex(int index) { return Number<int>(ByIndex(index), UsedOf); }
int CGroupDir::isUsedByProtocolAtName(const char* name) { return Number<int>(ByName(name), UsedOf); }
int CGroupDir::isUsedByProtocolAtGroupID(unsigned short id) { return Number<int>(ByGroupID(id), UsedOf); }
int CGroupDir::isAvailableAtIndex(int index) { return Number<int>(ByIndex(index), AvailableOf); }
int CGroupDir::isAvailableAtName(const char* name) { return Number<int>(ByName(name), AvailableOf); }
int CGroupDir::isAvailableAtGroupID(unsigned short id) { return Number<int>(ByGroupID(id), AvailableOf); }
